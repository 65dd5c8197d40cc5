// A bullet, ordered or task list; items hold blocks of their own. Each item reads in its own
// direction: a right-to-left item has its marker on the right.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node
    required property ListView view

    readonly property var bullets: ["\u2022", "\u25E6", "\u25AA"]
    readonly property int lineHeight: Math.round(MarkdownStyle.paragraphSize
                                                 * MarkdownStyle.bodyLineHeight)

    Repeater {
        model: root.node.children || []
        delegate: Row {
            id: item
            required property var modelData
            required property int index
            readonly property bool rightToLeft: modelData.rightToLeft
            objectName: "listItem"
            width: root.width
            bottomPadding: 4
            layoutDirection: rightToLeft ? Qt.RightToLeft : Qt.LeftToRight

            Item {
                objectName: "listMarker"
                width: 32
                height: marker.height
                // The marker stands on the text's side of its column.
                LayoutMirroring.enabled: item.rightToLeft
                LayoutMirroring.childrenInherit: true

                Text {
                    id: marker
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    font.pixelSize: MarkdownStyle.paragraphSize
                    color: MarkdownStyle.textColor
                    visible: item.modelData.task === 0
                    textFormat: Text.RichText
                    // Set as its item's first line is, so that the two share a baseline.
                    text: MarkdownStyle.textBlock(
                              root.node.ordered ? (root.node.start + item.index) + "."
                                                : root.bullets[root.node.depth % root.bullets.length],
                              root.lineHeight, item.rightToLeft)
                }
                // Made for task items only: the box's check mark needs a font of its own.
                Repeater {
                    model: item.modelData.task !== 0 ? 1 : 0
                    delegate: TaskBox {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.top: parent.top
                        anchors.topMargin: 7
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
