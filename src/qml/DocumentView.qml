// The document area: the Markdown view of the page's text, its scrolling reported to the page.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark
import Pagelark.Markdown

MarkdownView {
    id: root

    required property HomePageState state
    // The image viewer, made on the first image opened.
    property ImageViewer imageViewer: null

    focus: true
    blockModel: state.blockModel
    controller: state.contentsController
    onScrolled: (kind, offset, maxExtent, vertical) =>
        state.onScroll(kind, offset, maxExtent, vertical)
    onLinkActivated: link => state.activateLink(link)
    onImageActivated: (segment, item) => {
        if (!imageViewer)
            imageViewer = imageViewerComponent.createObject(root)
        imageViewer.show(segment, item)
    }
    imageDelegate: Component {
        DocumentImage {}
    }

    Component {
        id: imageViewerComponent
        ImageViewer {
            delegate: root.imageDelegate
        }
    }
}
