// A bullet, ordered or task list; items hold blocks of their own.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node
    required property ListView view

    readonly property var bullets: ["\u2022", "\u25E6", "\u25AA"]

    Repeater {
        model: root.node.children || []
        delegate: Row {
            id: item
            required property var modelData
            required property int index
            width: root.width
            bottomPadding: 4

            Item {
                width: 32
                height: marker.height
                Text {
                    id: marker
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    font.pixelSize: MarkdownStyle.paragraphSize
                    color: MarkdownStyle.textColor
                    visible: item.modelData.task === 0
                    text: root.node.ordered ? (root.node.start + item.index) + "."
                                            : root.bullets[root.node.depth % root.bullets.length]
                }
                // Made for task items only: the box's check mark needs a font of its own.
                Repeater {
                    model: item.modelData.task !== 0 ? 1 : 0
                    delegate: TaskBox {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.top: parent.top
                        anchors.topMargin: 3
                        checked: item.modelData.task === 2
                    }
                }
            }
            BlockColumn {
                width: item.width - 32
                blocks: item.modelData.children || []
                tight: root.node.tight
                view: root.view
            }
        }
    }
}
