// The document view: the top-level blocks of a Markdown text in a lazily built vertical list.
pragma ComponentBehavior: Bound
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

    objectName: "markdownView"
    model: blockModel
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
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
