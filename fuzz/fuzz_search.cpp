// SPDX-License-Identifier: MIT
// findHits on arbitrary text and query; small inputs are checked against a plain line-by-line
// search.
#include "doc_search.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

bool blankQuery(const QString &query)
{
    for (QChar c : query) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

} // namespace

// The query comes first, up to the first NUL byte; the text is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(bytes, 0, size);
    const std::size_t split = nul ? std::size_t(static_cast<const char *>(nul) - bytes) : 0;
    const QString query = QString::fromUtf8(bytes, qsizetype(split));
    const std::size_t textStart = nul ? split + 1 : 0;
    const QString text = QString::fromUtf8(bytes + textStart, qsizetype(size - textStart));

    const QList<SearchHit> hits = findHits(text, query);

    const qsizetype lineCount = text.count(QLatin1Char('\n')) + 1;
    check(hits.size() <= lineCount);
    for (qsizetype i = 0; i < hits.size(); ++i)
        check(hits[i].line >= 0 && hits[i].line < lineCount &&
              (i == 0 || hits[i - 1].line < hits[i].line));

    if (text.size() > 4096)
        return 0;

    // The slow way: lower-case every line and look for the lower-cased query.
    QList<SearchHit> expected;
    if (!blankQuery(query)) {
        const QString needle = query.toLower();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (lines[line].toLower().contains(needle))
                expected.append(SearchHit{int(line)});
        }
    }
    check(hits == expected);
    return 0;
}
