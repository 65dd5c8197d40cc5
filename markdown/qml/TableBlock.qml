// A table: header cells centred, body cells aligned by column, a 1 px grid, scrolled sideways
// with a scrollbar that stays visible while there is something to scroll.
// Columns are as wide as their widest cell's text (at most a set width), measured before any cell
// is made, so the rows can be laid out a chunk at a time, as each chunk nears the viewport:
// a table of thousands of cells costs only what is on screen. Likewise only the columns within
// a screen or two of the visible ones are made.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown
import QtQuick.Controls

Item {
    id: root

    required property var node
    // The document view passes presses here through: this item handles them itself.
    readonly property bool takesPresses: true

    readonly property var alignments: node.alignments || []
    readonly property int columns: Math.max(1, alignments.length)
    readonly property var rows: node.rows || []
    // A chunk's cost is its cells: wide tables come in chunks of fewer rows.
    readonly property int rowsPerChunk: Math.max(3, Math.min(20, Math.floor(30 / columns)))
    readonly property real cellPadding: MarkdownStyle.cellPadding
    readonly property var rightToLeftCells: node.rightToLeftCells || []
    readonly property int lineHeight: Math.round(MarkdownStyle.paragraphSize
                                                 * MarkdownStyle.bodyLineHeight)
    readonly property real minimumRowHeight: lineHeight + 2 * MarkdownStyle.cellVerticalPadding + 1

    // The text width of every column, measured with the model (over all the parts of a long
    // table, so that they line up).
    readonly property var textWidths: node.columnWidths || []
    // Where each column starts within a row, and where the last one ends.
    readonly property var columnX: {
        const starts = [0]
        for (const textWidth of textWidths)
            starts.push(starts[starts.length - 1] + textWidth + 2 * cellPadding + 1)
        return starts
    }
    readonly property real gridWidth: columnX[columnX.length - 1] + 1

    // The columns made: those within a screen's width before and two after the visible part,
    // moved a screen at a time.
    readonly property real windowStart:
        Math.max(0, Math.floor(scroller.contentX / Math.max(1, scroller.width)) - 1)
        * Math.max(1, scroller.width)
    readonly property real windowEnd: windowStart + 4 * Math.max(1, scroller.width)
    readonly property int firstColumn: {
        let column = 0
        while (column + 1 < columns && columnX[column + 1] <= windowStart)
            ++column
        return column
    }
    readonly property int lastColumn: {
        let column = firstColumn
        while (column + 1 < columns && columnX[column + 1] < windowEnd)
            ++column
        return column
    }

    implicitHeight: scroller.height + (scrollBar.visible ? scrollBar.height : 0)

    SidewaysScroller {
        id: scroller
        objectName: "tableScroller"
        width: root.width
        height: grid.height
        contentWidth: root.gridWidth

        // Each cell draws the lines around it, over those of its neighbours: the cells cover
        // the table without a gap, so the renderer repaints it as one rectangle rather than a
        // rectangle per cell.
        Rectangle {
            id: grid
            width: root.gridWidth
            height: chunks.height
            color: MarkdownStyle.cellColor
            border.width: 1
            border.color: MarkdownStyle.gridColor

            Column {
                id: chunks
                spacing: -1

                Repeater {
                    model: Math.ceil(root.rows.length / root.rowsPerChunk)
                    delegate: LazyChunk {
                        id: chunk
                        readonly property int first: index * root.rowsPerChunk
                        readonly property int count: Math.min(root.rowsPerChunk,
                                                              root.rows.length - first)
                        width: root.gridWidth - 2
                        // Until then, one line per row; every row is at least that high, so
                        // while the chunks above are laid out this one may sit higher than it
                        // will.
                        expectedHeight: count * root.minimumRowHeight + 1
                        lowestY: index * root.rowsPerChunk * root.minimumRowHeight
                        contentHeight: chunkRows.height

                        Column {
                            id: chunkRows
                            spacing: -1

                            Repeater {
                                model: chunk.shown ? chunk.count : 0
                                delegate: Item {
                                    id: tableRow
                                    objectName: "tableRow"
                                    required property int index
                                    readonly property int row: chunk.first + index
                                    readonly property var cells: root.rows[row] || []
                                    width: root.gridWidth
                                    height: {
                                        let tallest = root.lineHeight
                                                      + 2 * MarkdownStyle.cellVerticalPadding
                                        for (let i = 0; i < cellRepeater.count; ++i) {
                                            const cell = cellRepeater.itemAt(i)
                                            if (cell)
                                                tallest = Math.max(tallest, cell.contentHeight)
                                        }
                                        return tallest + 2 // and the lines above and below
                                    }

                                    Repeater {
                                        id: cellRepeater
                                        model: root.lastColumn - root.firstColumn + 1
                                        delegate: Rectangle {
                                            id: cell
                                            objectName: "tableCell"
                                            required property int index
                                            readonly property int column: root.firstColumn + index
                                            readonly property string align: tableRow.row === 0
                                                ? "center" : root.alignments[column]
                                            readonly property bool rightToLeft:
                                                (root.rightToLeftCells[tableRow.row] || [])[column]
                                                ?? false
                                            readonly property var segments:
                                                tableRow.cells[column] || []
                                            // Most cells are one run of text: they are made as
                                            // that run alone, with no column of segments.
                                            readonly property bool textOnly:
                                                !segments.some(segment => segment.image)
                                            readonly property Item content:
                                                textOnly ? cellText
                                                         : cellImages.count > 0 ? cellImages.itemAt(0) : null
                                            readonly property real contentHeight:
                                                (content ? content.height : 0)
                                                + 2 * MarkdownStyle.cellVerticalPadding
                                            color: MarkdownStyle.cellColor
                                            border.width: 1
                                            border.color: MarkdownStyle.gridColor
                                            x: root.columnX[column]
                                            width: root.textWidths[column] + 2 * root.cellPadding + 2
                                            height: tableRow.height

                                            StaticRichText {
                                                id: cellText
                                                x: 1 + root.cellPadding
                                                y: 1 + MarkdownStyle.cellVerticalPadding
                                                width: cell.width - 2 - 2 * root.cellPadding
                                                visible: cell.textOnly
                                                html: cell.textOnly
                                                      ? cell.segments.map(s => s.html).join("")
                                                      : ""
                                                font.weight: tableRow.row === 0 ? Font.Bold
                                                                                : Font.Normal
                                                rightToLeft: cell.rightToLeft
                                                // Without one of its own, a cell aligns at
                                                // the start of its text.
                                                align: cell.align === "none" ? "" : cell.align
                                            }
                                            Repeater {
                                                id: cellImages
                                                model: cell.textOnly ? 0 : 1
                                                delegate: InlineContent {
                                                    x: 1 + root.cellPadding
                                                    y: 1 + MarkdownStyle.cellVerticalPadding
                                                    width: cell.width - 2 - 2 * root.cellPadding
                                                    segments: cell.segments
                                                    fontWeight: tableRow.row === 0 ? Font.Bold
                                                                                   : Font.Normal
                                                    rightToLeft: cell.rightToLeft
                                                    align: cell.align === "none" ? "" : cell.align
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ScrollBar {
        id: scrollBar
        objectName: "tableScrollBar"
        anchors.top: scroller.bottom
        width: root.width
        height: MarkdownStyle.sidewaysBarHeight
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOn
        visible: scroller.contentWidth > scroller.width
        interactive: true
        size: scroller.visibleArea.widthRatio
        position: scroller.visibleArea.xPosition
        onPositionChanged: if (pressed) scroller.contentX = position * scroller.contentWidth
        contentItem: Rectangle {
            implicitHeight: MarkdownStyle.sidewaysBarHeight
            radius: MarkdownStyle.sidewaysBarHeight / 2
            color: scrollBar.pressed ? MarkdownStyle.scrollThumbPressedColor
                                     : MarkdownStyle.scrollThumbColor
        }
    }
}
