// A run of rich text that takes no part in the selection (a table cell): a plain text item, much
// lighter to make than the editor a selectable run needs, with working links.
import QtQuick
import Pagelark.Markdown

Text {
    id: root

    required property string html
    property bool rightToLeft: false
    // A multiple of the font size.
    property real lineHeight: MarkdownStyle.bodyLineHeight
    // "left", "center", "right", or "" for the start of the text's direction.
    property string align: ""

    objectName: "staticTextRun"
    text: MarkdownStyle.textBlock(html, Math.round(font.pixelSize * lineHeight), rightToLeft, align)
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    // Rich text is laid out a second time when the item's height grows from nothing, as it does
    // when the first layout sets the implicit height. Starting from one pixel skips that.
    height: Math.max(1, implicitHeight)
    color: MarkdownStyle.textColor
    font.pixelSize: MarkdownStyle.paragraphSize

    // The table shows the pointing hand over links: one handler for all its cells.
    onLinkActivated: link => DocumentScope.view.linkActivated(link)
}
