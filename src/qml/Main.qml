// The application root: the one window, light Material theme, the home page.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark
import QtQuick.Controls.Material
import Pagelark.Platform

ApplicationWindow {
    id: root
    width: 1280
    height: 800
    visible: true
    title: "Pagelark"

    Material.theme: Material.Light
    Material.primary: SchemeColors.primary
    Material.accent: SchemeColors.primary
    Material.background: SchemeColors.surface
    Material.foreground: SchemeColors.onSurface

    HomePage {
        anchors.fill: parent
    }
}
