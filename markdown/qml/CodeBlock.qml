// A code block: highlighted lines in a rounded box, scrolled sideways together. Long blocks are
// laid out a chunk of lines at a time, as each chunk nears the viewport.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Rectangle {
    id: root

    required property var node
    required property ListView view
    // The document view passes presses here through: this item handles them itself.
    readonly property bool takesPresses: true

    objectName: "codeBlock"

    readonly property var chunks: node.chunks || []
    readonly property var chunkLines: node.chunkLines || []

    color: MarkdownStyle.codeBackground
    radius: 8
    implicitHeight: lines.height + 32

    // The code font's metrics size the chunks before their text is laid out.
    FontMetrics {
        id: metrics
        font.family: MarkdownStyle.monospaceFamily
        font.pixelSize: 16
    }

    SidewaysScroller {
        id: scroller
        x: 16
        y: 16
        width: root.width - 32
        height: lines.height
        contentWidth: Math.ceil(root.node.columns * metrics.advanceWidth("M"))
        view: root.view

        Column {
            id: lines

            Repeater {
                model: root.chunks.length
                delegate: Item {
                    id: chunk
                    required property int index
                    readonly property int lineCount: root.chunkLines[index]
                    // Laid out once it comes within a screen of the viewport, then kept.
                    property bool shown: index === 0

                    function reveal() {
                        if (shown)
                            return
                        const viewY = root.view.contentY
                        const top = chunk.mapToItem(root.view.contentItem, 0, 0).y
                        if (top + height > viewY - root.view.height
                                && top < viewY + 2 * root.view.height)
                            shown = true
                    }

                    Connections {
                        target: chunk.shown ? null : root.view
                        function onContentYChanged() { chunk.reveal() }
                    }
                    onYChanged: reveal() // the column has placed it

                    width: Math.max(1, text.width) // a column skips zero-width items
                    height: shown ? text.height : lineCount * metrics.height

                    Text {
                        id: text
                        objectName: "codeText"
                        text: chunk.shown ? root.chunks[chunk.index] : ""
                        textFormat: Text.StyledText
                        font: metrics.font
                        color: MarkdownStyle.textColor
                    }
                }
            }
        }
    }
}
