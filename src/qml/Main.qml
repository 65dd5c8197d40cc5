// The application root: the one window, light Material theme, the home page.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Pagelark
import QtQuick.Controls.Material
import Pagelark.Platform

ApplicationWindow {
    id: root
    width: Math.min(1280, Screen.desktopAvailableWidth)
    height: Math.min(800, Screen.desktopAvailableHeight)
    visible: true
    title: "Pagelark"

    Material.theme: Material.Light
    Material.primary: SchemeColors.primary
    Material.accent: SchemeColors.primary
    Material.background: SchemeColors.surface
    Material.foreground: SchemeColors.onSurface

    HomePage {
        anchors.fill: parent
        // The page's focus goes on to the document, so the reader's keys scroll it from the start.
        focus: true
    }
}
