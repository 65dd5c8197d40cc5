// SPDX-License-Identifier: MIT
#include "block_shape.h"

#include <array>

namespace markdown {
namespace {

constexpr float bodyLine = 24;     // 16 px text at a line height of 1.5
constexpr float codeLine = 19;     // 16 px monospace
constexpr float tableRow = 30;     // one line of a cell and its padding
constexpr float imageHeight = 120; // unknown until it loads
constexpr float nestedSpacing = 8; // between the blocks of a container
constexpr float topLevelSpacing = 16;
constexpr std::array<float, 6> headingSizes = {32, 24, 20, 16, 16, 16};

// Characters a run of rich text shows: tags left out, an entity one character, UTF-8 counted by
// code points.
float visibleCharacters(const QByteArray &html)
{
    qsizetype count = 0;
    bool tag = false;
    bool entity = false;
    for (const char c : html) {
        if (tag) {
            tag = c != '>';
        } else if (c == '<') {
            tag = true;
        } else if (entity) {
            entity = c != ';';
        } else if (c == '&') {
            entity = true;
            ++count;
        } else if ((uchar(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return float(count);
}

void addInline(const Inline &content, float scale, BlockShape &shape)
{
    for (const Segment &segment : content) {
        if (segment.kind == Segment::Kind::Image)
            shape.fixedHeight += imageHeight;
        else
            shape.textLength += visibleCharacters(segment.html) * scale;
    }
}

float lineCount(const QString &text)
{
    return float(text.count(QLatin1Char('\n')) + 1);
}

void addBlock(const Node &node, BlockShape &shape);

void addChildren(const Node &node, BlockShape &shape)
{
    for (const Node &child : node.children) {
        addBlock(child, shape);
        shape.fixedHeight += nestedSpacing;
    }
}

void addBlock(const Node &node, BlockShape &shape)
{
    switch (node.kind) {
    case Node::Kind::Paragraph:
        addInline(node.content, 1, shape);
        shape.fixedHeight += bodyLine / 2; // the last line is half full on average
        break;
    case Node::Kind::Heading: {
        const float size = headingSizes[std::size_t(qBound(1, node.level, 6) - 1)];
        const float scale = (size / 16) * (size / 16);
        addInline(node.content, scale, shape);
        shape.fixedHeight += 12 + (node.level <= 3 ? 4 : 0) + size * 1.25f / 2;
        break;
    }
    case Node::Kind::Code:
        shape.fixedHeight += lineCount(node.text) * codeLine + 32;
        break;
    case Node::Kind::Html:
        shape.textLength += float(node.text.size());
        shape.fixedHeight += lineCount(node.text) * bodyLine / 2;
        break;
    case Node::Kind::Table:
        shape.fixedHeight += float(node.rows.size()) * tableRow + 12;
        break;
    case Node::Kind::ThematicBreak:
        shape.fixedHeight += 2;
        break;
    case Node::Kind::List:
        for (const Node &item : node.children) {
            addChildren(item, shape);
            shape.fixedHeight += 4 - (node.tight ? nestedSpacing : 0);
        }
        break;
    case Node::Kind::ListItem:
    case Node::Kind::Quote:
    case Node::Kind::FootnoteDefinition:
        addChildren(node, shape);
        shape.fixedHeight += 4;
        break;
    }
}

} // namespace

BlockShape shapeOf(const Node &block)
{
    BlockShape shape;
    addBlock(block, shape);
    shape.fixedHeight += topLevelSpacing;
    return shape;
}

} // namespace markdown
