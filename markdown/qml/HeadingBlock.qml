// A heading: size and weight by level, and a rule under levels 1 to 3.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node
    required property ListView view

    readonly property int level: node.level
    readonly property var sizes: [32, 24, 20, 16, 16, 16]
    readonly property var ruleBands: [4.8, 3.6, 2.4]

    topPadding: 8
    bottomPadding: 4

    InlineContent {
        width: root.width
        segments: root.node.content || []
        view: root.view
        pixelSize: root.sizes[Math.min(5, Math.max(0, root.level - 1))]
        fontWeight: Font.Bold
        lineHeight: MarkdownStyle.headingLineHeight
        rightToLeft: root.node.rightToLeft
    }

    Item {
        visible: root.level <= 3
        width: root.width
        height: visible ? root.ruleBands[root.level - 1] : 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: MarkdownStyle.ruleColor
        }
    }
}
