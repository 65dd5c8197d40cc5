// A table: header cells centred, body cells aligned by column, a 1 px grid, scrolled sideways
// with a scrollbar that stays visible while there is something to scroll.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: root

    required property var node
    required property ListView view

    readonly property var alignments: node.alignments || []
    readonly property int columns: Math.max(1, alignments.length)

    implicitHeight: scroller.height + (scrollBar.visible ? scrollBar.height : 0)

    SidewaysScroller {
        id: scroller
        objectName: "tableScroller"
        width: root.width
        height: grid.height + 2
        contentWidth: grid.width + 2
        view: root.view

        Rectangle {
            width: grid.width + 2
            height: grid.height + 2
            color: MarkdownStyle.gridColor

            GridLayout {
                id: grid
                x: 1
                y: 1
                columns: root.columns
                columnSpacing: 1
                rowSpacing: 1

                Repeater {
                    model: {
                        const cells = []
                        const rows = root.node.rows || []
                        for (let r = 0; r < rows.length; ++r)
                            for (let c = 0; c < root.columns; ++c)
                                cells.push({ row: r, column: c, segments: rows[r][c] || [] })
                        return cells
                    }
                    delegate: Rectangle {
                        id: cell
                        required property var modelData
                        readonly property string align: modelData.row === 0
                            ? "center" : root.alignments[modelData.column]
                        color: "white"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        implicitWidth: Math.min(Math.ceil(cellText.naturalWidth), 600) + 16
                        implicitHeight: cellText.height + 8

                        InlineContent {
                            id: cellText
                            x: 8
                            y: 4
                            width: cell.width - 16
                            segments: cell.modelData.segments
                            view: root.view
                            fontWeight: cell.modelData.row === 0 ? Font.Bold : Font.Normal
                            horizontalAlignment: cell.align === "center" ? Text.AlignHCenter
                                : cell.align === "right" ? Text.AlignRight : Text.AlignLeft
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
        height: 10
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOn
        visible: scroller.contentWidth > scroller.width
        interactive: true
        size: scroller.visibleArea.widthRatio
        position: scroller.visibleArea.xPosition
        onPositionChanged: if (pressed) scroller.contentX = position * scroller.contentWidth
        contentItem: Rectangle {
            implicitHeight: 10
            radius: 5
            color: scrollBar.pressed ? "#80000000" : "#55000000"
        }
    }
}
