// The footnote definitions at the end of a document.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node
    required property ListView view

    spacing: 4

    Rectangle { width: root.width; height: 1; color: MarkdownStyle.ruleColor }

    Repeater {
        model: root.node.children || []
        delegate: Row {
            id: footnote
            required property var modelData
            required property int index
            width: root.width

            Text {
                width: 32
                text: (footnote.index + 1) + "."
                font.pixelSize: 14
                color: MarkdownStyle.mutedTextColor
            }
            BlockColumn {
                width: footnote.width - 32
                blocks: footnote.modelData.children || []
                view: root.view
            }
        }
    }
}
