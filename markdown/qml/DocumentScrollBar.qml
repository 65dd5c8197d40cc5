// The document's scroll bar: a thumb that can be dragged, and a track that pages when pressed.
// It shows what the view tells it (size and position, fractions of the document's height) and
// asks the view to move; while the thumb is dragged it follows the pointer, not the view.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown

Item {
    id: root

    // The part of the document in view, and where it starts, as fractions of its height.
    property real size: 1
    property real position: 0
    readonly property bool pressed: area.pressed

    // The thumb was dragged: show the document from this position on.
    signal moved(real position)
    // The track was pressed above (-1) or below (1) the thumb.
    signal paged(int direction)

    implicitWidth: 12
    visible: size < 1

    readonly property real thumbHeight: Math.min(height, Math.max(32, height * size))
    readonly property real travel: height - thumbHeight
    readonly property real shownPosition: area.dragging ? area.dragPosition : position
    readonly property real thumbY: size < 1 ? travel * Math.max(0, Math.min(1, shownPosition / (1 - size)))
                                            : 0

    Rectangle {
        id: thumb
        objectName: "documentScrollThumb"
        anchors.right: parent.right
        anchors.rightMargin: 2
        y: root.thumbY
        width: area.containsMouse || area.pressed ? 8 : 6
        height: root.thumbHeight
        radius: width / 2
        color: MarkdownStyle.mutedTextColor
        opacity: area.pressed ? 0.7 : area.containsMouse ? 0.55 : 0.4
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true

        property bool dragging: false
        property real grab: 0
        property real dragPosition: 0
        property int pageDirection: 0

        function pageTowards(y) {
            const direction = y < root.thumbY ? -1 : y > root.thumbY + root.thumbHeight ? 1 : 0
            if (direction !== 0 && direction === pageDirection)
                root.paged(direction)
            else
                pageRepeat.stop()
        }

        onPressed: mouse => {
            if (mouse.y >= root.thumbY && mouse.y <= root.thumbY + root.thumbHeight) {
                dragging = true
                grab = mouse.y - root.thumbY
                dragPosition = root.position
                return
            }
            pageDirection = mouse.y < root.thumbY ? -1 : 1
            root.paged(pageDirection)
            pageRepeat.interval = 400
            pageRepeat.start()
        }
        onPositionChanged: mouse => {
            if (!dragging)
                return
            const y = Math.max(0, Math.min(root.travel, mouse.y - grab))
            dragPosition = root.travel > 0 ? y / root.travel * (1 - root.size) : 0
            root.moved(dragPosition)
        }
        onReleased: {
            dragging = false
            pageDirection = 0
            pageRepeat.stop()
        }
        onCanceled: {
            dragging = false
            pageDirection = 0
            pageRepeat.stop()
        }
    }

    // Holding the track pages on until the thumb reaches the pointer.
    Timer {
        id: pageRepeat
        repeat: true
        onTriggered: {
            interval = 60
            area.pageTowards(area.mouseY)
        }
    }
}
