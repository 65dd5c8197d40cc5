// The program's only screen: app bar, contents pane (side column or drawer), document, drop target.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Pagelark
import Pagelark.Markdown
import Pagelark.Platform

Page {
    id: root

    readonly property bool wide: width >= 720
    readonly property HomePageState state: pageState

    HomePageState {
        id: pageState
        window: root.Window.window
        onSnackbar: text => snackbar.show(text)
    }

    header: ToolBar {
        id: appBar
        objectName: "appBar"
        Material.background: SchemeColors.primary
        Material.foreground: SchemeColors.onPrimary
        Material.elevation: 2

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                spacing: 0

                AppBarButton {
                    id: drawerButton
                    objectName: "drawerButton"
                    visible: !root.wide
                    // Takes no room while hidden, also when the window starts narrow.
                    Layout.maximumWidth: visible ? implicitWidth : 0
                    glyph: Icons.menu
                    tip: "Open navigation menu"
                    onClicked: drawer.open()
                }
                Label {
                    objectName: "title"
                    Layout.fillWidth: true
                    Layout.leftMargin: drawerButton.visible ? 4 : 16
                    text: pageState.title
                    elide: Label.ElideRight
                    font.pixelSize: 22
                    color: SchemeColors.onPrimary
                }
                AppBarButton {
                    objectName: "searchButton"
                    glyph: Icons.search
                    tip: "Search"
                    onClicked: pageState.toggleSearch()
                }
                AppBarButton {
                    objectName: "openButton"
                    glyph: Icons.folderOpen
                    tip: "Open file"
                    onClicked: fileDialog.open()
                }
                RecentFilesMenu {
                    state: pageState
                }
                SettingsMenu {
                    state: pageState
                    onReportBug: bugReporter.start(pageState.hasFile ? pageState.currentPath : "")
                }
            }

            Loader {
                objectName: "searchStrip"
                Layout.fillWidth: true
                Layout.preferredHeight: active ? 58 : 0
                active: pageState.searchOpen
                visible: active
                sourceComponent: SearchBar { state: pageState }
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "drawer"
        width: Math.min(304, root.width * 0.85)
        height: root.height
        interactive: !root.wide
        onAboutToShow: tocLoader.active = true
        onClosed: tocLoader.active = false

        Loader {
            id: tocLoader
            anchors.fill: parent
            active: false
            sourceComponent: TocPane { controller: pageState.contentsController }
        }
    }
    onWideChanged: if (wide) drawer.close()

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: pageState.dragging = true
        onExited: pageState.dragging = false
        onDropped: drop => {
            pageState.dropUrls(drop.urls)
            drop.accept()
        }

        Rectangle {
            objectName: "dropTint"
            anchors.fill: parent
            color: pageState.dragging ? Qt.alpha(SchemeColors.primary, 0.06) : "transparent"

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Loader {
                    objectName: "sideColumn"
                    active: root.wide
                    visible: active
                    Layout.preferredWidth: 280
                    Layout.fillHeight: true
                    sourceComponent: TocPane { controller: pageState.contentsController }
                }
                Rectangle {
                    objectName: "sideDivider"
                    visible: root.wide
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    color: SchemeColors.outlineVariant
                }
                DocumentView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    state: pageState
                }
            }
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "fileDialog"
        title: "File Picker"
        fileMode: FileDialog.OpenFile
        nameFilters: [pageState.fileDialogFilter]
        modality: Qt.NonModal
        onAccepted: pageState.openUrl(selectedFile)
    }

    BugReporter {
        id: bugReporter
        onCollecting: gatheringDialog.open()
        onDescribe: {
            gatheringDialog.close()
            bugReportDialog.open()
        }
        onFailed: message => snackbar.show(message)
    }
    GatheringDialog {
        id: gatheringDialog
    }
    BugReportDialog {
        id: bugReportDialog
        onSendRequested: description => bugReporter.send(description)
        onCancelled: bugReporter.cancel()
    }

    Snackbar {
        id: snackbar
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
    }

    Component.onCompleted: pageState.start()
}
