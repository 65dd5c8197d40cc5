// Inline content: rich text runs, and images standing between them.
import QtQuick
import Pagelark.Markdown

Column {
    id: root

    required property var segments
    property int pixelSize: MarkdownStyle.paragraphSize
    property int fontWeight: Font.Normal
    property real lineHeight: MarkdownStyle.bodyLineHeight
    property bool rightToLeft: false
    // "left", "center", "right", or "" for the start of the content's direction (table cells).
    property string align: ""
    // The width the content would take unwrapped; tables size their columns by it.
    readonly property real naturalWidth: {
        let widest = 0
        for (let i = 0; i < segmentRepeater.count; ++i) {
            const loader = segmentRepeater.itemAt(i)
            if (loader && loader.item)
                widest = Math.max(widest, loader.item.implicitWidth)
        }
        return widest
    }

    Repeater {
        id: segmentRepeater
        model: root.segments
        delegate: Loader {
            id: segmentLoader
            required property var modelData
            width: root.width
            // Runs without a place in the selection (table cells) need no editor.
            sourceComponent: modelData.image ? image
                                             : modelData.run === undefined ? staticText : text

            Component {
                id: text
                RichText {
                    html: segmentLoader.modelData.html
                    block: segmentLoader.modelData.block ?? -1
                    run: segmentLoader.modelData.run ?? -1
                    font.pixelSize: root.pixelSize
                    font.weight: root.fontWeight
                    lineHeight: root.lineHeight
                    rightToLeft: root.rightToLeft
                }
            }
            Component {
                id: staticText
                StaticRichText {
                    html: segmentLoader.modelData.html
                    font.pixelSize: root.pixelSize
                    font.weight: root.fontWeight
                    lineHeight: root.lineHeight
                    rightToLeft: root.rightToLeft
                    align: root.align
                }
            }
            Component {
                id: image
                ImageSegment {
                    segment: segmentLoader.modelData
                }
            }
        }
    }
}
