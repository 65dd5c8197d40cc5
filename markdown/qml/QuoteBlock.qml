// A block quote: a border on the left, its blocks inside.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Item {
    id: root

    required property var node
    required property ListView view

    implicitHeight: blocks.height + 4

    Rectangle {
        width: 4
        height: parent.height
        color: MarkdownStyle.borderColor
    }
    BlockColumn {
        id: blocks
        x: 4 + 16
        y: 2
        width: root.width - x
        blocks: root.node.children || []
        view: root.view
    }
}
