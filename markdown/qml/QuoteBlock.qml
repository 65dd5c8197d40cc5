// A block quote: a border on its reading side (the left, or the right for right-to-left text), its
// blocks inside.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Item {
    id: root

    required property var node
    required property ListView view

    implicitHeight: blocks.height + 4

    readonly property bool rightToLeft: node.rightToLeft

    objectName: "quoteBlock"

    Rectangle {
        objectName: "quoteBar"
        x: root.rightToLeft ? root.width - width : 0
        width: 4
        height: parent.height
        color: MarkdownStyle.borderColor
    }
    BlockColumn {
        id: blocks
        x: root.rightToLeft ? 0 : 4 + 16
        y: 2
        width: root.width - (4 + 16)
        blocks: root.node.children || []
        view: root.view
    }
}
