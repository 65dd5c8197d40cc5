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

    FontMetrics {
        id: markerMetrics
        font.pixelSize: MarkdownStyle.paragraphSize
    }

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
                height: root.lineHeight
                // The marker stands on the text's side of its column.
                LayoutMirroring.enabled: item.rightToLeft
                LayoutMirroring.childrenInherit: true

                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: MarkdownStyle.markerGap
                    // Plain text, far lighter than rich: lowered to where the item's first line,
                    // rich text at the line height, has its baseline.
                    y: Math.round(root.lineHeight - markerMetrics.height)
                    font: markerMetrics.font
                    color: MarkdownStyle.textColor
                    visible: item.modelData.task === 0 && !item.modelData.continuesAbove
                    textFormat: Text.PlainText
                    // A right-to-left mark puts a number's full stop on its left in such items.
                    text: (item.rightToLeft ? "\u200F" : "")
                          + (root.node.ordered ? (root.node.start + item.index) + "."
                                               : root.bullets[root.node.depth % root.bullets.length])
                }
                // Made for task items only: the box's check mark needs a font of its own.
                Loader {
                    anchors.right: parent.right
                    anchors.rightMargin: MarkdownStyle.markerGap
                    anchors.top: parent.top
                    // On the first line, lowered with the text, whose baseline sits low in
                    // its line.
                    anchors.topMargin: (root.lineHeight - MarkdownStyle.taskBoxSize
                                        + MarkdownStyle.itemSpacing) / 2
                    // Loaded by URL: a loader cannot make a component bound to this file.
                    Component.onCompleted: {
                        if (item.modelData.task !== 0)
                            setSource(Qt.resolvedUrl("TaskBox.qml"),
                                      { checked: item.modelData.task === 2 })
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
