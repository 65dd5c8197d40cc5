// The About box, with the licences of the components built in.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pagelark
import Pagelark.Platform

Dialog {
    id: root

    objectName: "aboutDialog"
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, Overlay.overlay ? Overlay.overlay.width - 32 : 460)
    property bool showLicences: false
    onAboutToShow: showLicences = false

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: "Pagelark"
            font.pixelSize: 24
        }
        Label {
            objectName: "aboutVersion"
            text: AboutInfo.version
            color: SchemeColors.onSurfaceVariant
        }
        Label {
            text: AboutInfo.legalese
            font.pixelSize: 12
            color: SchemeColors.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "A fast, read-only Markdown viewer."
            wrapMode: Label.Wrap
        }
        Label {
            objectName: "licences"
            visible: root.showLicences
            Layout.fillWidth: true
            text: AboutInfo.licences
            textFormat: Text.StyledText
            wrapMode: Label.Wrap
            font.pixelSize: 13
        }
    }

    footer: DialogButtonBox {
        Button {
            text: root.showLicences ? "Hide licenses" : "View licenses"
            flat: true
            onClicked: root.showLicences = !root.showLicences
        }
        Button {
            text: "Close"
            flat: true
            onClicked: root.close()
        }
    }
}
