// A run of rich text that the reader can select and copy, with working links.
import QtQuick
import Pagelark.Markdown

TextEdit {
    id: root

    required property string html
    required property ListView view

    text: lineHeight === 1.0 ? html : "<div style=\"line-height:" + Math.round(lineHeight * 100) + "%\">" + html + "</div>"
    textFormat: TextEdit.RichText
    readOnly: true
    selectByMouse: true
    persistentSelection: false
    wrapMode: TextEdit.Wrap
    color: MarkdownStyle.textColor
    selectionColor: "#B3D7FF"
    selectedTextColor: MarkdownStyle.textColor
    font.pixelSize: MarkdownStyle.paragraphSize
    property real lineHeight: 1.0

    onLinkActivated: link => root.view.linkActivated(link)

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
