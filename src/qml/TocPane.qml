// The contents pane: the "CONTENTS" label, a divider and the list of headings.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pagelark.Markdown
import Pagelark.Platform

ColumnLayout {
    id: root

    required property ContentsController controller

    spacing: 0

    Label {
        objectName: "contentsLabel"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 16
        Layout.bottomMargin: 8
        text: "CONTENTS"
        font.pixelSize: 12
        font.weight: Font.Medium
        font.letterSpacing: 1.2
        color: SchemeColors.onSurfaceVariant
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: SchemeColors.outlineVariant
    }
    ContentsList {
        Layout.fillWidth: true
        Layout.fillHeight: true
        controller: root.controller
    }
}
