// A heading: size and weight by level, and a rule under levels 1 to 3.
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var node

    readonly property int level: node.level
    readonly property var ruleBands: MarkdownStyle.headingRuleBands

    topPadding: MarkdownStyle.headingTopPadding
    bottomPadding: MarkdownStyle.itemSpacing

    readonly property int pixelSize:
        MarkdownStyle.headingSizes[Math.min(5, Math.max(0, root.level - 1))]
    // Most headings are one run of text: it stands alone, without the machinery for images.
    // Either is made at its width, so that the loader does not lay the text out unwrapped first.
    readonly property var onlyRun: {
        const content = node.content
        return content && content.length === 1 && !content[0].image ? content[0] : null
    }
    Loader {
        sourceComponent: root.onlyRun ? run : inline
    }
    Component {
        id: run
        RichText {
            width: root.width
            html: root.onlyRun.html
            block: root.onlyRun.block ?? -1
            run: root.onlyRun.run ?? -1
            font.pixelSize: root.pixelSize
            font.weight: Font.Bold
            lineHeight: MarkdownStyle.headingLineHeight
            rightToLeft: root.node.rightToLeft
        }
    }
    Component {
        id: inline
        InlineContent {
            width: root.width
            segments: root.node.content || []
            pixelSize: root.pixelSize
            fontWeight: Font.Bold
            lineHeight: MarkdownStyle.headingLineHeight
            rightToLeft: root.node.rightToLeft
        }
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
