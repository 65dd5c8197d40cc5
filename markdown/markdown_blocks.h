// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <stop_token>
#include <vector>

// The compact form of a parsed Markdown document: one Block per top-level block, in document
// order, plus every heading. The cmark-gfm tree lives only while parseMarkdown() runs.
// Immutable once made, so it can be built on a worker thread and handed over whole.

namespace markdown {

// What an image segment carries.
struct ImageSource {
    QString source; // the "src" attribute, "" when there is none
    QString alt;    // the alternative text (plain)
    QString title;  // the "title" attribute, when the Markdown has one
    QString href;   // the link target when the image is a link's content, else ""

    bool operator==(const ImageSource &) const = default;
};

// A run of inline content. Text runs carry Qt rich text (escaped, with <b>, <i>, <s>, <code>,
// <a href>, <br>, <sup>) as UTF-8, half the size of a QString for most text; the view converts a
// run when it shows it. An image stands on its own so the view can build it as an item.
struct Segment {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    QByteArray html;                          // Text: rich text, UTF-8
    std::shared_ptr<const ImageSource> image; // Image

    bool operator==(const Segment &other) const
    {
        return kind == other.kind && html == other.html &&
               (image == other.image || (image && other.image && *image == *other.image));
    }
};
using Inline = std::vector<Segment>;

struct Node {
    enum class Kind {
        Paragraph,         // content
        Heading,           // level, content
        List,              // ordered, start, tight, children = ListItem
        ListItem,          // task (0 none, 1 open, 2 done), children = blocks
        Quote,             // children = blocks
        Code,              // language, text
        Table,             // alignments, rows (row 0 is the header)
        ThematicBreak,     //
        Html,              // text: the raw HTML, shown literally
        FootnoteDefinition // start: its number, text: its label, children = blocks
    };
    enum class Align { None, Left, Center, Right };

    Kind kind = Kind::Paragraph;
    int level = 0;
    bool ordered = false;
    int start = 1;
    bool tight = true;
    int task = 0;
    QString language; // Code: the first word of the info string
    QString text;     // Code: the code; Html: the raw HTML; FootnoteDefinition: the label
    Inline content;   // Paragraph, Heading
    std::vector<Align> alignments;         // Table: one per column
    std::vector<std::vector<Inline>> rows; // Table: cells, every row as wide as the header
    std::vector<Node> children;

    bool operator==(const Node &) const = default;
};

struct Heading {
    int level = 1;      // 1..6
    QString html;       // inline content as rich text (formatting kept)
    QString plainText;  // its text as a page shows it, images left out: what its anchor is made of
    int blockIndex = 0; // index of the top-level block that holds it
    int line = 0;       // the source line it starts on, lines cut at "\n" and counted from 0

    bool operator==(const Heading &) const = default;
};

// A footnote that is cited: its definition is a top-level block at the end of the document.
struct Footnote {
    QString label;
    int block = 0;              // its FootnoteDefinition block
    std::vector<int> citations; // the top-level blocks that cite it, in document order

    bool operator==(const Footnote &) const = default;
};

// What the height of a top-level block depends on, so that the view can estimate the blocks it
// has not laid out: a part the column's width does not change, and the text that wraps.
struct BlockShape {
    float fixedHeight = 0; // pixels
    float textLength = 0;  // characters of body text; larger type counts by its area

    bool operator==(const BlockShape &) const = default;
};

struct Document {
    std::vector<Node> blocks;        // top-level blocks
    std::vector<BlockShape> shapes;  // one per block
    std::vector<Heading> headings;   // every heading, wherever it stands, in document order
    std::vector<Footnote> footnotes; // by number - 1
    // Pieces of the text whose parse ran past its ParseBudget and that are shown as plain text.
    int piecesGivenUp = 0;

    bool operator==(const Document &) const = default;
};

// Block quotes and lists nested deeper than this are shown as a plain-text paragraph.
inline constexpr int maxContainerDepth = 16;
// Rows of a table beyond this many cells are left out, with a last row saying how many.
inline constexpr int maxTableCells = 10000;

// Large texts are cut into pieces of about this size that parse on several threads at once.
inline constexpr qsizetype defaultPieceBytes = 256 * 1024;

// How much processor time cmark-gfm may spend on one piece of text before the piece is shown as
// plain text instead. The input bounds keep ordinary and known hostile texts far below it; this
// catches the shapes nobody has thought of yet.
struct ParseBudget {
    bool limited = true;
    double baseMs = 300;
    double msPerMb = 600;

    static ParseBudget unlimited() { return {false, 0, 0}; }
};

// Parses GitHub-flavoured Markdown (tables, strikethrough, autolinks, task lists, footnotes).
// Never fails: what is not Markdown is text. Safe to call from any thread. The result is the same
// whatever the piece size; tests pass small ones. (The text overload makes its pieces larger
// when a prelude of link reference definitions comes with each.)
// Once `stop` is requested, the parse returns at once with an empty document: the caller no
// longer wants the result.
Document parse(QByteArrayView utf8, qsizetype pieceBytes = defaultPieceBytes,
               std::stop_token stop = {}, const ParseBudget &budget = {});
Document parse(QStringView text, std::stop_token stop = {});

// How many pieces parse() reads the text in, with pieces of about pieceBytes.
int pieceCount(QByteArrayView utf8, qsizetype pieceBytes = defaultPieceBytes);

} // namespace markdown
