// A code block: highlighted lines in a rounded box, scrolled sideways together.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Rectangle {
    id: root

    required property var node
    required property ListView view

    color: MarkdownStyle.codeBackground
    radius: 8
    implicitHeight: code.height + 32

    SidewaysScroller {
        id: scroller
        x: 16
        y: 16
        width: root.width - 32
        height: code.height
        contentWidth: code.width
        view: root.view

        Text {
            id: code
            objectName: "codeText"
            text: root.node.html !== undefined ? root.node.html : root.node.text
            textFormat: root.node.html !== undefined ? Text.RichText : Text.PlainText
            font.family: MarkdownStyle.monospaceFamily
            font.pixelSize: 16
            color: MarkdownStyle.textColor
        }
    }
}
