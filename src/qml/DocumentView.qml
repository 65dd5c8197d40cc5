// The document area: the Markdown view of the page's text, its scrolling reported to the page.
pragma ComponentBehavior: Bound
import QtQuick
import Pagelark
import Pagelark.Markdown

MarkdownView {
    id: root

    required property HomePageState state

    focus: true
    blockModel: state.blockModel
    controller: state.contentsController
    onScrolled: (kind, offset, maxExtent, vertical) =>
        state.onScroll(kind, offset, maxExtent, vertical)
    onLinkActivated: link => LinkOpener.open(link)
    onImageActivated: (segment, item) => imageViewer.show(segment, item)
    imageDelegate: Component {
        DocumentImage {}
    }

    ImageViewer {
        id: imageViewer
        delegate: root.imageDelegate
    }
}
