// SPDX-License-Identifier: MIT
#include "markdown_blocks.h"

#include "markdown_style.h"

#include "block_shape.h"
#include "inline_pass_guard.h"
#include "input_bounds.h"
#include "parse_arena.h"
#include "rich_text_escape.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QByteArray>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <time.h>

namespace markdown {
namespace {

// Formatting tags nested deeper than this are left out (their text stays). It bounds the work of
// closing and reopening the open tags around every image, and Qt's rich text gains nothing from
// deeper nesting.
constexpr int maxInlineNesting = 32;

// A run with more text than this (or more rich text than maxRunMarkup) is cut into runs of its
// own, at a space where there is one nearby. Text layout is not linear in the length of one
// paragraph, and a run is laid out on the UI thread in one piece: a single line of 5 MB would hold
// the window for minutes.
constexpr qsizetype maxRunBytes = 8192;
constexpr qsizetype maxRunMarkup = 128 * 1024;
// A run also ends inside a word this long: the line breaker goes through a word longer than the
// line character by character, and a few of those hold the window for a long time.
constexpr qsizetype maxWordBytes = 2048;

// Lists and the footnotes come in top-level blocks of at most this many items, code and HTML
// blocks of at most this many lines, tables of about this many cells: a block is laid out whole,
// on the UI thread, once any of it nears the viewport.
constexpr std::size_t blockItems = 50;
constexpr int blockLines = 500;
constexpr std::size_t blockCells = 600;

constexpr const char *extensionNames[] = {"table", "strikethrough", "autolink", "tasklist"};

struct Shared {
    std::vector<cmark_syntax_extension *> extensions;
    QByteArray linkStyle;
    QByteArray codeSpanOpen;
};

const Shared &shared()
{
    static std::once_flag once;
    static Shared value;
    std::call_once(once, [] {
        cmark_gfm_core_extensions_ensure_registered();
        for (const char *name : extensionNames) {
            if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
                value.extensions.push_back(extension);
        }
        value.linkStyle = MarkdownStyle::linkStyle.toUtf8();
        value.codeSpanOpen = "<span style=\"" + MarkdownStyle::codeSpanStyle.toUtf8() + "\">";
    });
    return value;
}

struct IterDeleter {
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};
using IterPtr = std::unique_ptr<cmark_iter, IterDeleter>;

struct Bytes {
    const char *data = "";
    qsizetype size = 0;
};

Bytes literalOf(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    if (!text)
        return {};
    return {text, qsizetype(std::strlen(text))};
}

Bytes withoutFinalLineFeed(Bytes bytes)
{
    if (bytes.size > 0 && bytes.data[bytes.size - 1] == '\n')
        --bytes.size;
    return bytes;
}

QString toQString(Bytes bytes)
{
    return QString::fromUtf8(bytes.data, bytes.size);
}

void appendEscaped(QByteArray &out, const char *text, qsizetype size)
{
    richtext::appendEscaped(out, QByteArrayView(text, size));
}

void appendEscaped(QByteArray &out, Bytes bytes)
{
    richtext::appendEscaped(out, QByteArrayView(bytes.data, bytes.size));
}

void appendCodeEscaped(QByteArray &out, Bytes bytes)
{
    richtext::appendEscapedCodeSpan(out, QByteArrayView(bytes.data, bytes.size));
}

void appendEscapedLines(QByteArray &out, Bytes bytes)
{
    richtext::appendEscapedLines(out, QByteArrayView(bytes.data, bytes.size));
}

bool hasVisibleText(Bytes bytes)
{
    for (qsizetype i = 0; i < bytes.size; ++i) {
        const char c = bytes.data[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
    }
    return false;
}

bool isTypeString(cmark_node *node, const char *name)
{
    const char *type = cmark_node_get_type_string(node);
    return type && std::strcmp(type, name) == 0;
}

// Collects rich-text runs; an image ends the current run and starts the next one with the same
// formatting open again.
class InlineWriter {
public:
    InlineWriter(const Shared &shared, QByteArray *plain) : m_shared(shared), m_plain(plain)
    {
        m_html.reserve(128);
    }

    void text(Bytes bytes)
    {
        if (m_plain)
            m_plain->append(bytes.data, bytes.size);
        while (bytes.size > 0) {
            Bytes piece = bytes;
            const qsizetype room = qMax<qsizetype>(maxRunBytes - m_textBytes, 1024);
            if (piece.size > room)
                piece.size = cutPoint(bytes, room);
            const bool wordTooLong = cutLongWord(piece);
            appendEscaped(m_html, piece);
            m_textBytes += piece.size;
            if (!m_hasContent)
                m_hasContent = hasVisibleText(piece);
            bytes.data += piece.size;
            bytes.size -= piece.size;
            breakIfLong(wordTooLong);
        }
    }

    void softBreak()
    {
        m_html.append(' ');
        if (m_plain)
            m_plain->append(' ');
        breakIfLong();
    }

    void lineBreak()
    {
        m_html.append("<br>");
        if (m_plain)
            m_plain->append(' ');
        breakIfLong();
    }

    void code(Bytes bytes)
    {
        m_html.append(m_shared.codeSpanOpen);
        appendCodeEscaped(m_html, bytes);
        m_html.append("</span>");
        m_textBytes += bytes.size;
        m_hasContent = true;
        if (m_plain)
            m_plain->append(bytes.data, bytes.size);
        breakIfLong();
    }

    void footnoteReference(Bytes number, const QByteArray &label)
    {
        m_html.append("<sup><a href=\"#fn-");
        appendEscaped(m_html, label.constData(), label.size());
        m_html.append("\" style=\"");
        m_html.append(m_shared.linkStyle);
        m_html.append("\">");
        appendEscaped(m_html, number);
        m_html.append("</a></sup>");
        m_hasContent = true;
    }

    void open(QByteArray openTag, const char *closeTag)
    {
        if (m_depth++ >= maxInlineNesting)
            return;
        m_html.append(openTag);
        m_open.push_back({std::move(openTag), closeTag});
    }

    void close()
    {
        if (--m_depth >= maxInlineNesting)
            return;
        m_html.append(m_open.back().close);
        m_open.pop_back();
        breakIfLong();
    }

    void image(Segment image)
    {
        closeAll();
        finishRun();
        m_segments.push_back(std::move(image));
        for (const OpenTag &tag : m_open)
            m_html.append(tag.open);
    }

    Inline finish()
    {
        closeAll();
        finishRun();
        return std::move(m_segments);
    }

    // Where runs were cut for length: indexes into the segments, each starting a new piece.
    const std::vector<std::size_t> &cuts() const { return m_cuts; }

private:
    struct OpenTag {
        QByteArray open;
        const char *close;
    };

    void closeAll()
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            m_html.append(it->close);
    }

    // Shortens the piece to end where its word grows past maxWordBytes; answers whether it did.
    bool cutLongWord(Bytes &piece)
    {
        for (qsizetype i = 0; i < piece.size; ++i) {
            const char c = piece.data[i];
            if (c == ' ' || c == '\t' || c == '\n') {
                m_wordBytes = 0;
            } else if (++m_wordBytes > maxWordBytes && (uchar(c) & 0xC0) != 0x80 && i > 0) {
                piece.size = i;
                m_wordBytes = 0;
                return true;
            }
        }
        return false;
    }

    // Ends the run between two pieces of text, where no tag is half written.
    void breakIfLong(bool force = false)
    {
        if ((!force && m_textBytes < maxRunBytes && m_html.size() < maxRunMarkup) || !m_hasContent)
            return;
        closeAll();
        finishRun();
        m_cuts.push_back(m_segments.size());
        for (const OpenTag &tag : m_open)
            m_html.append(tag.open);
    }

    // At least `room` bytes and on a character boundary; at a space when one is near.
    static qsizetype cutPoint(Bytes bytes, qsizetype room)
    {
        qsizetype cut = room;
        while (cut < bytes.size && (uchar(bytes.data[cut]) & 0xC0) == 0x80)
            ++cut;
        for (qsizetype p = cut; p > 0 && p > cut - 256; --p) {
            if (bytes.data[p - 1] == ' ')
                return p;
        }
        return cut;
    }

    void finishRun()
    {
        if (m_hasContent) {
            Segment segment;
            // An exact copy: the buffer is reused for the next run at its grown size.
            segment.html = QByteArray(m_html.constData(), m_html.size());
            m_segments.push_back(std::move(segment));
        }
        m_html.resize(0);
        m_hasContent = false;
        m_textBytes = 0;
    }

    const Shared &m_shared;
    QByteArray *m_plain;
    QByteArray m_html;
    bool m_hasContent = false;
    qsizetype m_textBytes = 0; // text of the run, markup aside
    qsizetype m_wordBytes = 0; // of the word the text ends in
    int m_depth = 0;
    std::vector<OpenTag> m_open;
    Inline m_segments;
    std::vector<std::size_t> m_cuts;
};

class Converter {
public:
    // cmark read `preludeLines` lines before the source (the link definitions of a piece).
    Converter(QByteArrayView source, const Shared &shared, int preludeLines = 0)
        : m_source(source), m_shared(shared), m_preludeLines(preludeLines)
    {
    }

    Document convert(cmark_node *root)
    {
        std::vector<cmark_node *> definitions;
        for (cmark_node *child = cmark_node_first_child(root); child;
             child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION)
                definitions.push_back(child);
        }
        // cmark-gfm keeps only referenced definitions and orders them by their numbers.
        m_footnoteLabels.reserve(definitions.size());
        for (cmark_node *definition : definitions)
            m_footnoteLabels.push_back(footnoteLabel(definition, m_footnoteLabels.size() + 1));

        for (cmark_node *child = cmark_node_first_child(root); child;
             child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION)
                continue;
            m_blockIndex = int(m_document.blocks.size());
            m_cuts.clear();
            if (cmark_node_get_type(child) == CMARK_NODE_LIST) {
                pushList(child);
                continue;
            }
            Node block = convertBlock(child, 0);
            if (block.kind == Node::Kind::Paragraph && !m_cuts.empty())
                pushPieces(std::move(block));
            else if (block.kind == Node::Kind::Code || block.kind == Node::Kind::Html)
                pushLines(std::move(block));
            else if (block.kind == Node::Kind::Table)
                pushRows(std::move(block));
            else
                m_document.blocks.push_back(std::move(block));
        }

        // Each note is a block of its own, so that a reference can jump to it.
        m_document.footnotes.reserve(definitions.size());
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            m_blockIndex = int(m_document.blocks.size());
            Node definition;
            definition.kind = Node::Kind::FootnoteDefinition;
            definition.start = int(i) + 1;
            definition.text = QString::fromUtf8(m_footnoteLabels[i]);
            convertBlocks(definitions[i], definition.children, 1);
            std::vector<int> citations =
                i < m_citations.size() ? std::move(m_citations[i]) : std::vector<int>();
            addBackReferences(definition, m_footnoteLabels[i], citations.size());
            m_document.blocks.push_back(std::move(definition));
            m_document.footnotes.push_back(
                {QString::fromUtf8(m_footnoteLabels[i]), m_blockIndex, std::move(citations)});
        }

        m_document.shapes.reserve(m_document.blocks.size());
        for (const Node &block : m_document.blocks)
            m_document.shapes.push_back(shapeOf(block));
        return std::move(m_document);
    }

private:
    // A link back to each place that cites the note, at the end of its last paragraph as GitHub
    // has it: "↩" for the first, "↩²" and on for the others.
    void addBackReferences(Node &definition, const QByteArray &label, std::size_t citations)
    {
        if (citations == 0)
            return;
        QByteArray links;
        for (std::size_t k = 0; k < citations; ++k) {
            links.append(" <a href=\"#fnref-");
            appendEscaped(links, label.constData(), label.size());
            if (k > 0)
                links.append('-').append(QByteArray::number(qulonglong(k + 1)));
            links.append("\" style=\"").append(m_shared.linkStyle).append("\">\xE2\x86\xA9");
            if (k > 0)
                links.append("<sup>")
                    .append(QByteArray::number(qulonglong(k + 1)))
                    .append("</sup>");
            links.append("</a>");
        }
        Node *last = definition.children.empty() ? nullptr : &definition.children.back();
        if (last && last->kind == Node::Kind::Paragraph && !last->content.empty() &&
            last->content.back().kind == Segment::Kind::Text) {
            last->content.back().html.append(links);
            return;
        }
        Segment segment;
        segment.html = links.mid(1);
        Node paragraph;
        paragraph.kind = Node::Kind::Paragraph;
        paragraph.content.push_back(std::move(segment));
        definition.children.push_back(std::move(paragraph));
    }

    // A paragraph cut for length becomes one block per piece, so the list builds only the
    // pieces in view.
    void pushPieces(Node paragraph)
    {
        std::size_t begin = 0;
        m_cuts.push_back(paragraph.content.size());
        for (std::size_t end : m_cuts) {
            if (end <= begin)
                continue;
            Node piece;
            piece.kind = Node::Kind::Paragraph;
            piece.content.assign(std::make_move_iterator(paragraph.content.begin() + begin),
                                 std::make_move_iterator(paragraph.content.begin() + end));
            m_document.blocks.push_back(std::move(piece));
            begin = end;
        }
    }

    // A list of more than blockItems items becomes one block per blockItems items, numbered on,
    // so the view lays out only the part in sight.
    void pushList(cmark_node *list)
    {
        Node block;
        int number = 0;
        for (cmark_node *item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
            if (block.children.size() == blockItems) {
                m_document.blocks.push_back(std::move(block));
                m_blockIndex = int(m_document.blocks.size());
            }
            if (block.children.empty()) {
                block = Node();
                block.kind = Node::Kind::List;
                block.ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
                block.start = block.ordered ? cmark_node_get_list_start(list) + number : 1;
                block.tight = cmark_node_get_list_tight(list) != 0;
            }
            block.children.push_back(convertListItem(item, 1));
            ++number;
        }
        m_document.blocks.push_back(std::move(block));
    }

    // A code or HTML block of more than blockLines lines becomes one block per blockLines lines.
    void pushLines(Node block)
    {
        qsizetype start = 0;
        int lines = 0;
        const QString &text = block.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('\n') || ++lines < blockLines)
                continue;
            Node part = block;
            part.text = text.sliced(start, i - start);
            m_document.blocks.push_back(std::move(part));
            start = i + 1;
            lines = 0;
        }
        if (start > 0)
            block.text = text.sliced(start);
        m_document.blocks.push_back(std::move(block));
    }

    // A table of more than blockCells cells becomes one block per blockCells cells, each under
    // the header row again.
    void pushRows(Node table)
    {
        const std::size_t columns = qMax<std::size_t>(1, table.alignments.size());
        const std::size_t rows = qMax<std::size_t>(10, blockCells / columns);
        if (table.rows.size() <= rows + 1) {
            m_document.blocks.push_back(std::move(table));
            return;
        }
        for (std::size_t first = 1; first < table.rows.size(); first += rows) {
            Node part;
            part.kind = Node::Kind::Table;
            part.alignments = table.alignments;
            part.rows.push_back(table.rows.front());
            const std::size_t end = std::min(table.rows.size(), first + rows);
            part.rows.insert(part.rows.end(), std::make_move_iterator(table.rows.begin() + first),
                             std::make_move_iterator(table.rows.begin() + end));
            m_document.blocks.push_back(std::move(part));
        }
    }

    Node convertListItem(cmark_node *item, int depth)
    {
        Node entry;
        entry.kind = Node::Kind::ListItem;
        if (isTypeString(item, "tasklist"))
            entry.task = cmark_gfm_extensions_get_tasklist_item_checked(item) ? 2 : 1;
        convertBlocks(item, entry.children, depth);
        return entry;
    }

    void convertBlocks(cmark_node *parent, std::vector<Node> &out, int depth)
    {
        for (cmark_node *child = cmark_node_first_child(parent); child;
             child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION)
                continue;
            out.push_back(convertBlock(child, depth));
        }
    }

    Node convertBlock(cmark_node *node, int depth)
    {
        Node block;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            block.kind = Node::Kind::Paragraph;
            block.content = convertInlines(node, nullptr, depth == 0 ? &m_cuts : nullptr);
            break;
        case CMARK_NODE_HEADING: {
            block.kind = Node::Kind::Heading;
            block.level = cmark_node_get_heading_level(node);
            QByteArray plain;
            block.content = convertInlines(node, &plain);
            addHeading(node, block.content, plain);
            break;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            if (depth >= maxContainerDepth)
                return flatten(node);
            block.kind = Node::Kind::Quote;
            convertBlocks(node, block.children, depth + 1);
            break;
        case CMARK_NODE_LIST:
            if (depth >= maxContainerDepth)
                return flatten(node);
            block.kind = Node::Kind::List;
            block.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            if (block.ordered)
                block.start = cmark_node_get_list_start(node);
            block.tight = cmark_node_get_list_tight(node) != 0;
            for (cmark_node *item = cmark_node_first_child(node); item;
                 item = cmark_node_next(item))
                block.children.push_back(convertListItem(item, depth + 1));
            break;
        case CMARK_NODE_CODE_BLOCK: {
            block.kind = Node::Kind::Code;
            const char *info = cmark_node_get_fence_info(node);
            if (info) {
                qsizetype length = 0;
                while (info[length] && info[length] != ' ' && info[length] != '\t')
                    ++length;
                block.language = QString::fromUtf8(info, length);
            }
            block.text = toQString(withoutFinalLineFeed(literalOf(node)));
            break;
        }
        case CMARK_NODE_HTML_BLOCK:
            block.kind = Node::Kind::Html;
            block.text = toQString(withoutFinalLineFeed(literalOf(node)));
            break;
        case CMARK_NODE_THEMATIC_BREAK:
            block.kind = Node::Kind::ThematicBreak;
            break;
        default:
            if (isTypeString(node, "table"))
                return convertTable(node);
            return flatten(node);
        }
        return block;
    }

    Node convertTable(cmark_node *table)
    {
        Node block;
        block.kind = Node::Kind::Table;
        const int columns = qMax(1, int(cmark_gfm_extensions_get_table_columns(table)));
        const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(table);
        block.alignments.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            switch (alignments ? alignments[column] : 0) {
            case 'l':
                block.alignments.push_back(Node::Align::Left);
                break;
            case 'c':
                block.alignments.push_back(Node::Align::Center);
                break;
            case 'r':
                block.alignments.push_back(Node::Align::Right);
                break;
            default:
                block.alignments.push_back(Node::Align::None);
            }
        }

        const std::size_t maxRows = std::size_t(qMax(1, maxTableCells / columns));
        cmark_node *row = cmark_node_first_child(table);
        for (; row && block.rows.size() < maxRows; row = cmark_node_next(row)) {
            std::vector<Inline> cells;
            cells.reserve(columns);
            for (cmark_node *cell = cmark_node_first_child(row);
                 cell && int(cells.size()) < columns; cell = cmark_node_next(cell))
                cells.push_back(convertInlines(cell, nullptr));
            cells.resize(columns);
            block.rows.push_back(std::move(cells));
        }
        if (row) {
            qsizetype skipped = 0;
            for (; row; row = cmark_node_next(row))
                ++skipped;
            QByteArray note = "\xE2\x80\xA6 table truncated (" + QByteArray::number(skipped) +
                              (skipped == 1 ? " more row)" : " more rows)");
            Segment segment;
            segment.html = note;
            std::vector<Inline> cells(columns);
            cells[0].push_back(std::move(segment));
            block.rows.push_back(std::move(cells));
        }
        return block;
    }

    // Content nested beyond the depth bound (or of a kind we do not know) becomes one paragraph
    // of plain text, one line per block; its headings are still listed.
    Node flatten(cmark_node *container)
    {
        QByteArray html;
        bool pendingBreak = false;
        auto separate = [&] {
            if (pendingBreak && !html.isEmpty())
                html.append("<br>");
            pendingBreak = false;
        };

        IterPtr iter(cmark_iter_new(container));
        cmark_event_type event;
        while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
            cmark_node *node = cmark_iter_get_node(iter.get());
            const cmark_node_type type = cmark_node_get_type(node);
            if (event == CMARK_EVENT_EXIT) {
                if ((type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK)
                    pendingBreak = true;
                continue;
            }
            switch (type) {
            case CMARK_NODE_HEADING: {
                QByteArray plain;
                const Inline content = convertInlines(node, &plain);
                addHeading(node, content, plain);
                separate();
                appendEscaped(html, plain.constData(), plain.size());
                pendingBreak = true;
                cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);
                break;
            }
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                separate();
                appendEscaped(html, literalOf(node));
                break;
            case CMARK_NODE_SOFTBREAK:
                html.append(' ');
                break;
            case CMARK_NODE_LINEBREAK:
                html.append("<br>");
                break;
            case CMARK_NODE_CODE_BLOCK:
            case CMARK_NODE_HTML_BLOCK:
                separate();
                appendEscapedLines(html, withoutFinalLineFeed(literalOf(node)));
                pendingBreak = true;
                break;
            case CMARK_NODE_FOOTNOTE_REFERENCE:
                html.append('[');
                appendEscaped(html, literalOf(node));
                html.append(']');
                break;
            default:
                break;
            }
        }

        Node block;
        block.kind = Node::Kind::Paragraph;
        if (!html.isEmpty()) {
            Segment segment;
            segment.html = html;
            block.content.push_back(std::move(segment));
        }
        return block;
    }

    Inline convertInlines(cmark_node *parent, QByteArray *plain,
                          std::vector<std::size_t> *cuts = nullptr)
    {
        InlineWriter writer(m_shared, plain);
        std::vector<const char *> links; // targets of the enclosing links, innermost last
        IterPtr iter(cmark_iter_new(parent));
        cmark_event_type event;
        while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
            cmark_node *node = cmark_iter_get_node(iter.get());
            if (node == parent)
                continue;
            const bool enter = event == CMARK_EVENT_ENTER;
            switch (cmark_node_get_type(node)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE:
                writer.text(literalOf(node));
                break;
            case CMARK_NODE_CODE:
                writer.code(literalOf(node));
                break;
            case CMARK_NODE_SOFTBREAK:
                writer.softBreak();
                break;
            case CMARK_NODE_LINEBREAK:
                writer.lineBreak();
                break;
            case CMARK_NODE_EMPH:
                enter ? writer.open("<i>", "</i>") : writer.close();
                break;
            case CMARK_NODE_STRONG:
                enter ? writer.open("<b>", "</b>") : writer.close();
                break;
            case CMARK_NODE_LINK:
                if (enter) {
                    const char *url = cmark_node_get_url(node);
                    links.push_back(url ? url : "");
                    QByteArray tag = "<a href=\"";
                    appendEscaped(tag, links.back(), qsizetype(std::strlen(links.back())));
                    tag.append("\" style=\"");
                    tag.append(m_shared.linkStyle);
                    tag.append("\">");
                    writer.open(std::move(tag), "</a>");
                } else {
                    links.pop_back();
                    writer.close();
                }
                break;
            case CMARK_NODE_IMAGE: {
                auto source = std::make_shared<ImageSource>();
                source->source = QString::fromUtf8(cmark_node_get_url(node));
                source->title = QString::fromUtf8(cmark_node_get_title(node));
                if (!links.empty())
                    source->href = QString::fromUtf8(links.back());
                const QByteArray alt = plainTextUntilExit(iter.get(), node);
                source->alt = QString::fromUtf8(alt);
                Segment image;
                image.kind = Segment::Kind::Image;
                image.image = std::move(source);
                writer.image(std::move(image));
                break;
            }
            case CMARK_NODE_FOOTNOTE_REFERENCE: {
                if (!enter)
                    break;
                const Bytes number = literalOf(node);
                const long index = std::strtol(number.data, nullptr, 10) - 1;
                if (index >= 0 && std::size_t(index) < m_footnoteLabels.size()) {
                    writer.footnoteReference(number, m_footnoteLabels[std::size_t(index)]);
                    if (m_citations.size() <= std::size_t(index))
                        m_citations.resize(std::size_t(index) + 1);
                    m_citations[std::size_t(index)].push_back(m_blockIndex);
                } else
                    writer.footnoteReference(number, QByteArray(number.data, number.size));
                break;
            }
            default:
                if (isTypeString(node, "strikethrough"))
                    enter ? writer.open("<s>", "</s>") : writer.close();
                else if (enter && !cmark_node_first_child(node))
                    writer.text(literalOf(node));
                break;
            }
        }
        Inline content = writer.finish();
        if (cuts)
            *cuts = writer.cuts();
        return content;
    }

    // Walks on to the exit of `node`, collecting the plain text of everything inside it.
    static QByteArray plainTextUntilExit(cmark_iter *iter, cmark_node *node)
    {
        QByteArray text;
        cmark_event_type event;
        while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
            cmark_node *current = cmark_iter_get_node(iter);
            if (current == node)
                break;
            if (event != CMARK_EVENT_ENTER)
                continue;
            switch (cmark_node_get_type(current)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE: {
                const Bytes bytes = literalOf(current);
                text.append(bytes.data, bytes.size);
                break;
            }
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                text.append(' ');
                break;
            default:
                break;
            }
        }
        return text;
    }

    void addHeading(cmark_node *node, const Inline &content, const QByteArray &plain)
    {
        Heading heading;
        heading.level = cmark_node_get_heading_level(node);
        heading.plainText = QString::fromUtf8(plain);
        heading.blockIndex = m_blockIndex;
        heading.line = lineFeedsBefore(cmark_node_get_start_line(node) - m_preludeLines);
        for (const Segment &segment : content) {
            if (segment.kind == Segment::Kind::Text)
                heading.html += QString::fromUtf8(segment.html);
            else
                heading.html += segment.image->alt.toHtmlEscaped();
        }
        m_document.headings.push_back(std::move(heading));
    }

    // The public API does not give a definition's label, but its source position does: the
    // definition starts after "[^label]:" and the blanks that follow it.
    QByteArray footnoteLabel(cmark_node *definition, std::size_t number)
    {
        const QByteArray fallback = QByteArray::number(qulonglong(number));
        const int line = cmark_node_get_start_line(definition);
        const int column = cmark_node_get_start_column(definition);
        if (line < 1 || column < 1 || !reachLine(line))
            return fallback;

        const char *s = m_source.constData();
        const qsizetype lineStart = m_lineStarts[std::size_t(line - 1)];
        const qsizetype lineEnd = std::size_t(line) < m_lineStarts.size()
                                      ? m_lineStarts[std::size_t(line)]
                                      : m_source.size();
        qsizetype p = lineStart + column - 1;
        if (p > lineEnd)
            return fallback;
        while (p > lineStart && (s[p - 1] == ' ' || s[p - 1] == '\t'))
            --p;
        if (p - lineStart < 5 || s[p - 1] != ':' || s[p - 2] != ']')
            return fallback;
        const qsizetype labelEnd = p - 2;
        qsizetype runStart = labelEnd;
        while (runStart > lineStart && isLabelByte(s[runStart - 1]))
            --runStart;
        // A label may itself hold "[^", so the definition opens at the first one of the run.
        for (qsizetype k = runStart; k + 2 < labelEnd; ++k) {
            if (s[k] == '[' && s[k + 1] == '^')
                return QByteArray(s + k + 2, labelEnd - k - 2);
        }
        return fallback;
    }

    static bool isLabelByte(char c)
    {
        return c != ']' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0';
    }

    // Line starts as cmark counts lines (LF, CR LF or CR), found only as far as needed.
    bool reachLine(int line)
    {
        if (m_lineStarts.empty())
            m_lineStarts.push_back(0);
        const char *s = m_source.constData();
        const qsizetype size = m_source.size();
        while (m_lineStarts.size() < std::size_t(line) && m_scanned < size) {
            const char c = s[m_scanned++];
            if (c == '\r' && m_scanned < size && s[m_scanned] == '\n')
                ++m_scanned;
            if (c == '\n' || c == '\r')
                m_lineStarts.push_back(m_scanned);
        }
        return m_lineStarts.size() >= std::size_t(line);
    }

    // The line feeds before a line as cmark numbers lines: the line's number where only "\n"
    // ends a line, which is how the search counts them.
    int lineFeedsBefore(int line)
    {
        if (line < 1 || !reachLine(line))
            return 0;
        const qsizetype offset = m_lineStarts[std::size_t(line - 1)];
        if (offset < m_lineFeedsAt) {
            // Headings inside footnotes come last but stand anywhere.
            m_lineFeedsAt = 0;
            m_lineFeeds = 0;
        }
        m_lineFeeds += int(
            std::count(m_source.constData() + m_lineFeedsAt, m_source.constData() + offset, '\n'));
        m_lineFeedsAt = offset;
        return m_lineFeeds;
    }

    const QByteArrayView m_source;
    const Shared &m_shared;
    const int m_preludeLines;
    std::vector<QByteArray> m_footnoteLabels;  // by footnote number - 1, as UTF-8
    std::vector<std::vector<int>> m_citations; // by footnote number - 1: the citing blocks
    qsizetype m_lineFeedsAt = 0;               // lineFeedsBefore() has counted up to here
    int m_lineFeeds = 0;
    std::vector<std::size_t> m_cuts; // of the top-level paragraph just converted
    std::vector<qsizetype> m_lineStarts;
    qsizetype m_scanned = 0;
    int m_blockIndex = 0;
    Document m_document;
};

// ---- parsing in pieces ------------------------------------------------------------------------

constexpr int parseOptions = CMARK_OPT_DEFAULT | CMARK_OPT_FOOTNOTES;

struct Piece {
    Document document;
    // The piece ends inside a top-level code or HTML block that a heading would not have ended.
    bool endsOpen = false;
};

// Lines as cmark counts them: LF, CR LF and a lone CR each end one.
int lineCount(QByteArrayView text)
{
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// A piece is cut before an ATX heading at the margin, which ends every block open before it except
// a fenced code block or an HTML block: one of those left open would have taken the heading in.
// Such a block reaches the last line of the piece. (So does one closed on that very line; the
// cutter avoids those cuts, and one missed only costs a parse of the two pieces together.)
bool endsOpen(cmark_node *root, int lines)
{
    cmark_node *last = cmark_node_last_child(root);
    if (!last)
        return false;
    const cmark_node_type type = cmark_node_get_type(last);
    if (type != CMARK_NODE_CODE_BLOCK && type != CMARK_NODE_HTML_BLOCK)
        return false;
    return cmark_node_get_end_line(last) >= lines;
}

// What the reader sees of a piece that took too long to parse: a note, then its source as plain
// text, a paragraph per stretch of lines so that the view lays out only the part in sight.
Document plainTextDocument(QByteArrayView text)
{
    constexpr int linesPerBlock = 50;
    constexpr qsizetype bytesPerBlock = 8192;
    Document document;
    Segment note;
    note.html = "<i>This part of the document took too long to read as Markdown; it is shown as "
                "plain text.</i>";
    document.blocks.emplace_back();
    document.blocks.back().content.push_back(std::move(note));

    const char *s = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        int lines = 0;
        while (end < size && lines < linesPerBlock && end - start < bytesPerBlock) {
            if (s[end] == '\n' || s[end] == '\r')
                ++lines;
            ++end;
        }
        // Never between the bytes of one character.
        while (end < size && (uchar(s[end]) & 0xC0) == 0x80)
            ++end;
        QByteArray html;
        const QByteArray chunk =
            QByteArray(s + start, end - start).replace("\r\n", "\n").replace('\r', '\n');
        const Bytes bytes{chunk.constData(), chunk.size()};
        appendEscapedLines(html, bytes);
        if (hasVisibleText(bytes)) {
            Segment segment;
            segment.html = std::move(html);
            document.blocks.emplace_back();
            document.blocks.back().content.push_back(std::move(segment));
        }
        start = end;
    }
    return document;
}

// Parses a piece after the prelude of link reference definitions (see PieceCutter). A text with a
// prelude has no footnote definitions, whose labels are read back by line (Converter).
Piece parsePiece(QByteArrayView prelude, QByteArrayView text, bool checkEnd)
{
    const Shared &extensions = shared();
    ParseArena arena;
    const ParseArena::Scope scope(arena);
    cmark_parser *parser = cmark_parser_new_with_mem(parseOptions, ParseArena::allocator());
    for (cmark_syntax_extension *extension : extensions.extensions)
        cmark_parser_attach_syntax_extension(parser, extension);
    if (!prelude.isEmpty())
        cmark_parser_feed(parser, prelude.data(), std::size_t(prelude.size()));
    cmark_parser_feed(parser, text.data(), std::size_t(text.size()));
    cmark_node *root = nullptr;
    {
        const InlinePassGuard guard;
        root = cmark_parser_finish(parser);
    }
    cmark_parser_free(parser);

    Piece piece;
    if (root) {
        piece.endsOpen = checkEnd && endsOpen(root, lineCount(prelude) + lineCount(text));
        piece.document = Converter(text, extensions, lineCount(prelude)).convert(root);
    }
    // The tree is not freed node by node: it goes with the arena.
    return piece;
}

// Where a large text can be cut so that its pieces parse alone as they would together: before an
// ATX heading at the margin or a paragraph that starts at the margin after a blank line, outside
// fenced code and HTML blocks that blank lines do not end, and not right after the line that
// closed one. A cut that still lies inside an open block is caught
// by endsOpen().
//
// Link reference definitions reach across the whole text, so every piece is parsed after a
// prelude that holds them all, in document order (the first of two with the same label wins, as
// in the whole text). A definition is taken only where it is surely one: a line at the margin
// that opens like "[label]:" after a blank line, and the lines that follow it up to the next
// blank line. Any other "]:" outside code leaves the text whole, as do footnote definitions,
// which are numbered across the whole text; so does a prelude that cmark reads as anything but
// definitions.
struct Cuts {
    std::vector<qsizetype> starts{0};
    QByteArray prelude;
};

class PieceCutter {
public:
    // With preludeScale, pieces are made that many times larger than the prelude at least.
    static Cuts cut(QByteArrayView text, qsizetype pieceBytes, int preludeScale)
    {
        Cuts cuts;
        if (text.size() < 2 * pieceBytes)
            return cuts;

        const char *const s = text.data();
        const qsizetype size = text.size();
        std::vector<qsizetype> candidates; // where a piece may start
        char fence = 0;                    // '`' or '~' while a fenced code block is open
        qsizetype fenceLength = 0;
        QByteArray htmlEnd;      // while inside an HTML block that ends with this
        bool justClosed = false; // the line before closed a fence or an HTML block
        bool previousBlank = true;
        bool previousHeading = false;
        bool definitions = false; // inside a run of link reference definitions
        for (qsizetype start = 0; start < size;) {
            const char *newline =
                static_cast<const char *>(std::memchr(s + start, '\n', size - start));
            const qsizetype end = newline ? newline - s : size;
            QByteArrayView line(s + start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);

            bool closed = false;
            bool blank = false;
            const bool wasDefinitions = definitions;
            if (fence) {
                closed = closesFence(line, fence, fenceLength);
                if (closed)
                    fence = 0;
            } else if (!htmlEnd.isEmpty()) {
                closed = containsNoCase(line, htmlEnd);
                if (closed)
                    htmlEnd.clear();
            } else if (const auto [character, length] = opensFence(line); character) {
                fence = character;
                fenceLength = length;
                definitions = false;
            } else if (const QByteArray ending = htmlBlockEnd(line); !ending.isEmpty()) {
                const qsizetype opener = line.indexOf('<');
                closed = containsNoCase(line.sliced(opener + 1), ending);
                if (!closed)
                    htmlEnd = ending;
                definitions = false;
            } else {
                blank = isBlank(line);
                const bool heading = isAtxHeading(line);
                if (blank || heading) {
                    definitions = false;
                } else if (line.contains("]:")) {
                    switch (definitionAt(line)) {
                    case Definition::None:
                        break;
                    case Definition::AtMargin:
                        // After a blank line or a block that has ended, it opens a paragraph
                        // and is a definition; after text it may go on with that text.
                        if (previousBlank || previousHeading || justClosed)
                            definitions = true;
                        else if (!definitions)
                            return Cuts();
                        break;
                    case Definition::Nested:
                    case Definition::Footnote:
                        // Inside a block quote or a list, or a footnote, which is numbered
                        // across the whole text: the text is read whole.
                        return Cuts();
                    }
                }
                if (definitions)
                    cuts.prelude.append(line.data(), line.size()).append('\n');
                if (!justClosed && (heading || (previousBlank && startsParagraph(line))))
                    candidates.push_back(start);
            }
            // A blank line after each run, which ends its paragraph in the prelude too.
            if (wasDefinitions && !definitions)
                cuts.prelude.append('\n');
            previousBlank = blank;
            previousHeading = !fence && htmlEnd.isEmpty() && isAtxHeading(line);
            justClosed = closed;
            start = end + 1;
        }
        const qsizetype length = qMax(pieceBytes, preludeScale * cuts.prelude.size());
        for (qsizetype candidate : candidates) {
            if (candidate - cuts.starts.back() >= length)
                cuts.starts.push_back(candidate);
        }
        // A last piece much smaller than the others is not worth a thread of its own.
        if (cuts.starts.size() > 1 && size - cuts.starts.back() < length / 4)
            cuts.starts.pop_back();
        if (cuts.starts.size() == 1)
            cuts.prelude.clear();
        else if (definitions)
            cuts.prelude.append('\n');
        return cuts;
    }

private:
    // A line at the margin after a blank line that opens a paragraph and nothing that could go
    // on from before the blank line (a list item would continue its list).
    static bool startsParagraph(QByteArrayView line)
    {
        if (line.isEmpty())
            return false;
        const uchar c = uchar(line[0]);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\\' || c >= 0x80;
    }

    enum class Definition { None, AtMargin, Nested, Footnote };

    // Whether the line opens like a link reference definition ("[label]:"): at the margin, or
    // after block quote or list markers or deeper indentation, or as a footnote ("[^label]:").
    // A "]:" anywhere else opens nothing.
    static Definition definitionAt(QByteArrayView line)
    {
        bool nested = false;
        qsizetype i = 0;
        for (;;) {
            qsizetype spaces = 0;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
                ++i;
                ++spaces;
            }
            if (spaces > 3)
                nested = true;
            if (i < line.size() && line[i] == '>') {
                ++i;
                nested = true;
                continue;
            }
            if (i + 1 < line.size() && (line[i] == '-' || line[i] == '+' || line[i] == '*') &&
                (line[i + 1] == ' ' || line[i + 1] == '\t')) {
                i += 2;
                nested = true;
                continue;
            }
            qsizetype digits = i;
            while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
                ++digits;
            if (digits > i && digits + 1 < line.size() &&
                (line[digits] == '.' || line[digits] == ')') &&
                (line[digits + 1] == ' ' || line[digits + 1] == '\t')) {
                i = digits + 2;
                nested = true;
                continue;
            }
            break;
        }
        if (i + 1 >= line.size() || line[i] != '[')
            return Definition::None;
        const bool footnote = line[i + 1] == '^';
        bool visible = false;
        for (++i; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\\') {
                ++i;
                visible = true;
            } else if (c == '[') {
                return Definition::None;
            } else if (c == ']') {
                if (i + 1 >= line.size() || line[i + 1] != ':' || !visible)
                    return Definition::None;
                return footnote ? Definition::Footnote
                       : nested ? Definition::Nested
                                : Definition::AtMargin;
            } else if (c != ' ' && c != '\t') {
                visible = true;
            }
        }
        return Definition::None;
    }

    // For an HTML block that a blank line does not end (<pre>, <script>, <style>, <textarea>,
    // comments, processing instructions, declarations, CDATA): what ends it. Empty otherwise.
    static QByteArray htmlBlockEnd(QByteArrayView line)
    {
        qsizetype i = 0;
        while (i < line.size() && i < 4 && line[i] == ' ')
            ++i;
        if (i > 3 || i == line.size() || line[i] != '<')
            return {};
        const QByteArrayView tag = line.sliced(i + 1);
        for (const char *name : {"pre", "script", "style", "textarea"}) {
            const qsizetype length = qsizetype(std::strlen(name));
            if (startsWithNoCase(tag, name) && (tag.size() == length || tag[length] == ' ' ||
                                                tag[length] == '\t' || tag[length] == '>'))
                return QByteArray("</") + name + '>';
        }
        if (tag.startsWith("!--"))
            return "-->";
        if (tag.startsWith("![CDATA["))
            return "]]>";
        if (tag.startsWith('?'))
            return "?>";
        if (tag.size() > 1 && tag[0] == '!' && tag[1] >= 'A' && tag[1] <= 'Z')
            return ">";
        return {};
    }

    static bool startsWithNoCase(QByteArrayView text, const char *prefix)
    {
        const qsizetype length = qsizetype(std::strlen(prefix));
        return text.size() >= length &&
               QByteArrayView(prefix, length).compare(text.first(length), Qt::CaseInsensitive) == 0;
    }

    static bool containsNoCase(QByteArrayView text, QByteArrayView needle)
    {
        for (qsizetype i = 0; i + needle.size() <= text.size(); ++i) {
            if (needle.compare(text.sliced(i, needle.size()), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    static bool isBlank(QByteArrayView line)
    {
        for (char c : line) {
            if (c != ' ' && c != '\t')
                return false;
        }
        return true;
    }

    static bool isAtxHeading(QByteArrayView line)
    {
        qsizetype hashes = 0;
        while (hashes < line.size() && line[hashes] == '#')
            ++hashes;
        return hashes >= 1 && hashes <= 6 &&
               (hashes == line.size() || line[hashes] == ' ' || line[hashes] == '\t');
    }

    struct Fence {
        char character = 0;
        qsizetype length = 0;
    };

    static Fence fenceRun(QByteArrayView line, qsizetype *after)
    {
        qsizetype i = 0;
        while (i < line.size() && i < 4 && line[i] == ' ')
            ++i;
        if (i > 3 || i == line.size() || (line[i] != '`' && line[i] != '~'))
            return {};
        const char character = line[i];
        const qsizetype runStart = i;
        while (i < line.size() && line[i] == character)
            ++i;
        if (i - runStart < 3)
            return {};
        *after = i;
        return {character, i - runStart};
    }

    static Fence opensFence(QByteArrayView line)
    {
        qsizetype after = 0;
        const Fence fence = fenceRun(line, &after);
        // A backtick fence's info string holds no backtick; otherwise it is inline code.
        if (fence.character == '`' && line.sliced(after).contains('`'))
            return {};
        return fence;
    }

    static bool closesFence(QByteArrayView line, char character, qsizetype length)
    {
        qsizetype after = 0;
        const Fence fence = fenceRun(line, &after);
        return fence.character == character && fence.length >= length &&
               isBlank(line.sliced(after));
    }
};

// The budget is set for a release build; sanitizers and unoptimised builds are several times
// slower, and their tests would see ordinary text given up.
#if defined(__SANITIZE_ADDRESS__)
constexpr double budgetScale = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double budgetScale = 10;
#elif !defined(NDEBUG)
constexpr double budgetScale = 3;
#else
constexpr double budgetScale = 1;
#endif
#elif !defined(NDEBUG)
constexpr double budgetScale = 3;
#else
constexpr double budgetScale = 1;
#endif

double threadCpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Parses the pieces on the pool's threads while the calling thread watches them: a piece whose
// parse has used more processor time than the budget allows is given up and shown as plain text
// (plainTextDocument). cmark cannot be interrupted, so its thread runs on to the end and its
// result is dropped; the job owns the text so that such a thread never reads freed memory.
// Processor time, not elapsed time, so that a busy machine does not turn a document into plain
// text.
// The last piece's end is checked when the text goes on past it (checkLastEnd).
std::vector<Piece> parsePieces(QByteArray text, const std::vector<qsizetype> &starts,
                               const QByteArray &prelude, bool checkLastEnd, std::stop_token stop,
                               const ParseBudget &budget)
{
    // Never destroyed, so quitting does not wait for a piece still being parsed.
    static QThreadPool &pool = *new QThreadPool;
    enum class State { Waiting, Running, Done, GivenUp };
    struct Job {
        QByteArray text;
        std::vector<qsizetype> starts;
        QByteArray prelude;
        std::stop_token stop;
        ParseBudget budget;
        std::size_t count = 0;
        bool checkLastEnd = false;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable changed;
        // Guarded by mutex:
        std::vector<Piece> pieces;
        std::vector<State> states;
        std::vector<clockid_t> clocks;
        std::vector<double> startedAt; // processor time of the piece's thread at its start
        std::size_t done = 0;
        std::exception_ptr failure;

        bool overBudget(std::size_t i, double spentMs) const
        {
            return budget.limited &&
                   spentMs > budgetScale *
                                 (budget.baseMs + budget.msPerMb * double(slice(i).size()) / 1e6);
        }

        // With the mutex held.
        void giveUp(std::size_t i)
        {
            states[i] = State::GivenUp;
            pieces[i] = Piece();
            pieces[i].document = plainTextDocument(slice(i));
            pieces[i].document.piecesGivenUp = 1;
            ++done;
        }

        QByteArrayView slice(std::size_t i) const
        {
            const qsizetype begin = starts[i];
            const qsizetype end = i + 1 < count ? starts[i + 1] : text.size();
            return QByteArrayView(text).sliced(begin, end - begin);
        }

        void work()
        {
            clockid_t clock{};
            if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
                clock = CLOCK_THREAD_CPUTIME_ID;
            for (std::size_t i; (i = next++) < count;) {
                {
                    const std::lock_guard lock(mutex);
                    if (states[i] != State::Waiting)
                        continue;
                    states[i] = State::Running;
                    clocks[i] = clock;
                    startedAt[i] = threadCpuMs(clock);
                }
                Piece piece;
                std::exception_ptr error;
                try {
                    if (!stop.stop_requested())
                        piece = parsePiece(prelude, slice(i), i + 1 < count || checkLastEnd);
                } catch (...) {
                    error = std::current_exception();
                }
                // A piece that ran past its budget is given up even when it ends before the
                // watch saw it: what the reader gets does not depend on the watch's timing.
                const bool over = overBudget(i, threadCpuMs(clock) - startedAt[i]);
                const std::lock_guard lock(mutex);
                if (states[i] == State::GivenUp)
                    continue;
                if (over) {
                    giveUp(i);
                    changed.notify_all();
                    continue;
                }
                states[i] = State::Done;
                pieces[i] = std::move(piece);
                if (error)
                    failure = error;
                ++done;
                changed.notify_all();
            }
        }
    };
    auto job = std::make_shared<Job>();
    job->text = std::move(text);
    job->starts = starts;
    job->prelude = prelude;
    job->stop = std::move(stop);
    job->count = starts.size();
    job->checkLastEnd = checkLastEnd;
    job->budget = budget;
    job->pieces.resize(job->count);
    job->states.assign(job->count, State::Waiting);
    job->clocks.resize(job->count);
    job->startedAt.assign(job->count, 0);

    // Threads held by pieces given up still count against the pool's limit.
    const int helpers = qMin(QThread::idealThreadCount(), int(job->count));
    pool.setMaxThreadCount(qMax(pool.maxThreadCount(), pool.activeThreadCount() + helpers));
    for (int i = 0; i < helpers; ++i)
        pool.start([job] { job->work(); });

    std::unique_lock lock(job->mutex);
    while (job->done < job->count) {
        job->changed.wait_for(lock, std::chrono::milliseconds(10));
        if (job->stop.stop_requested()) {
            // The caller no longer wants the result: nothing is waited for.
            for (State &state : job->states)
                state = State::GivenUp;
            return {};
        }
        for (std::size_t i = 0; i < job->count; ++i) {
            if (job->states[i] == State::Running &&
                job->overBudget(i, threadCpuMs(job->clocks[i]) - job->startedAt[i]))
                job->giveUp(i);
        }
    }
    if (job->failure)
        std::rethrow_exception(job->failure);
    return std::move(job->pieces);
}

// Adds a piece that starts after `lines` line feeds of the whole text.
void append(Document &document, Document &&piece, int lines)
{
    document.piecesGivenUp += piece.piecesGivenUp;
    const int offset = int(document.blocks.size());
    for (Heading &heading : piece.headings) {
        heading.blockIndex += offset;
        heading.line += lines;
        document.headings.push_back(std::move(heading));
    }
    for (Footnote &footnote : piece.footnotes) {
        footnote.block += offset;
        for (int &citation : footnote.citations)
            citation += offset;
        document.footnotes.push_back(std::move(footnote));
    }
    document.blocks.insert(document.blocks.end(), std::make_move_iterator(piece.blocks.begin()),
                           std::make_move_iterator(piece.blocks.end()));
    document.shapes.insert(document.shapes.end(), piece.shapes.begin(), piece.shapes.end());
}

} // namespace

namespace {

Document parseText(QByteArray text, qsizetype pieceBytes, int preludeScale, std::stop_token stop,
                   const ParseBudget &budget)
{
    if (QByteArray bounded = boundInput(text); !bounded.isNull())
        text = std::move(bounded);

    Cuts cuts = PieceCutter::cut(text, qMax<qsizetype>(1, pieceBytes), preludeScale);
    if (!cuts.prelude.isEmpty()) {
        const Document alone = parsePiece({}, cuts.prelude, false).document;
        if (!alone.blocks.empty() || !alone.headings.empty())
            cuts = Cuts();
    }
    const std::vector<qsizetype> &starts = cuts.starts;
    std::vector<Piece> pieces = parsePieces(text, starts, cuts.prelude, false, stop, budget);
    if (stop.stop_requested())
        return {};
    Document document;
    std::size_t blocks = 0;
    for (const Piece &piece : pieces)
        blocks += piece.document.blocks.size();
    document.blocks.reserve(blocks);
    const auto boundary = [&](std::size_t piece) {
        return piece < starts.size() ? starts[piece] : text.size();
    };
    // Line feeds before each piece, counted as the pieces are added.
    int lines = 0;
    qsizetype counted = 0;
    const auto linesBefore = [&](qsizetype start) {
        lines += int(std::count(text.data() + counted, text.data() + start, '\n'));
        counted = start;
        return lines;
    };
    for (std::size_t i = 0; i < pieces.size();) {
        if (!pieces[i].endsOpen) {
            append(document, std::move(pieces[i].document), linesBefore(starts[i]));
            ++i;
            continue;
        }
        // The cut after this piece fell inside a block left open: the piece is parsed again with
        // the next one, and if that cut fails too, with all the rest.
        const bool more = i + 2 < pieces.size();
        Piece merged = std::move(parsePieces(text.mid(starts[i], boundary(i + 2) - starts[i]), {0},
                                             cuts.prelude, more, stop, budget)
                                     .at(0));
        std::size_t next = i + 2;
        if (merged.endsOpen) {
            merged = std::move(
                parsePieces(text.mid(starts[i]), {0}, cuts.prelude, false, stop, budget).at(0));
            next = pieces.size();
        }
        if (stop.stop_requested())
            return {};
        append(document, std::move(merged.document), linesBefore(starts[i]));
        i = next;
    }
    return document;
}

} // namespace

int pieceCount(QByteArrayView utf8, qsizetype pieceBytes)
{
    QByteArray text = boundInput(utf8);
    if (text.isNull())
        text = utf8.toByteArray();
    Cuts cuts = PieceCutter::cut(text, qMax<qsizetype>(1, pieceBytes), 0);
    if (!cuts.prelude.isEmpty() && !parsePiece({}, cuts.prelude, false).document.blocks.empty())
        return 1;
    return int(cuts.starts.size());
}

Document parse(QByteArrayView utf8, qsizetype pieceBytes, std::stop_token stop,
               const ParseBudget &budget)
{
    return parseText(utf8.toByteArray(), pieceBytes, 0, std::move(stop), budget);
}

Document parse(QStringView text, std::stop_token stop)
{
    // Every piece is read after the prelude of definitions: pieces are made larger than it by
    // far, so that it costs little.
    return parseText(text.toUtf8(), defaultPieceBytes, 8, std::move(stop), ParseBudget());
}

} // namespace markdown
