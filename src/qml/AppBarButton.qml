// An icon button of the app bar, with its tooltip. Its icon takes the on-surface-variant colour of
// a Material 3 app bar's actions, its tooltip the plain tooltip's inverse surface.
import QtQuick
import QtQuick.Controls.Material
import Pagelark.Platform

ToolButton {
    id: root

    required property string glyph
    required property string tip
    // A click puts the tooltip away until the pointer leaves, so it does not cover what the
    // button opened.
    property bool tipDismissed: false

    Material.foreground: SchemeColors.onSurfaceVariant
    // A click leaves the keys where they were (the document, the search field); Tab still
    // reaches the button.
    focusPolicy: Qt.TabFocus
    font.family: "Material Icons"
    font.pixelSize: 24
    text: glyph
    Accessible.name: tip
    onPressed: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false

    ToolTip {
        objectName: "toolTip"
        visible: root.hovered && !root.tipDismissed
        delay: 500
        text: root.tip
        topPadding: 4
        bottomPadding: 4
        leftPadding: 8
        rightPadding: 8
        contentItem: Text {
            text: root.tip
            font.pixelSize: 12
            color: SchemeColors.inverseOnSurface
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 24
            radius: 4
            color: SchemeColors.inverseSurface
        }
    }
}
