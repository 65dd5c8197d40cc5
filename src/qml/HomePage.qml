// The program's only screen.
import QtQuick
import QtQuick.Controls.Material

Page {
    id: root
}
