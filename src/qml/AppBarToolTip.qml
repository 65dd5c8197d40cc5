// The plain tooltip of an app bar button: the inverse surface, shown while the pointer rests on
// the button, until a click puts it away.
import QtQuick
import QtQuick.Controls.Material
import Pagelark.Platform

ToolTip {
    required property AppBarButton button

    objectName: "toolTip"
    parent: button
    visible: button.hovered && !button.tipDismissed
    delay: 500
    text: button.tip
    topPadding: 4
    bottomPadding: 4
    leftPadding: 8
    rightPadding: 8
    contentItem: Text {
        text: button.tip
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
