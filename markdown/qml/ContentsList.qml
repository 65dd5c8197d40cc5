// The headings of the document; marks the one being read and jumps to the one picked.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark.Markdown
import QtQuick.Controls

ListView {
    id: root

    required property ContentsController controller
    property int current: 0

    objectName: "contentsList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: []
    ScrollBar.vertical: ScrollBar {}

    delegate: ItemDelegate {
        id: row
        required property var modelData
        required property int index
        objectName: "contentsRow" + index
        width: ListView.view.width
        // A right-to-left heading is indented from the right.
        readonly property real indent: 20 * Math.max(1, Math.min(6, modelData.level))
        leftPadding: modelData.rightToLeft ? 16 : indent
        rightPadding: modelData.rightToLeft ? indent : 16
        contentItem: Text {
            text: row.modelData.html
            textFormat: Text.StyledText
            horizontalAlignment: row.modelData.rightToLeft ? Text.AlignRight : Text.AlignLeft
            elide: Text.ElideRight
            font.pixelSize: 16
            color: row.index === root.current ? MarkdownStyle.currentEntryColor
                                              : MarkdownStyle.textColor
        }
        onClicked: {
            root.controller.jumpToBlock(modelData.blockIndex)
            root.current = index
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: root
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    function showCurrent() {
        const from = contentY
        positionViewAtIndex(current, ListView.Beginning)
        const to = contentY
        contentY = from
        scrollAnimation.stop()
        scrollAnimation.from = from
        scrollAnimation.to = to
        scrollAnimation.start()
    }

    function onFirstVisible(blockIndex) {
        const entryIndex = controller.entryIndexForBlock(blockIndex)
        if (entryIndex < 0 || entryIndex >= count)
            return
        current = entryIndex
        showCurrent()
    }

    function onList(entries) {
        if (entries.length < model.length && current >= entries.length)
            current = entries.length - 1
        model = entries
    }

    Component.onCompleted: {
        model = controller.entries()
        controller.setIndexListener(root, root.onFirstVisible)
        controller.setListListener(root, root.onList)
    }
    Component.onDestruction: controller.releaseListeners(root)
}
