// A run of rich text that takes no part in the selection (a table cell): a plain text item, much
// lighter to make than the editor a selectable run needs, with working links.
import QtQuick
import Pagelark.Markdown

Text {
    id: root

    required property string html
    required property ListView view

    text: html
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    color: MarkdownStyle.textColor
    font.pixelSize: MarkdownStyle.paragraphSize

    onLinkActivated: link => root.view.linkActivated(link)

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
