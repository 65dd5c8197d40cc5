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

    // Counted, not handed the segments: a repeater copies an array it is given into a list of
    // variants, deeply, and its delegates copy each back.
    Repeater {
        model: root.segments.length
        // Each segment is made at its width, and the loader takes its size from it: a loader
        // of set width would ask the text for its width unwrapped, which lays it out twice.
        delegate: Loader {
            id: segmentLoader
            required property int index
            readonly property var segment: root.segments[index]
            // Runs without a place in the selection (table cells) need no editor.
            sourceComponent: segment.image ? image : segment.run === undefined ? staticText : text

            Component {
                id: text
                RichText {
                    width: root.width
                    html: segmentLoader.segment.html
                    block: segmentLoader.segment.block ?? -1
                    run: segmentLoader.segment.run ?? -1
                    font.pixelSize: root.pixelSize
                    font.weight: root.fontWeight
                    lineHeight: root.lineHeight
                    rightToLeft: root.rightToLeft
                }
            }
            Component {
                id: staticText
                StaticRichText {
                    width: root.width
                    html: segmentLoader.segment.html
                    font.pixelSize: root.pixelSize
                    font.weight: root.fontWeight
                    lineSpacing: root.lineHeight
                    rightToLeft: root.rightToLeft
                    align: root.align
                }
            }
            Component {
                id: image
                ImageSegment {
                    width: root.width
                    segment: segmentLoader.segment
                }
            }
        }
    }
}
