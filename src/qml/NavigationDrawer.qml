// The narrow layout's contents pane: a Material 3 modal navigation drawer, on the low surface
// container with its outer corners rounded, over a scrim. The contents are made while it shows.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pagelark
import Pagelark.Platform

Drawer {
    id: root

    required property HomePageState state
    // The page it opens over, which sets its size.
    required property Item page

    objectName: "drawer"
    width: Math.min(304, page.width * 0.85)
    height: page.height
    background: Item {
        clip: true
        Rectangle {
            objectName: "drawerBackground"
            anchors.fill: parent
            anchors.leftMargin: -radius
            radius: 16
            color: SchemeColors.surfaceContainerLow
        }
    }
    Overlay.modal: ModalScrim {}
    onAboutToShow: tocLoader.active = true
    onClosed: tocLoader.active = false

    Loader {
        id: tocLoader
        anchors.fill: parent
        active: false
        sourceComponent: TocPane { controller: root.state.contentsController }
    }
}
