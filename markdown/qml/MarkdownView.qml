// The document view: the top-level blocks of a Markdown text in a lazily built vertical list.
import QtQuick
import Pagelark.Markdown

ListView {
    id: root

    required property BlockModel blockModel
    required property ContentsController controller
    // Builds an image segment: a Component whose root takes the required properties
    // source, alt, title, href and availableWidth. Null gives the built-in image.
    property Component imageDelegate: null

    // Scroll notifications of the list and of the sideways scrollers inside it.
    // kind is "start", "update" or "end".
    signal scrolled(string kind, real offset, real maxExtent, bool vertical)
    signal linkActivated(string link)
    signal imageActivated(var segment, Item item)

    // What the reader has selected, across blocks built or not.
    readonly property DocumentSelection selection: DocumentSelection {
        blockModel: root.blockModel
    }

    objectName: "markdownView"
    // What the blocks inside reach as DocumentScope.view.
    DocumentScope.view: root
    model: blockModel
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    // Keys scroll the page and copy; the current index means nothing here.
    keyNavigationEnabled: false
    cacheBuffer: 400
    header: Item { height: root.padding; width: 1 }
    footer: Item { height: root.padding; width: 1 }

    delegate: BlockItem {
        required property int index
        required property var block
        width: ListView.view.width
        horizontalPadding: 20
        node: block

        function report() { root.heights.measure(index, height, width - 2 * horizontalPadding) }
        onHeightChanged: report()
        onWidthChanged: report()
        Component.onCompleted: report()
    }

    // --- the document's geometry --------------------------------------------------------------
    //
    // The list lays out only the blocks near the viewport and guesses the rest from an average,
    // so its own content height drifts as blocks are made. The scroll bar, the saved reading
    // place and the first visible block measure the document with per-block heights instead:
    // estimates from each block's shape, replaced by what the blocks measure once laid out.

    readonly property real padding: 16
    readonly property BlockHeights heights: BlockHeights {
        blockModel: root.blockModel
        columnWidth: root.width - 40
    }
    // The document's height, and how far its top is above the viewport's top.
    readonly property real documentHeight: heights.total + 2 * padding
    readonly property real documentExtent: Math.max(0, documentHeight - height)
    property real documentOffset: 0
    // The block at the top of the viewport; -1 while there is none.
    property int firstVisible: -1

    readonly property real pageStep: Math.max(40, height - 48)
    readonly property real lineStep: 40

    // Where the viewport's top is: the block there, how far into it, and the document offset.
    function topPlace() {
        if (count === 0)
            return { index: -1, into: 0, offset: 0 }
        const top = contentY
        // A block whose top is at the viewport's top is the first visible one, not the block
        // that ends there.
        let index = indexAt(width / 2, top + 0.5)
        if (index < 0) {
            const footer = footerItem
            const header = headerItem
            if (footer !== null && top >= footer.y) {
                index = count - 1
            } else if (header !== null && top < header.y + header.height) {
                index = 0
            } else {
                // The list moved and has not laid the blocks out there yet.
                Qt.callLater(root.sync)
                return { index: firstVisible, into: NaN, offset: documentOffset }
            }
        }
        const item = itemAtIndex(index)
        if (item === null) // not made yet: where in it is not known
            return { index: index, into: NaN, offset: padding + heights.top(index) }
        const into = top - item.y
        return { index: index, into: into, offset: padding + heights.top(index) + into }
    }

    function sync() {
        const place = topPlace()
        documentOffset = Math.max(0, Math.min(place.offset, documentExtent))
        if (!isNaN(place.into))
            controller.reportPlace(place.index, place.into)
        if (!jump.active && place.index !== firstVisible) {
            firstVisible = place.index
            if (firstVisible >= 0)
                controller.reportFirstVisible(firstVisible)
        }
        return place
    }

    onCountChanged: sync()
    onHeightChanged: sync()
    Connections {
        target: root.heights
        function onHeightsChanged() {
            root.sync()
            Qt.callLater(root.keepAnchor)
        }
    }

    // --- keeping the reader's place -------------------------------------------------------------
    //
    // Blocks above the viewport change height after they are made (images arrive, long code and
    // tables lay out more of themselves), and the list moves what follows them. The block at the
    // top of the viewport is held where the reader last put it, as browsers anchor their scroll.

    property var anchor: ({ index: -1, into: 0 })
    property bool anchoring: false

    function keepAnchor() {
        if (anchor.index < 0 || anchor.index >= count || moving || dragging)
            return
        forceLayout()
        const item = itemAtIndex(anchor.index)
        if (item === null)
            return
        const wanted = item.y + anchor.into
        if (Math.abs(wanted - contentY) < 0.5)
            return
        anchoring = true
        contentY = wanted
        anchoring = false
    }

    // --- moving the view ------------------------------------------------------------------------

    // The list learns where it ends only once it lays the last block out: a move past the end
    // comes back to it, as one before the beginning does to the top.
    function keepInRange() {
        const last = itemAtIndex(count - 1)
        if (last !== null && contentY + height > last.y + last.height + padding + 0.5)
            positionViewAtEnd()
        if (contentY < originY)
            positionViewAtBeginning()
    }

    function scrollBy(dy) {
        if (count === 0)
            return
        jump.cancel()
        contentY += dy
        keepInRange()
    }

    function scrollToTop() {
        jump.cancel()
        positionViewAtBeginning()
    }

    function scrollToEnd() {
        jump.cancel()
        positionViewAtEnd()
    }

    // Shows the document from an offset measured as the scroll bar measures it.
    function scrollToOffset(offset) {
        if (count === 0)
            return
        jump.cancel()
        if (offset >= documentExtent - 0.5) {
            positionViewAtEnd()
            return
        }
        const y = offset - padding
        if (y <= 0) {
            positionViewAtBeginning()
            contentY += Math.max(0, offset)
            return
        }
        const index = heights.indexAt(y)
        const into = (y - heights.top(index)) / Math.max(1, heights.heightOf(index))
        positionViewAtIndex(index, ListView.Beginning)
        const item = itemAtIndex(index)
        if (item !== null)
            contentY = item.y + Math.min(1, into) * item.height
        keepInRange()
    }

    DocumentScrollBar {
        id: scrollBar
        objectName: "documentScrollBar"
        parent: root
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        z: 2
        size: root.documentHeight > 0 ? Math.min(1, root.height / root.documentHeight) : 1
        position: root.documentHeight > 0 ? root.documentOffset / root.documentHeight : 0
        onMoved: position => root.scrollToOffset(position * root.documentHeight)
        onPaged: direction => root.scrollBy(direction * root.pageStep)
    }

    // Shows a block at once, this far below its top (the place a reader had in a document
    // that has just been shown again).
    function showPlace(blockIndex, into) {
        if (count === 0)
            return
        jump.cancel()
        const index = Math.max(0, Math.min(blockIndex, count - 1))
        positionViewAtIndex(index, ListView.Beginning)
        const item = itemAtIndex(index)
        if (item !== null)
            contentY = item.y + Math.max(0, Math.min(into, item.height - 1))
        keepInRange()
    }

    Connections {
        target: root.controller
        function onPlaceRequested(blockIndex, into) { root.showPlace(blockIndex, into) }
    }

    // --- jumps ---------------------------------------------------------------------------------

    // A block index past the last block is the end of the document.
    function jumpTo(blockIndex) {
        if (blockIndex < 0 || count === 0)
            return
        if (blockIndex >= count) {
            scrollToEnd()
            return
        }
        jump.target = blockIndex
        jump.begin()
    }

    // Puts a block's top at the viewport's top: animated over 250 ms when the block is laid out,
    // otherwise laid out first and moved to at once. The contents hear of the target when the
    // jump ends, not of the blocks passed on the way.
    QtObject {
        id: jump
        property int target: -1
        property bool active: false
        property int settleSteps: 0

        // The first block's place is the top of the document, its padding included.
        function moveToTarget() {
            if (target === 0)
                root.positionViewAtBeginning()
            else
                root.positionViewAtIndex(target, ListView.Beginning)
        }

        function targetY() {
            const from = root.contentY
            moveToTarget()
            const to = root.contentY
            root.contentY = from
            return to
        }

        function begin() {
            scrollAnimation.stop()
            active = true
            settleSteps = 3
            if (root.itemAtIndex(target) !== null) {
                animateTo(targetY(), 250)
            } else {
                moveToTarget() // lays the far block out first
                settle()
            }
        }

        function animateTo(y, duration) {
            scrollAnimation.from = root.contentY
            scrollAnimation.to = y
            scrollAnimation.duration = Math.max(1, duration)
            scrollAnimation.start()
        }

        function settle() {
            const y = targetY()
            if (Math.abs(y - root.contentY) > 0.5 && settleSteps-- > 0) {
                animateTo(y, 1)
                return
            }
            finish()
        }

        function finish() {
            active = false
            root.firstVisible = root.topPlace().index
            root.controller.reportFirstVisible(target)
        }

        function cancel() {
            if (!active)
                return
            scrollAnimation.stop()
            active = false
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: root
        property: "contentY"
        easing.type: Easing.InOutQuad
        onFinished: jump.settle()
    }

    // --- scroll notifications -------------------------------------------------------------------
    //
    // Every vertical movement, whatever made it (wheel, touch, scroll bar, keys, a selecting drag,
    // a jump), is reported as a start, updates and an end, the end once the view has been still
    // for a moment, so that the reading place is saved wherever the reader leaves it.

    function notify(kind) { root.scrolled(kind, root.documentOffset, root.documentExtent, true) }

    onContentYChanged: {
        const before = documentOffset
        const place = sync()
        anchor = { index: isNaN(place.into) ? -1 : place.index, into: place.into }
        // The list also moves its content when it lays blocks out; the document stays put.
        if (anchoring || documentOffset === before)
            return
        if (!movement.active) {
            movement.active = true
            notify("start")
        }
        notify("update")
        movement.restart()
    }

    Timer {
        id: movement
        property bool active: false
        interval: 150
        onTriggered: {
            if (root.moving || root.dragging || scrollAnimation.running || scrollBar.pressed
                    || autoScroll.running) {
                restart()
                return
            }
            active = false
            root.notify("end")
        }
    }

    // --- text selection -------------------------------------------------------------------------

    // The place in the text under a point of the view; with nearest, the closest place of the
    // block under the point (a point above or below every block counts for the first or last).
    function textPositionAt(x, y, nearest) {
        const point = root.mapToItem(root.contentItem, x, Math.max(0, Math.min(root.height - 1, y)))
        let index = root.indexAt(root.width / 2, point.y)
        if (index < 0 && nearest && root.count > 0) {
            const header = root.headerItem
            index = header && point.y < header.y + header.height ? 0 : root.count - 1
        }
        return root.selection.positionAt(index, root.mapToItem(null, x, y), nearest)
    }

    function linkAt(x, y) {
        const point = root.mapToItem(root.contentItem, x, y)
        return root.selection.linkAt(root.indexAt(root.width / 2, point.y), root.mapToItem(null, x, y))
    }

    Keys.onPressed: event => {
        event.accepted = true
        if (event.matches(StandardKey.Copy))
            root.selection.copy()
        else if (event.matches(StandardKey.SelectAll))
            root.selection.selectAll()
        else if (event.key === Qt.Key_Down)
            root.scrollBy(root.lineStep)
        else if (event.key === Qt.Key_Up)
            root.scrollBy(-root.lineStep)
        else if (event.key === Qt.Key_PageDown)
            root.scrollBy(root.pageStep)
        else if (event.key === Qt.Key_PageUp)
            root.scrollBy(-root.pageStep)
        else if (event.key === Qt.Key_Space)
            root.scrollBy(event.modifiers & Qt.ShiftModifier ? -root.pageStep : root.pageStep)
        else if (event.key === Qt.Key_Home)
            root.scrollToTop()
        else if (event.key === Qt.Key_End)
            root.scrollToEnd()
        else
            event.accepted = false
    }

    // Whether an item under a point of the view takes presses itself: a code block or a table
    // (dragged sideways, links in cells), an image.
    function takesPressAt(x, y) {
        const point = root.mapToItem(root.contentItem, x, y)
        return takesPressIn(root.contentItem, point.x, point.y)
    }

    function takesPressIn(item, x, y) {
        for (let i = item.children.length - 1; i >= 0; --i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            const point = item.mapToItem(child, x, y)
            if (point.x < 0 || point.y < 0 || point.x >= child.width || point.y >= child.height)
                continue
            if (child.takesPresses === true || takesPressIn(child, point.x, point.y))
                return true
        }
        return false
    }

    // Presses on text select. Presses on code, tables and images go through to them, after
    // clearing the selection. Elsewhere (the margins, between blocks) the mouse does not drag the
    // page as a finger would: a drag from there selects from the nearest text. Touch still flicks.
    MouseArea {
        id: selector
        objectName: "selectionArea"
        parent: root
        anchors.fill: parent
        preventStealing: true

        property point pressPoint
        property point lastPoint
        property bool dragged: false
        property bool wordSelected: false
        property bool outsideText: false
        property real doubleClickTime: 0

        function extendToPointer() {
            root.selection.extendTo(root.textPositionAt(lastPoint.x, lastPoint.y, true))
        }

        onPressed: mouse => {
            root.forceActiveFocus()
            if (mouse.source !== Qt.MouseEventNotSynthesized) {
                mouse.accepted = false
                return
            }
            pressPoint = Qt.point(mouse.x, mouse.y)
            lastPoint = pressPoint
            dragged = false
            wordSelected = false
            const at = root.textPositionAt(mouse.x, mouse.y, false)
            if (!at.valid) {
                root.selection.clear()
                if (root.takesPressAt(mouse.x, mouse.y))
                    mouse.accepted = false
                else
                    outsideText = true
                return
            }
            outsideText = false
            if (Date.now() - doubleClickTime < Qt.styleHints.mouseDoubleClickInterval) {
                doubleClickTime = 0
                wordSelected = true
                root.selection.selectRun(at)
            } else if (mouse.modifiers & Qt.ShiftModifier) {
                root.selection.extendTo(at)
            } else {
                root.selection.begin(at)
            }
        }
        onDoubleClicked: mouse => {
            const at = root.textPositionAt(mouse.x, mouse.y, false)
            if (!at.valid)
                return
            root.selection.selectWord(at)
            wordSelected = true
            doubleClickTime = Date.now()
        }
        onPositionChanged: mouse => {
            lastPoint = Qt.point(mouse.x, mouse.y)
            if (!dragged && Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y)
                    < Qt.styleHints.startDragDistance)
                return
            if (!dragged && outsideText)
                root.selection.begin(root.textPositionAt(pressPoint.x, pressPoint.y, true))
            dragged = true
            extendToPointer()
        }
        onReleased: mouse => {
            if (dragged || wordSelected || outsideText)
                return
            const link = root.linkAt(mouse.x, mouse.y)
            if (link !== "")
                root.linkActivated(link)
        }
    }

    // Scrolls while a selecting drag holds the pointer near the top or bottom edge (or past it),
    // faster the further out it is.
    Timer {
        id: autoScroll
        readonly property real edge: 32
        readonly property real pointerY: selector.lastPoint.y
        interval: 16
        repeat: true
        running: selector.pressed && selector.dragged
                 && (pointerY < edge || pointerY > root.height - edge)
        onTriggered: {
            const depth = pointerY < edge ? pointerY - edge : pointerY - (root.height - edge)
            const step = Math.max(-60, Math.min(60, depth / 2 + (depth < 0 ? -2 : 2)))
            const top = root.originY
            const bottom = Math.max(top, root.originY + root.contentHeight - root.height)
            const to = Math.max(top, Math.min(bottom, root.contentY + step))
            if (to === root.contentY)
                return
            root.contentY = to
            selector.extendToPointer()
        }
    }

    // --- publication ----------------------------------------------------------------------------

    function publish() {
        controller.publishEntries(blockModel.contentsEntries())
        // A new document: its first visible block is news even when its index is not.
        firstVisible = -1
        sync()
    }

    Connections {
        target: root.blockModel
        function onDocumentChanged() { root.publish() }
    }

    Component.onCompleted: {
        controller.setJumpHandler(root, root.jumpTo)
        publish()
    }
    Component.onDestruction: controller.releaseJumpHandler(root)
}
