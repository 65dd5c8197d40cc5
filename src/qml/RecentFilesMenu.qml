// The app bar's menu of recently opened files.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Pagelark

AppBarButton {
    id: root

    required property HomePageState state
    // The menu, made on its first opening.
    property PopupMenu menu: null

    objectName: "recentButton"
    glyph: Icons.history
    tip: "Recent files"
    onClicked: {
        if (!menu)
            menu = menuComponent.createObject(root)
        menu.open()
    }

    Component {
        id: menuComponent
        PopupMenu {
            id: recentMenu
            objectName: "recentMenu"
            y: root.height
            width: 320

            Instantiator {
                // Built each time the menu opens.
                model: recentMenu.opened ? (root.state.recent.length > 0 ? root.state.recent : [""]) : []
                delegate: MenuItem {
                    required property string modelData
                    height: 48
                    enabled: modelData !== ""
                    text: modelData === "" ? "No recent files" : root.state.recentLabel(modelData)
                    contentItem: Label {
                        text: parent.text
                        elide: Label.ElideRight
                        maximumLineCount: 1
                        verticalAlignment: Text.AlignVCenter
                        opacity: parent.enabled ? 1 : 0.5
                    }
                    onTriggered: root.state.openPath(modelData)
                }
                onObjectAdded: (index, object) => recentMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => recentMenu.removeItem(object)
            }
        }
    }
}
