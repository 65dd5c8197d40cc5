// The child blocks of a container (list item, quote, footnote), stacked.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var blocks
    property bool tight: false

    spacing: tight ? 0 : MarkdownStyle.blockSpacing

    Repeater {
        model: root.blocks
        delegate: Loader {
            required property var modelData
            width: root.width
            // Loaded by URL: a block may hold blocks of its own kind.
            Component.onCompleted: setSource(Qt.resolvedUrl("BlockItem.qml"),
                                             { node: modelData, verticalSpacing: 0 })
        }
    }
}
