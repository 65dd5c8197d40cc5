// A part of a long block (lines of code, rows of a table) that is laid out only once it comes
// within a screen of the viewport, and released again once it is several screens away, keeping
// the room it took. Until it is first laid out it takes the room it is expected to need. The
// first part of a block is laid out at once.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Item {
    id: root

    required property int index
    // The room it takes until it is laid out, and its height once it is.
    required property real expectedHeight
    property real contentHeight: 0
    // The lowest it can stand while the parts above it are still being laid out (a table's rows
    // are a line high at least); by default where it stands.
    property real lowestY: y
    property bool shown: index === 0
    // The height it had when last laid out; 0 until then.
    property real laidOutHeight: 0

    // The document view, known once the part is in place.
    property Item view: null

    // On the view it is laid out at once; within a screen of it, when the view gets to it, one
    // part at a time, so that a jump into a long table or code block does not lay out three
    // screens of it in one frame. Where its block will stand is known only once the view has
    // placed it: until then the view asks again on its next turn.
    function reveal() {
        const place = nearness()
        if (place === 2)
            shown = true
        else if (place !== 0)
            view.revealSoon(root)
    }
    // Released when more than three screens above the view or four below it, a part at a time
    // (a jump may leave many behind at once): a reader going through a long table keeps only the
    // rows around the view, and the view that finally lets the block go has few left to destroy.
    function releaseIfFar() {
        if (shown && farness() > 0)
            view.releaseSoon(root)
    }
    function release() {
        if (!shown || farness() <= 0)
            return
        laidOutHeight = contentHeight
        shown = false
    }
    // 1 far from the view, 0 near it, -1 not yet placed.
    function farness() {
        if (!view || !parent || typeof view.releaseSoon !== "function" || !placed())
            return -1
        const viewY = view.contentY
        const top = parent.mapToItem(view.contentItem, 0, Math.max(y, lowestY)).y
        return top + height < viewY - 3 * view.height || top > viewY + 4 * view.height ? 1 : 0
    }

    // 2 on the view, 1 within a screen above or two below it, 0 further or already shown, -1 not
    // yet placed by the view.
    function nearness() {
        if (shown || !view || !parent)
            return 0
        const queues = typeof view.revealSoon === "function"
        if (queues && !placed())
            return -1
        const viewY = view.contentY
        const top = parent.mapToItem(view.contentItem, 0, Math.max(y, lowestY)).y
        if (top + height > viewY && top < viewY + view.height)
            return 2
        if (top + height > viewY - view.height && top < viewY + 2 * view.height)
            return queues ? 1 : 2
        return 0
    }

    // The view's top-level item it is in. A new one is made at the top of the view's content
    // and moved to its place only once it is complete.
    property Item block: null
    function placed() {
        if (!block) {
            let item = root
            while (item.parent && item.parent !== view.contentItem)
                item = item.parent
            if (!item.parent)
                return false
            block = item
        }
        return view.itemAtIndex(block.index) === block
    }

    height: shown ? contentHeight : laidOutHeight > 0 ? laidOutHeight : expectedHeight

    Connections {
        target: root.view
        function onContentYChanged() {
            if (root.shown)
                root.releaseIfFar()
            else
                root.reveal()
        }
    }
    onYChanged: reveal() // its column has placed it
    Component.onCompleted: {
        view = DocumentScope.view
        if (y > 0) // already placed
            reveal()
    }
    // The view may still hold it in a queue: a part on its way out answers no more calls.
    Component.onDestruction: view = null
}
