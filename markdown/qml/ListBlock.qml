// A bullet, ordered or task list: its items, one under the other.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node

    readonly property var bullets: ["\u2022", "\u25E6", "\u25AA"]

    FontMetrics {
        id: markerMetrics
        font.pixelSize: MarkdownStyle.paragraphSize
    }

    Repeater {
        model: root.node.children || []
        delegate: ListItem {
            required property var modelData
            required property int index
            width: root.width
            node: modelData
            tight: root.node.tight
            marker: root.node.ordered ? (root.node.start + index) + "."
                                      : root.bullets[root.node.depth % root.bullets.length]
            markerMetrics: markerMetrics
        }
    }
}
