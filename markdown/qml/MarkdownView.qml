// The document view: the top-level blocks of a Markdown text in a lazily built vertical list.
import QtQuick
import QtQuick.Controls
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
    model: blockModel
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    // Keys are for copying; the current index means nothing here.
    keyNavigationEnabled: false
    cacheBuffer: 400
    header: Item { height: 16; width: 1 }
    footer: Item { height: 16; width: 1 }
    ScrollBar.vertical: ScrollBar { objectName: "documentScrollBar" }

    delegate: BlockItem {
        required property int index
        required property var block
        width: ListView.view.width
        horizontalPadding: 20
        node: block
        view: root
    }

    readonly property real maxExtent: Math.max(0, contentHeight - height)
    readonly property real offset: contentY - originY

    // --- jumps ---------------------------------------------------------------------------------

    function jumpTo(blockIndex) {
        if (blockIndex < 0 || blockIndex >= count)
            return
        jump.target = blockIndex
        jump.begin()
    }

    QtObject {
        id: jump
        property int target: -1
        property real deadline: 0
        property int settleSteps: 0

        function targetY() {
            const from = root.contentY
            root.positionViewAtIndex(target, ListView.Beginning)
            const to = root.contentY
            root.contentY = from
            return to
        }

        function begin() {
            scrollAnimation.stop()
            root.notify("start")
            deadline = Date.now() + 250
            settleSteps = 3
            const item = root.itemAtIndex(target)
            if (item) {
                animateTo(targetY(), 250)
            } else {
                // Far away: lay the target out first, then move there in the time left.
                root.positionViewAtIndex(target, ListView.Beginning)
                root.notify("end")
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
            root.notify("end")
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

    function notify(kind) { root.scrolled(kind, root.offset, root.maxExtent, true) }

    onMovementStarted: notify("start")
    onMovementEnded: notify("end")
    onContentYChanged: {
        if (moving || scrollAnimation.running)
            notify("update")
        firstVisible.scheduleReport()
    }

    // --- current block report -------------------------------------------------------------------

    QtObject {
        id: firstVisible
        property bool towardsStart: true
        property real lastY: 0

        function scheduleReport() {
            if (root.moving) {
                towardsStart = root.contentY < lastY
            }
            lastY = root.contentY
            if (!reportTimer.running)
                reportTimer.start()
        }

        function report() {
            const top = root.contentY
            const bottom = root.contentY + root.height
            let index = root.indexAt(20, top)
            if (index < 0)
                index = root.indexAt(20, top + 16)
            if (index < 0)
                return
            for (let i = index; i < root.count; ++i) {
                const item = root.itemAtIndex(i)
                if (!item || item.y >= bottom)
                    break
                const partly = item.y < bottom && item.y + item.height > top
                const whole = item.y >= top - 0.5 && item.y + item.height <= bottom + 0.5
                if (towardsStart ? partly : whole) {
                    root.controller.reportFirstVisible(i)
                    return
                }
            }
        }
    }

    Timer {
        id: reportTimer
        interval: 500
        onTriggered: {
            firstVisible.report()
            if (!root.moving)
                firstVisible.towardsStart = false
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
        if (event.matches(StandardKey.Copy)) {
            root.selection.copy()
            event.accepted = true
        } else if (event.matches(StandardKey.SelectAll)) {
            root.selection.selectAll()
            event.accepted = true
        }
    }

    // Presses on text select; every other press (tables, code, images, scrollbars) goes through
    // to what lies below, after clearing the selection.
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
        property real doubleClickTime: 0

        function extendToPointer() {
            root.selection.extendTo(root.textPositionAt(lastPoint.x, lastPoint.y, true))
        }

        onPressed: mouse => {
            root.forceActiveFocus()
            const at = root.textPositionAt(mouse.x, mouse.y, false)
            if (!at.valid) {
                root.selection.clear()
                mouse.accepted = false
                return
            }
            pressPoint = Qt.point(mouse.x, mouse.y)
            lastPoint = pressPoint
            dragged = false
            wordSelected = false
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
            dragged = true
            extendToPointer()
        }
        onReleased: mouse => {
            if (dragged || wordSelected)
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
        onRunningChanged: root.notify(running ? "start" : "end")
        onTriggered: {
            const depth = pointerY < edge ? pointerY - edge : pointerY - (root.height - edge)
            const step = Math.max(-60, Math.min(60, depth / 2 + (depth < 0 ? -2 : 2)))
            const top = root.originY
            const bottom = Math.max(top, root.originY + root.contentHeight - root.height)
            const to = Math.max(top, Math.min(bottom, root.contentY + step))
            if (to === root.contentY)
                return
            root.contentY = to
            root.notify("update")
            selector.extendToPointer()
        }
    }

    // --- publication ----------------------------------------------------------------------------

    function publish() { controller.publishEntries(blockModel.contentsEntries()) }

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
