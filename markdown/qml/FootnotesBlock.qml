// The footnote definitions at the end of a document: the notes from number node.start on, under
// a rule when they are the first.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node
    required property ListView view

    spacing: 4

    Rectangle {
        visible: root.node.start === 1
        width: root.width
        height: 1
        color: MarkdownStyle.ruleColor
    }

    Repeater {
        model: root.node.children || []
        delegate: Row {
            id: footnote
            required property var modelData
            required property int index
            width: root.width

            Text {
                width: 32
                text: (root.node.start + footnote.index) + "."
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
