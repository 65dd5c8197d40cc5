// An icon button of the search bar.
import QtQuick
import Pagelark
import QtQuick.Controls.Material
import Pagelark.Platform

AppBarButton {
    Material.foreground: SchemeColors.onSurfaceVariant
}
