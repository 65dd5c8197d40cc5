// A bullet, ordered or task list; items hold blocks of their own. Each item reads in its own
// direction: a right-to-left item has its marker on the right.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node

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
            // An item cut between two parts of a long list shows its marker in the first and
            // the space after it in the last.
            bottomPadding: modelData.continuesBelow ? 0 : MarkdownStyle.itemSpacing
            layoutDirection: rightToLeft ? Qt.RightToLeft : Qt.LeftToRight

            Item {
                objectName: "listMarker"
                width: MarkdownStyle.markerWidth
                height: marker.height
                // The marker stands on the text's side of its column.
                LayoutMirroring.enabled: item.rightToLeft
                LayoutMirroring.childrenInherit: true

                Text {
                    id: marker
                    anchors.right: parent.right
                    anchors.rightMargin: MarkdownStyle.markerGap
                    font.pixelSize: MarkdownStyle.paragraphSize
                    color: MarkdownStyle.textColor
                    visible: item.modelData.task === 0 && !item.modelData.continuesAbove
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
                        anchors.rightMargin: MarkdownStyle.markerGap
                        anchors.top: parent.top
                        // On the first line, lowered with the text, whose baseline sits low in
                        // its line.
                        anchors.topMargin: (root.lineHeight - height + MarkdownStyle.itemSpacing) / 2
                        checked: item.modelData.task === 2
                    }
                }
            }
            BlockColumn {
                width: item.width - MarkdownStyle.markerWidth
                blocks: item.modelData.children || []
                tight: root.node.tight
            }
        }
    }
}
