// The footnote definitions at the end of a document; each reads in its own direction, its number
// on its reading side.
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
            layoutDirection: modelData.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight

            Text {
                width: 32
                textFormat: Text.RichText
                // The body's line height puts the number on its text's baseline.
                text: MarkdownStyle.textBlock((footnote.index + 1) + ".",
                                              Math.round(MarkdownStyle.paragraphSize
                                                         * MarkdownStyle.bodyLineHeight),
                                              footnote.modelData.rightToLeft)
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
