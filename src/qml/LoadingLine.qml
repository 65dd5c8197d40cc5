// The thin running line along the bottom of the app bar while a document takes a while to load.
import QtQuick
import QtQuick.Controls.Material
import Pagelark.Platform

ProgressBar {
    id: root

    objectName: "loadingLine"
    indeterminate: true
    implicitHeight: 4
    Material.accent: SchemeColors.primary

    background: Rectangle {
        implicitHeight: 4
        color: SchemeColors.surfaceContainerHighest
    }
}
