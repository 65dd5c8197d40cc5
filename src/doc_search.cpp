// SPDX-License-Identifier: MIT
#include "doc_search.h"

#include <QChar>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// "\s" of JavaScript regular expressions, the dialect the heading and fence rules are written in.
bool isPatternSpace(char16_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Unicode White_Space plus the byte-order mark: what trimming the query removes. It differs
// from the pattern class only by U+0085.
bool isTrimmedSpace(QChar c)
{
    return c.unicode() == 0x85 || isPatternSpace(c.unicode());
}

const char16_t *findChar(const char16_t *from, const char16_t *end, char16_t c)
{
    const qsizetype at = QStringView(from, end).indexOf(QChar(c));
    return at < 0 ? end : from + at;
}

enum class LineKind { Plain, Heading, Fence };

// Tests the line [p, end) against ^\s{0,3}(`{3,}|~{3,}) and ^\s{0,3}#{1,6}\s. Neither pattern
// can backtrack into the indent, because "#", "`" and "~" are not spaces.
LineKind classifyLine(const char16_t *p, const char16_t *end, char16_t *fenceChar)
{
    const char16_t *q = p;
    while (q != end && q - p <= 3 && isPatternSpace(*q))
        ++q;
    if (q - p > 3 || q == end)
        return LineKind::Plain;
    const char16_t c = *q;
    if (c != u'#' && c != u'`' && c != u'~')
        return LineKind::Plain;
    const char16_t *r = q;
    while (r != end && *r == c)
        ++r;
    const auto run = r - q;
    if (c == u'#')
        return run <= 6 && r != end && isPatternSpace(*r) ? LineKind::Heading : LineKind::Plain;
    if (run < 3)
        return LineKind::Plain;
    *fenceChar = c;
    return LineKind::Fence;
}

constexpr char16_t asciiLower(char16_t c)
{
    return char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
}

// Lower-cases the code point at p, as QString::toLower does for well-formed text, into out and
// moves p past it. Returns the number of units written: two for a surrogate pair and for U+0130,
// the one character whose lower-case form is longer ("i" and a combining dot above).
int lowerCodePoint(const char16_t *&p, const char16_t *end, char16_t out[2])
{
    char32_t c = *p++;
    if (c < 0x80) {
        out[0] = asciiLower(char16_t(c));
        return 1;
    }
    if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p))
        c = QChar::surrogateToUcs4(char16_t(c), *p++);
    if (c == 0x130) {
        out[0] = u'i';
        out[1] = u'\u0307';
        return 2;
    }
    c = QChar::toLower(c);
    if (!QChar::requiresSurrogates(c)) {
        out[0] = char16_t(c);
        return 1;
    }
    out[0] = QChar::highSurrogate(c);
    out[1] = QChar::lowSurrogate(c);
    return 2;
}

std::u16string lowered(QStringView s)
{
    std::u16string out;
    out.reserve(size_t(s.size()));
    const char16_t *p = s.utf16();
    const char16_t *const end = p + s.size();
    char16_t units[2];
    while (p != end)
        out.append(units, size_t(lowerCodePoint(p, end, units)));
    return out;
}

// Whether the lower-cased text from p starts with needle, leaving out the first `skip` units of
// the first code point's lower-case form.
bool lowerStartsWith(const char16_t *p, const char16_t *end, std::u16string_view needle, int skip)
{
    char16_t units[2];
    auto n = needle.begin();
    while (n != needle.end()) {
        if (p == end)
            return false;
        if (*p < 0x80 && skip == 0) {
            if (asciiLower(*p++) != *n++)
                return false;
            continue;
        }
        const int count = lowerCodePoint(p, end, units);
        for (int i = skip; i < count && n != needle.end(); ++i)
            if (units[i] != *n++)
                return false;
        skip = 0;
    }
    return true;
}

// The characters other than c whose lower-case form starts with c: at most two (K and the
// Kelvin sign for "k", I and U+0130 for "i", ...). Characters outside the basic plane keep
// their leading surrogate when lower-cased, so they never add to the list.
QVarLengthArray<char16_t, 2> upperForms(char16_t c)
{
    static const auto table = [] {
        std::vector<std::pair<char16_t, char16_t>> pairs; // (lower-case start, character)
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const char16_t unit = char16_t(u);
            const char16_t *p = &unit;
            char16_t units[2];
            lowerCodePoint(p, p + 1, units);
            if (units[0] != unit)
                pairs.emplace_back(units[0], unit);
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    QVarLengthArray<char16_t, 2> result;
    for (auto it = std::lower_bound(table.begin(), table.end(), std::pair(c, char16_t(0)));
         it != table.end() && it->first == c; ++it)
        result.append(it->second);
    return result;
}

// Finds the places where a match of a needle can start, without lower-casing the text: a
// character whose lower-case form starts with the needle's first unit and, where that form is
// a single unit, followed by one whose form starts with the second unit.
class StartScanner {
public:
    explicit StartScanner(std::u16string_view needle)
    {
        fill(m_first, needle[0]);
        m_pairs = needle.size() >= 2 && !QChar::isSurrogate(needle[0]);
        for (const char16_t c : m_first) {
            const char16_t *p = &c;
            char16_t units[2];
            if (lowerCodePoint(p, p + 1, units) != 1)
                m_pairs = false;
        }
        if (m_pairs)
            fill(m_second, needle[1]);
        else
            std::fill(std::begin(m_second), std::end(m_second), u'\0');
    }

    // The first candidate in [p, end), or end.
    const char16_t *next(const char16_t *p, const char16_t *end) const
    {
#if defined(__SSE2__) || defined(_M_X64)
        // The second set is compared one unit further on, so keep a unit in hand.
        for (; end - p > 8; p += 8) {
            __m128i hits = matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), m_first);
            if (m_pairs)
                hits = _mm_and_si128(
                    hits,
                    matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1)), m_second));
            if (const int mask = _mm_movemask_epi8(hits))
                return p + std::countr_zero(unsigned(mask)) / 2;
        }
#endif
        for (; p != end; ++p) {
            if (contains(m_first, p[0]) && (!m_pairs || (p + 1 != end && contains(m_second, p[1]))))
                return p;
        }
        return end;
    }

private:
    // The units whose lower-case form starts with c: c itself and at most two others. Unused
    // places repeat c.
    static void fill(char16_t (&set)[3], char16_t c)
    {
        std::fill(std::begin(set), std::end(set), c);
        const auto others = upperForms(c);
        Q_ASSERT(others.size() <= 2);
        std::copy(others.begin(), others.end(), set + 1);
    }

    static bool contains(const char16_t (&set)[3], char16_t c)
    {
        return c == set[0] || c == set[1] || c == set[2];
    }

#if defined(__SSE2__) || defined(_M_X64)
    static __m128i matches(__m128i v, const char16_t (&set)[3])
    {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(set[0]))),
                                         _mm_cmpeq_epi16(v, _mm_set1_epi16(short(set[1])))),
                            _mm_cmpeq_epi16(v, _mm_set1_epi16(short(set[2]))));
    }
#endif

    char16_t m_first[3];
    char16_t m_second[3];
    bool m_pairs;
};

// Turns match positions into line numbers, one per line.
class LineCollector {
public:
    explicit LineCollector(const char16_t *begin, const char16_t *end)
        : m_counted(begin), m_end(end)
    {
    }

    // Records the line holding pos and returns where the search goes on: the next line.
    const char16_t *hitAt(const char16_t *pos)
    {
        m_line += int(std::count(m_counted, pos, u'\n'));
        m_lines.append(m_line);
        const char16_t *lineEnd = findChar(pos, m_end, u'\n');
        if (lineEnd == m_end)
            return m_end;
        ++m_line;
        m_counted = lineEnd + 1;
        return m_counted;
    }

    QList<int> lines() const { return m_lines; }

private:
    const char16_t *m_counted; // m_line is the number of the line that starts here
    const char16_t *m_end;
    int m_line = 0;
    QList<int> m_lines;
};

// Numbers of the lines of text whose lower-case form contains needle, a lower-cased, non-empty
// text without line feeds. Nothing is lower-cased ahead: a scan finds the characters that can
// begin a match, and only there is the text lower-cased, as far as the needle reaches.
QList<int> matchingLines(QStringView text, std::u16string_view needle)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    LineCollector collector(p, end);
    const char16_t first = needle.front();

    if (QChar::isLowSurrogate(first) || first == u'\u0307') {
        // The needle may begin inside a character's two-unit lower-case form: try every
        // character and both of its units.
        while (p != end) {
            const char16_t *next = p;
            char16_t units[2];
            const int count = lowerCodePoint(next, end, units);
            if (lowerStartsWith(p, end, needle, 0) ||
                (count == 2 && lowerStartsWith(p, end, needle, 1)))
                p = collector.hitAt(p);
            else
                p = next;
        }
        return collector.lines();
    }

    const StartScanner scanner(needle);
    while ((p = scanner.next(p, end)) != end) {
        if (lowerStartsWith(p, end, needle, 0))
            p = collector.hitAt(p);
        else
            ++p;
    }
    return collector.lines();
}

} // namespace

QList<int> headingLineNumbers(QStringView text)
{
    QList<int> result;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    char16_t openFence = 0;
    for (int line = 0;; ++line) {
        const char16_t *lineEnd = findChar(p, end, u'\n');
        char16_t fenceChar = 0;
        switch (classifyLine(p, lineEnd, &fenceChar)) {
        case LineKind::Fence:
            // Only the fence character counts, not the run's length or an info string.
            if (openFence == 0)
                openFence = fenceChar;
            else if (openFence == fenceChar)
                openFence = 0;
            break;
        case LineKind::Heading:
            if (openFence == 0)
                result.append(line);
            break;
        case LineKind::Plain:
            break;
        }
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
    }
    return result;
}

QList<SearchHit> findHits(QStringView text, QStringView query)
{
    if (std::all_of(query.begin(), query.end(), isTrimmedSpace))
        return {};

    const std::u16string needle = lowered(query);
    if (needle.find(u'\n') != std::u16string::npos)
        return {}; // no line holds a line feed

    const QList<int> lines = matchingLines(text, needle);
    if (lines.isEmpty())
        return {};
    const QList<int> headings = headingLineNumbers(text);
    QList<SearchHit> hits;
    hits.reserve(lines.size());
    for (const int line : lines) {
        const auto after = std::upper_bound(headings.begin(), headings.end(), line);
        hits.append(SearchHit{int(after - headings.begin()) - 1});
    }
    return hits;
}
