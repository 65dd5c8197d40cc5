// An icon button of the app bar, with its tooltip.
import QtQuick
import Pagelark
import QtQuick.Controls.Material

ToolButton {
    id: root

    required property string glyph
    required property string tip

    font.family: "Material Icons"
    font.pixelSize: 24
    text: glyph
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: tip
    Accessible.name: tip
}
