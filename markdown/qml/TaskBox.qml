// The check box of a task-list item; read-only.
import QtQuick
import Pagelark.Markdown

Rectangle {
    property bool checked: false

    objectName: "taskBox"
    width: 14
    height: 14
    radius: 3
    color: checked ? MarkdownStyle.linkColor : "transparent"
    border.width: checked ? 0 : 1.5
    border.color: MarkdownStyle.mutedTextColor

    Text {
        anchors.centerIn: parent
        visible: parent.checked
        text: "\u2713"
        color: "white"
        font.pixelSize: 11
        font.bold: true
    }
}
