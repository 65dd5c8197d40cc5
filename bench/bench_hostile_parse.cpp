// SPDX-License-Identifier: MIT
// Parse and convert times of inputs on which cmark-gfm is slow, off the UI thread as the viewer
// runs them. Prints one line per input.
#include "block_model.h"
#include "markdown_blocks.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace {

QString repeated(const QString &piece, qsizetype bytes)
{
    QString out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

void measure(const char *name, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    const markdown::Document document = markdown::parse(text);
    const qint64 parsed = clock.elapsed();
    for (const markdown::Node &block : document.blocks)
        BlockModel::toVariant(block);
    std::printf("%-44s %8lld KB  parse %6lld ms  view data %6lld ms  %zu blocks\n", name,
                qlonglong(text.toUtf8().size() / 1024), qlonglong(parsed),
                qlonglong(clock.elapsed() - parsed), document.blocks.size());
}

} // namespace

int main()
{
    const QString mixed = QStringLiteral("*a* [b](c) **d** [e] _f_ ");
    measure("emphasis and links, 200 KB", repeated(mixed, 200 * 1024));
    measure("emphasis and links, 400 KB", repeated(mixed, 400 * 1024));
    measure("a 5 MB line of words", repeated(QStringLiteral("lorem ipsum dolor "), 5 << 20));
    measure("'>' x 100000 then 'a*'", QString(100000, QLatin1Char('>')) + QStringLiteral("a*"));
    measure("'![[]()' x 20000", repeated(QStringLiteral("![[]()"), 6 * 20000));
    measure("19 KB table, 2000 columns",
            repeated(QStringLiteral("|a"), 4000) + QStringLiteral("|\n") +
                repeated(QStringLiteral("|-"), 4000) + QStringLiteral("|\n") +
                repeated(QStringLiteral("a\n"), 11000));
    return 0;
}
