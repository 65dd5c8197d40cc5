// SPDX-License-Identifier: MIT
// Highlights a generated 10,000-line code block in several languages and prints lines per
// second, for plain tokens and for the rich text that the view shows.

#include "highlighter.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <limits>

using namespace Qt::StringLiterals;
using markdown::Highlighter;

namespace {

// This is both the length of the block and the numerator of the printed rates, so changing it
// keeps the figures right.
constexpr int lineCount = 10000;
constexpr int rounds = 5;

// Cycles a handful of typical lines of a language up to the block size.
QStringList block(const QStringList &sample)
{
    // The sample must not be empty, since the index is taken modulo its size. With the six C++
    // lines, i = 7 picks sample[1] and yields "class Box7", so repeated lines still differ by
    // their number.
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i) {
        const QString &line = sample[i % sample.size()];
        // QString::arg prints a warning when the string has no place marker, so lines without %1
        // are appended as they are.
        lines.append(line.contains(u"%1") ? line.arg(i) : line);
    }
    return lines;
}

// Returns the fastest of the rounds, not their mean: interruptions by other work only add time, so
// the minimum lies closest to the cost of the code itself.
template <typename Run> double bestSeconds(Run run)
{
    // Starts at the largest double so that the first round replaces it.
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main()
{
    // Each entry pairs the name given to grammarFor with the lines that block() repeats; a new
    // entry needs at least one line.
    const std::pair<QString, QStringList> samples[] = {
        {u"cpp"_s,
         {u"#include <vector> // %1"_s, u"template <typename T> class Box%1 : public Base {"_s,
          u"    static constexpr int value = 0x%1 + 1'000; /* note */"_s,
          u"    std::string name = \"item %1\\n\"; // trailing comment"_s,
          u"    if (count > %1 && ptr != nullptr) { return compute(count, 3.14f); }"_s, u"};"_s}},
        {u"python"_s,
         {u"@decorator(%1)"_s, u"def handler_%1(self, request: str = 'x') -> None:"_s,
          u"    \"\"\"Docstring for %1.\"\"\""_s,
          u"    value = f\"{request}\" + rb'\\x00' if self.ready else None  # note"_s,
          u"    for i in range(%1): print(len(items), isinstance(i, int))"_s}},
        {u"javascript"_s,
         {u"import { thing } from './module%1.js';"_s,
          u"export async function load%1(url, options = {}) {"_s,
          u"  const re = /ab+c%1/gi; let half = total / 2 / count;"_s,
          u"  return fetch(`${url}?id=%1`).then((r) => r.json()); // request"_s, u"}"_s}},
        {u"rust"_s,
         {u"#[derive(Debug, Clone)]"_s, u"pub struct Item%1<'a> { name: &'a str, id: u64 }"_s,
          u"fn main() { println!(\"{} {}\", %1, Some('x').is_some()); }"_s,
          u"let v: Vec<String> = items.iter().map(|x| x.to_string()).collect(); // %1"_s}},
        {u"bash"_s,
         {u"#!/bin/bash"_s, u"if [ -n \"$HOME\" ]; then echo \"${USER}\" %1; fi # check"_s,
          u"for f in *.txt; do cp \"$f\" /tmp/backup-%1/; done"_s,
          u"export PATH=\"$PATH:/opt/bin\"  # %1"_s}},
        {u"html"_s,
         {u"<div class=\"row-%1\" id='main'>"_s,
          u"  <a href=\"https://example.com/%1\">Tom &amp; Jerry</a> <!-- note -->"_s,
          u"</div>"_s}},
        {u"css"_s,
         {u"nav > a.active:hover, #main-%1 {"_s, u"  color: #fff !important;"_s,
          u"  margin: %1px auto; width: calc(50% - 2px);"_s, u"}"_s}},
        {u"yaml"_s,
         {u"- name: build-%1  # step"_s, u"  run: make all && echo \"done\""_s,
          u"  enabled: true"_s}},
        {u""_s,
         {u"Plain text line %1 with \"quotes\" and http://example.com # note"_s,
          u"another line, it's %1 words"_s}},
    };

    QTextStream out(stdout);
    out << "language     tokens (lines/s)   rich text (lines/s)\n";
    for (const auto &[language, sample] : samples) {
        // The lines and the grammar are made once, before either clock starts, so neither is part
        // of the figures.
        const QStringList lines = block(sample);
        const auto *grammar = Highlighter::grammarFor(language);
        // Both measurements add their result sizes here. Sizes are not negative, so the test at
        // the end of the loop prints nothing.
        qsizetype sink = 0;
        const double tokenSeconds = bestSeconds([&] {
            for (const QString &line : lines)
                sink += Highlighter::highlightLine(line, grammar).size();
        });
        const double richSeconds = bestSeconds([&] {
            for (const QString &line : lines)
                sink += Highlighter::lineToRichText(line, grammar).size();
        });
        // A QTextStream field width stays in force for every later item, so it goes back to 0
        // before the separator and the newline, which would otherwise be padded. The rates divide
        // by a double and are then cut to whole numbers: 10,000 lines in 0.02 s print as 500000.
        out << qSetFieldWidth(12) << Qt::left << (language.isEmpty() ? u"(default)"_s : language)
            << qSetFieldWidth(0) << " " << qSetFieldWidth(18) << Qt::right
            << qint64(lineCount / tokenSeconds) << qSetFieldWidth(22)
            << qint64(lineCount / richSeconds) << qSetFieldWidth(0) << "\n";
        if (sink < 0) // keeps the work from being optimised away
            out << sink;
    }
    return 0;
}
