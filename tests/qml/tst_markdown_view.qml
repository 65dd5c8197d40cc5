// The document view: publication of headings, jumps, tables and scroll notifications.
import QtQuick
import QtTest
import Pagelark.Markdown

TestCase {
    id: testCase
    name: "MarkdownView"
    width: 800
    height: 600
    visible: true
    when: windowShown

    ContentsController { id: contentsController }
    BlockModel { id: blocks }
    Component {
        id: viewComponent
        MarkdownView {
            width: 600
            height: 400
            blockModel: blocks
            controller: contentsController
        }
    }

    function longDocument(sections) {
        let text = ""
        for (let i = 0; i < sections; ++i)
            text += "# Section " + i + "\n\n" + "Words of the section. ".repeat(40) + "\n\n"
        return text
    }

    function findAll(item, name, found) {
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, found)
        return found
    }

    // Only task items have a box, filled when done; the other items keep their bullet.
    function test_taskListBoxes() {
        blocks.text = "- [x] done\n- [ ] open\n- plain\n"
        const view = createTemporaryObject(viewComponent, testCase)
        tryVerify(() => view.itemAtIndex(0) !== null)
        const boxes = findAll(view.itemAtIndex(0), "taskBox", [])
        compare(boxes.length, 2)
        const checked = boxes.map(box => box.checked).sort()
        compare(checked, [false, true])
    }

    function test_publishesOnEveryNewText() {
        blocks.text = "# One\n\n> ## Two\n> ## Three\n"
        const view = createTemporaryObject(viewComponent, testCase)
        compare(contentsController.entries().length, 2)
        compare(contentsController.entries()[1].plainText, "Three")
        blocks.text = ""
        compare(view.count, 0)
        compare(contentsController.entries().length, 0)
        blocks.text = "# A\n\n# B\n"
        compare(contentsController.entries().length, 2)
        // A new view of the same text publishes the same entries again.
        const again = createTemporaryObject(viewComponent, testCase)
        compare(contentsController.entries().length, 2)
    }

    function test_jumpToAFarBlockPutsItsTopAtTheTop() {
        blocks.text = longDocument(400)
        const view = createTemporaryObject(viewComponent, testCase)
        const target = 701 // a paragraph far below anything laid out
        contentsController.jumpToBlock(target)
        tryVerify(() => view.itemAtIndex(target) !== null, 2000)
        tryVerify(() => Math.abs(view.itemAtIndex(target).y - view.contentY) < 1, 2000)
    }

    function test_jumpToANearBlockAnimates() {
        blocks.text = longDocument(20)
        const view = createTemporaryObject(viewComponent, testCase)
        contentsController.jumpToBlock(2)
        tryVerify(() => Math.abs(view.itemAtIndex(2).y - view.contentY) < 1, 1000)
    }

    function test_jumpToTheLastBlockOfAShortDocumentStopsAtTheEnd() {
        blocks.text = "# A\n\nshort\n\n# B\n"
        const view = createTemporaryObject(viewComponent, testCase)
        contentsController.jumpToBlock(2)
        wait(400)
        compare(view.contentY, view.originY) // nothing to scroll
    }

    function test_tableScrollbarOnlyWhenWide_data() {
        return [
            { tag: "narrow table", cell: "a", visible: false },
            { tag: "wide table", cell: "x".repeat(400), visible: true },
        ]
    }

    function test_tableScrollbarOnlyWhenWide(data) {
        blocks.text = "| h | k |\n|---|--:|\n| " + data.cell + " | 1 |\n"
        const view = createTemporaryObject(viewComponent, testCase)
        const bar = findChild(view, "tableScrollBar")
        verify(bar)
        compare(bar.visible, data.visible)
        if (data.visible)
            compare(bar.height, 10)
    }

    function table(columns, rows) {
        let text = "|" + " h |".repeat(columns) + "\n|" + "---|".repeat(columns) + "\n"
        for (let r = 1; r <= rows; ++r) {
            text += "|"
            for (let c = 0; c < columns; ++c)
                text += " r" + r + "c" + c + " |"
            text += "\n"
        }
        return text
    }

    // Rows are laid out as they near the viewport, in columns that stay aligned.
    // The longest table that stays one block (longer ones come in parts, each a block).
    function test_longTableLaysOutRowsNearTheView() {
        blocks.text = table(3, 199)
        const view = createTemporaryObject(viewComponent, testCase)
        tryVerify(() => view.itemAtIndex(0) !== null)
        const rowsMade = () => findAll(view.itemAtIndex(0), "tableRow", [])
        verify(rowsMade().length >= 20)
        verify(rowsMade().length < 100, "only rows near the view are made")
        const header = rowsMade().find(row => row.row === 0)

        // The end moves as the rows above it are laid out, as it does for a reader scrolling on.
        tryVerify(() => {
            view.positionViewAtEnd()
            return rowsMade().some(row => row.row === 199)
        })
        verify(rowsMade().length < 200, "the rows passed over are not made")
        const last = rowsMade().find(row => row.row === 199)
        const headerCells = findAll(header, "tableCell", [])
        const lastCells = findAll(last, "tableCell", [])
        compare(lastCells.length, 3)
        for (let c = 0; c < 3; ++c) {
            compare(lastCells[c].x, headerCells[c].x)
            compare(lastCells[c].width, headerCells[c].width)
        }
    }

    // Of a very wide table only the columns near the visible part are made.
    function test_wideTableMakesColumnsNearTheView() {
        blocks.text = table(300, 2)
        const view = createTemporaryObject(viewComponent, testCase)
        tryVerify(() => view.itemAtIndex(0) !== null)
        const columnsMade = () => findAll(view.itemAtIndex(0), "tableCell", [])
            .map(cell => cell.column)
        verify(columnsMade().length < 3 * 100)
        verify(columnsMade().indexOf(0) >= 0)
        verify(columnsMade().indexOf(299) < 0)
        const scroller = findChild(view, "tableScroller")
        scroller.contentX = scroller.contentWidth - scroller.width
        tryVerify(() => columnsMade().indexOf(299) >= 0)
        verify(columnsMade().indexOf(0) < 0)
    }

    function test_sidewaysScrollIsReportedAsHorizontal() {
        blocks.text = "| h |\n|---|\n| " + "wide ".repeat(200) + " |\n"
        const view = createTemporaryObject(viewComponent, testCase)
        const seen = []
        view.scrolled.connect((kind, offset, maxExtent, vertical) => seen.push([kind, vertical]))
        const scroller = findChild(view, "tableScroller")
        verify(scroller.interactive)
        mouseDrag(scroller, scroller.width - 20, 10, -300, 0)
        tryVerify(() => seen.some(s => s[0] === "end"))
        verify(seen.length > 0)
        verify(seen.every(s => s[1] === false))
        verify(scroller.contentX > 0)
    }

    function test_rawHtmlIsShownLiterally() {
        blocks.text = "line<br>break\n\n<div>block</div>\n"
        const view = createTemporaryObject(viewComponent, testCase)
        const first = view.itemAtIndex(0)
        verify(first)
        compare(view.count, 2)
        const html = blocks.data(blocks.index(0, 0), 258 /* the block role */)
        verify(JSON.stringify(html).indexOf("&lt;br&gt;") >= 0)
    }

    // A long code block lays out only the chunks of lines near the viewport.
    // The longest code block that stays one block (longer ones come in parts, each a block).
    function test_longCodeBlockIsLaidOutInChunks() {
        let code = "```js\n"
        for (let i = 0; i < 500; ++i)
            code += "let value" + i + " = " + i + "; // line " + i + "\n"
        blocks.text = code + "```\n"
        const view = createTemporaryObject(viewComponent, testCase)
        const block = view.itemAtIndex(0)
        tryVerify(() => block.height > 500 * 15) // every line has its room from the start
        const laidOut = () => {
            const texts = []
            const walk = item => {
                const children = item.children || []
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].objectName === "codeText")
                        texts.push(children[i].text.length > 0)
                    walk(children[i])
                }
            }
            walk(block)
            return texts
        }
        tryVerify(() => laidOut()[0] === true)
        compare(laidOut().length, 10)
        compare(laidOut()[9], false)
        view.contentY = view.contentHeight - view.height
        tryVerify(() => laidOut()[9] === true)
    }
}
