// SPDX-License-Identifier: MIT
#pragma once

// Synthetic Markdown for benchmarks: deterministic, varied, roughly like real documents.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace corpus_detail {

using namespace Qt::StringLiterals;

// Builds random but repeatable Markdown from a seed, block by block. Sentences are made of words
// from a fixed list, and block methods append sentences or words to the caller's string, ending
// with a blank line so that the next block starts cleanly. Every choice draws from one generator,
// so adding, removing or reordering a draw changes the text that follows it. makeCorpus() mixes
// the blocks by weight up to a size, while makeManyLines() takes only words and lays out its own
// lines.
class Writer {
public:
    explicit Writer(quint32 seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be positive, since a negative one would become a huge unsigned
    // bound.
    int below(int n) { return int(m_random.bounded(quint32(n))); }
    // chance(15) holds for the draws 0 to 14 out of 100, so 0 means never and 100 means always.
    bool chance(int percent) { return below(100) < percent; }

    QString word()
    {
        // Each entry must be non-empty, because sentence() writes to its first character, and free
        // of '|', which would split a table cell. Changing the number of entries changes what a
        // given seed produces.
        static const QStringList words = {
            u"the"_s,
            u"of"_s,
            u"and"_s,
            u"to"_s,
            u"in"_s,
            u"is"_s,
            u"that"_s,
            u"for"_s,
            u"with"_s,
            u"as"_s,
            u"document"_s,
            u"viewer"_s,
            u"heading"_s,
            u"section"_s,
            u"render"_s,
            u"parser"_s,
            u"table"_s,
            u"window"_s,
            u"scroll"_s,
            u"search"_s,
            u"value"_s,
            u"function"_s,
            u"return"_s,
            u"string"_s,
            u"option"_s,
            u"Markdown"_s,
            u"GitHub"_s,
            u"Windows"_s,
            u"Qt"_s,
            u"API"_s,
            u"performance"_s,
            u"memory"_s,
            u"layout"_s,
            u"block"_s,
            u"inline"_s,
            u"image"_s,
            u"link"_s,
            u"quote"_s,
            u"list"_s,
            u"item"_s,
            u"café"_s,
            u"naïve"_s,
            u"Straße"_s,
            u"élan"_s,
            u"über"_s,
            u"—"_s,
            u"“quoted”"_s,
            u"résumé"_s,
            u"Ärger"_s,
            u"Ωmega"_s,
            u"quickly"_s,
            u"between"_s,
            u"without"_s,
            u"although"_s,
            u"because"_s,
            u"configuration"_s,
            u"implementation"_s,
            u"behaviour"_s,
            u"navigation"_s,
            u"contents"_s,
        };
        return words.at(below(int(words.size())));
    }

    QString sentence()
    {
        // 6 to 23 words.
        const int n = 6 + below(18);
        QString s;
        for (int i = 0; i < n; ++i) {
            QString w = word();
            // The capital is set before any markup is added; afterwards the first character could
            // be an asterisk or a bracket.
            if (i == 0)
                w[0] = w[0].toUpper();
            if (i > 0)
                s += u' ';
            // One draw decides the markup, so about 4 words in 30 are bold, emphasised, code or a
            // link, and a word gets one kind at most.
            switch (below(30)) {
            case 0:
                s += u"**"_s + w + u"**"_s;
                break;
            case 1:
                s += u'*' + w + u'*';
                break;
            case 2:
                s += u'`' + w + u'`';
                break;
            case 3:
                s += u'[' + w + u"](https://example.com/"_s + w + u')';
                break;
            default:
                s += w;
            }
        }
        return s + (chance(10) ? u"?"_s : u"."_s);
    }

    void paragraph(QString &out)
    {
        const int n = 2 + below(8);
        for (int i = 0; i < n; ++i) {
            out += sentence();
            // Some writers wrap lines, others keep a paragraph on one line.
            out += chance(40) ? u'\n' : u' ';
        }
        // The last sentence has already added a space or a newline, so these two newlines leave at
        // least one blank line.
        out += u"\n\n"_s;
    }

    void heading(QString &out)
    {
        // The draw of 0 to 9 is capped at 5: levels 1 to 5 come up once in ten each, and level 6
        // takes the other half.
        const int level = 1 + std::min(below(10), 5);
        out += QString(level, u'#') + u' ' + sentence() + u"\n\n"_s;
    }

    void list(QString &out)
    {
        const bool ordered = chance(30);
        const int n = 2 + below(8);
        for (int i = 0; i < n; ++i) {
            // The first item stays at the margin: at depth 2 its four spaces, after a blank line,
            // would make it indented code. Later depths are drawn independently, so an item can
            // jump from depth 0 to 2.
            const int depth = i == 0 ? 0 : below(3);
            out += QString(depth * 2, u' ');
            // The number follows the item's place in the whole list, whatever its depth.
            out += ordered ? QString::number(i + 1) + u". "_s : u"- "_s;
            if (chance(15))
                out += chance(50) ? u"[ ] "_s : u"[x] "_s;
            out += sentence() + u'\n';
        }
        out += u'\n';
    }

    void table(QString &out)
    {
        const int columns = 2 + below(4);
        const int rows = 2 + below(10);
        // Row -1 is the header, so `rows` counts body rows only. The delimiter row written after
        // it needs as many cells as the header for the table to be recognised.
        for (int r = -1; r < rows; ++r) {
            out += u'|';
            for (int c = 0; c < columns; ++c) {
                if (r == -1)
                    out += u' ' + word() + u" |"_s;
                else
                    out += u' ' + word() + u' ' + word() + u" |"_s;
            }
            out += u'\n';
            if (r == -1) {
                out += u'|';
                for (int c = 0; c < columns; ++c)
                    out += u" --- |"_s;
                out += u'\n';
            }
        }
        out += u'\n';
    }

    void code(QString &out)
    {
        static const QStringList languages = {u"cpp"_s, u"python"_s, u"json"_s, u""_s, u"bash"_s};
        // The same fence opens and closes the block, as a run of backticks cannot be closed by
        // tildes. No line generated in between contains either fence.
        const QString fence = chance(80) ? u"```"_s : u"~~~"_s;
        out += fence + languages.at(below(int(languages.size()))) + u'\n';
        const int n = 3 + below(20);
        for (int i = 0; i < n; ++i) {
            out += QString(4 * below(3), u' ');
            // The kind of line is drawn without regard to the language named on the fence, so a
            // highlighter also meets code that does not fit its language.
            switch (below(5)) {
            case 0:
                out += u"# comment about the "_s + word() + u'\n';
                break;
            case 1:
                out += u"return "_s + word() + u"("_s + word() + u");\n"_s;
                break;
            case 2:
                out += u"const auto "_s + word() + u" = \""_s + word() + u"\";\n"_s;
                break;
            case 3:
                out += u"if ("_s + word() + u" > 42) {\n"_s;
                break;
            default:
                out += u"}\n"_s;
            }
        }
        out += fence + u"\n\n"_s;
    }

    void other(QString &out)
    {
        switch (below(3)) {
        case 0:
            out += u"> "_s + sentence() + u"\n> "_s + sentence() + u"\n\n"_s;
            break;
        case 1:
            out +=
                u"!["_s + word() + u"](images/"_s + word() + u".png \""_s + word() + u"\")\n\n"_s;
            break;
        default:
            // Directly under paragraph text this would turn the text into a setext heading; the
            // blank line that ends each block keeps it a thematic break.
            out += u"---\n\n"_s;
        }
    }

private:
    QRandomGenerator m_random;
};

} // namespace corpus_detail

// At least `bytes` characters (so slightly more UTF-8 bytes) of mixed Markdown: headings of all
// levels, paragraphs, nested lists, tables, fenced code, quotes, links and images, with some
// non-ASCII words.
inline QString makeCorpus(qsizetype bytes)
{
    // The fixed seed gives each run the same text, so timings can be compared between runs.
    corpus_detail::Writer w(20240611);
    QString out;
    // The spare room is for the last block, which may run past `bytes`.
    out.reserve(bytes + 4096);
    // The size is checked between blocks only, so the text ends with a complete block; a size of 0
    // gives an empty string.
    while (out.size() < bytes) {
        // Out of 100 picks, about 10 are headings, 45 paragraphs, 17 lists, 8 tables, 12 code
        // blocks and 8 the rest.
        const int pick = w.below(100);
        if (pick < 10)
            w.heading(out);
        else if (pick < 55)
            w.paragraph(out);
        else if (pick < 72)
            w.list(out);
        else if (pick < 80)
            w.table(out);
        else if (pick < 92)
            w.code(out);
        else
            w.other(out);
    }
    return out;
}

// `lines` short lines: list items and paragraph lines with a heading every fifty lines.
inline QString makeManyLines(int lines)
{
    using namespace Qt::StringLiterals;
    corpus_detail::Writer w(7);
    QString out;
    for (int i = 0; i < lines; ++i) {
        // Tested first, so a line that is a multiple of both 50 and 3, such as 150, becomes a
        // heading. Each branch adds exactly one newline, which keeps the line count equal to
        // `lines`.
        if (i % 50 == 0)
            out += u"## Part "_s + QString::number(i / 50) + u'\n';
        else if (i % 3 == 0)
            out += u"- "_s + w.word() + u' ' + w.word() + u'\n';
        else
            out += w.word() + u' ' + w.word() + u' ' + w.word() + u'\n';
    }
    return out;
}
