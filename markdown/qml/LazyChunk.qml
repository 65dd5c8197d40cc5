// A part of a long block (lines of code, rows of a table) that is laid out only once it comes
// within a screen of the viewport, and then kept. Until then it takes the room it is expected to
// need. The first part of a block is laid out at once.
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

    // The document view, known once the part is in place.
    property Item view: null

    function reveal() {
        if (shown || !view || !parent)
            return
        const viewY = view.contentY
        const top = parent.mapToItem(view.contentItem, 0, Math.max(y, lowestY)).y
        if (top + height > viewY - view.height && top < viewY + 2 * view.height)
            shown = true
    }

    height: shown ? contentHeight : expectedHeight

    Connections {
        target: root.shown ? null : root.view
        function onContentYChanged() { root.reveal() }
    }
    onYChanged: reveal() // its column has placed it
    Component.onCompleted: {
        view = DocumentScope.view
        if (y > 0) // already placed
            reveal()
    }
}
