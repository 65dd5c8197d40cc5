// A heading: size and weight by level, and a rule under levels 1 to 3.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node

    readonly property int level: node.level
    readonly property var ruleBands: MarkdownStyle.headingRuleBands

    topPadding: MarkdownStyle.headingTopPadding
    bottomPadding: MarkdownStyle.itemSpacing

    InlineContent {
        width: root.width
        segments: root.node.content || []
        pixelSize: MarkdownStyle.headingSizes[Math.min(5, Math.max(0, root.level - 1))]
        fontWeight: Font.Bold
        lineHeight: MarkdownStyle.headingLineHeight
        rightToLeft: root.node.rightToLeft
    }

    Item {
        visible: root.level <= root.ruleBands.length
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
