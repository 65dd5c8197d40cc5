// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The compact form of a parsed Markdown document: one Block per top-level block, in document
// order, plus every heading. The cmark-gfm tree lives only while parseMarkdown() runs.
// Immutable once made, so it can be built on a worker thread and handed over whole.

namespace markdown {

// A run of inline content. Text runs carry Qt rich text (escaped, with <b>, <i>, <s>, <code>,
// <a href>, <br>, <sup>); an image stands on its own so the view can build it as an item.
struct Segment {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    QString html;   // Text: rich text
    QString source; // Image: the "src" attribute, "" when there is none
    QString alt;    // Image: the alternative text (plain)
    QString title;  // Image: the "title" attribute, when the Markdown has one
    QString href;   // Image: the link target when the image is a link's content, else ""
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
        Footnotes,         // children = FootnoteDefinition
        FootnoteDefinition // label, children = blocks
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
};

struct Heading {
    int level = 1;      // 1..6
    QString html;       // inline content as rich text (formatting kept)
    QString plainText;  // inline content as plain text
    int blockIndex = 0; // index of the top-level block that holds it
};

struct Document {
    std::vector<Node> blocks;      // top-level blocks
    std::vector<Heading> headings; // every heading, wherever it stands, in document order
};

// Block quotes and lists nested deeper than this are shown as a plain-text paragraph.
inline constexpr int maxContainerDepth = 16;
// Rows of a table beyond this many cells are left out, with a last row saying how many.
inline constexpr int maxTableCells = 10000;

// Parses GitHub-flavoured Markdown (tables, strikethrough, autolinks, task lists, footnotes).
// Never fails: what is not Markdown is text. Safe to call from any thread.
Document parse(QStringView text);

} // namespace markdown
