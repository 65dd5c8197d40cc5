// SPDX-License-Identifier: MIT
#include "doc_search.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reduces the hits to their heading indexes, so one comparison covers how many there are, their
// order and the section of each. A hit above the first heading has -1.
QList<int> headingIndexes(const QList<SearchHit> &hits)
{
    QList<int> result;
    for (const SearchHit &hit : hits)
        result.append(hit.headingIndex);
    return result;
}

// The plain reading of the rules: lower-case each whole line with Qt, look for the lower-cased
// query, walk the heading list from the start.
QList<int> naiveHeadingIndexes(const QString &text, const QString &query)
{
    // A blank query finds nothing. The byte-order mark is removed separately because trimmed()
    // doesn't count it as white space.
    if (query.trimmed().remove(QChar(0xFEFF)).isEmpty())
        return {};
    // Taken from the function that headingLines() tests, so the comparison with findHits checks
    // the matching and the section, not how headings are recognised.
    const QList<int> headings = headingLineNumbers(text);
    // Made from the untrimmed query, so spaces at its ends have to match too.
    const QString needle = query.toLower();
    // Splits at line feeds only. A carriage return stays part of its line and can be searched for.
    const QStringList lines = text.split(u'\n');
    QList<int> result;
    for (int i = 0; i < lines.size(); ++i) {
        // A line gives one result at most, however often the query occurs in it.
        if (!lines[i].toLower().contains(needle))
            continue;
        int index = -1;
        while (index + 1 < headings.size() && headings[index + 1] <= i)
            ++index;
        result.append(index);
    }
    return result;
}

} // namespace

class TestDocSearch : public QObject {
    Q_OBJECT

private slots:
    void headingLines_data();
    void headingLines();
    void hits_data();
    void hits();
    void hitsAgreeWithLineByLineLowerCasing();
};

void TestDocSearch::headingLines_data()
{
    QTest::addColumn<QString>("text");
    // Line numbers count from 0.
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("levels one to six")
        << u"# a\n## b\n### c\n#### d\n##### e\n###### f"_s << QList<int>{0, 1, 2, 3, 4, 5};
    // Six signs are the most a heading can have.
    QTest::newRow("seven signs") << u"####### seven\n# one"_s << QList<int>{1};
    QTest::newRow("no space after signs") << u"#hashtag\n##x\n# ok"_s << QList<int>{2};
    QTest::newRow("indent of one to three spaces")
        << u" # a\n  ## b\n   ### c"_s << QList<int>{0, 1, 2};
    // Three characters of indent are allowed. With a fourth the line is code.
    QTest::newRow("indent of four spaces") << u"    # code\n# real"_s << QList<int>{1};
    // A tab counts as one character of indent here, not as the four columns Markdown gives it.
    QTest::newRow("leading tab") << u"\t# Title"_s << QList<int>{0};
    QTest::newRow("tab after signs") << u"##\tTitle"_s << QList<int>{0};
    QTest::newRow("trailing signs") << u"## Title ##"_s << QList<int>{0};
    // A sign needs a white space character after it on the same line, and the line feed is not
    // part of the line.
    QTest::newRow("lone sign") << u"#\ntext\n#"_s << QList<int>{};
    // The carriage return is still on the line and serves as the space after the sign.
    QTest::newRow("lone sign before CR LF") << u"#\r\ntext"_s << QList<int>{0};
    QTest::newRow("CR LF line ends") << u"intro\r\n# One\r\n\r\n## Two\r\n"_s << QList<int>{1, 3};
    QTest::newRow("CR alone does not end a line") << u"# a\r# b\r# c\n# d"_s << QList<int>{0, 1};
    QTest::newRow("empty lines are counted") << u"\n\n# a\n\n# b\n"_s << QList<int>{2, 4};
    QTest::newRow("empty text") << QString() << QList<int>{};
    QTest::newRow("no-break space as indent") << u"\u00A0# a"_s << QList<int>{0};
    QTest::newRow("no-break space after signs") << u"#\u00A0a"_s << QList<int>{0};
    // A mark at the start of a file must not hide a heading on its first line.
    QTest::newRow("byte-order mark as indent") << u"\uFEFF# Title"_s << QList<int>{0};
    QTest::newRow("ideographic space after signs") << u"##\u3000x"_s << QList<int>{0};
    QTest::newRow("vertical tab after signs") << u"#\u000Bx"_s << QList<int>{0};
    // U+0085 doesn't count as the space after a sign, though hits_data() has it as a blank query.
    QTest::newRow("next line is not a pattern space") << u"#\u0085x"_s << QList<int>{};
    // The limit of three holds for other kinds of space as well.
    QTest::newRow("four no-break spaces") << u"\u00A0\u00A0\u00A0\u00A0# a"_s << QList<int>{};
    // Only headings with signs are found. A line underlined with = or - is plain text here.
    QTest::newRow("setext headings") << u"Title\n=====\nSub\n---\n# Real"_s << QList<int>{4};
    QTest::newRow("quoted and listed headings")
        << u"> # quoted\n- # listed\n1. # numbered\n# real"_s << QList<int>{3};

    QTest::newRow("backquote fence") << u"```\n# no\n```\n# yes"_s << QList<int>{3};
    QTest::newRow("tilde fence") << u"~~~\n# no\n~~~\n# yes"_s << QList<int>{3};
    QTest::newRow("tildes do not close backquotes")
        << u"```\n~~~\n# no\n```\n# yes"_s << QList<int>{4};
    QTest::newRow("backquotes do not close tildes")
        << u"~~~\n```\n# no\n~~~\n# yes"_s << QList<int>{4};
    QTest::newRow("longer closing run") << u"```\n# no\n``````\n# yes"_s << QList<int>{3};
    // Three characters close a fence opened with five. The closing run need not be as long as the
    // opening one, unlike in CommonMark.
    QTest::newRow("shorter closing run") << u"`````\n# no\n```\n# yes"_s << QList<int>{3};
    QTest::newRow("info string") << u"```cpp\n# no\n```\n# yes"_s << QList<int>{3};
    // Words after the closing run don't stop it from closing.
    QTest::newRow("text after closing run") << u"```\n# no\n``` words\n# yes"_s << QList<int>{3};
    QTest::newRow("two backquotes are no fence") << u"``\n# yes"_s << QList<int>{1};
    QTest::newRow("fence indented three spaces") << u"   ```\n# no\n```\n# yes"_s << QList<int>{3};
    QTest::newRow("fence indented by a tab") << u"\t~~~\n# no\n~~~\n# yes"_s << QList<int>{3};
    QTest::newRow("fence indented four spaces") << u"    ```\n# yes"_s << QList<int>{1};
    QTest::newRow("closer indented four spaces")
        << u"```\n    ```\n# no\n```\n# yes"_s << QList<int>{4};
    // An open fence lasts to the end of the text and hides both later headings.
    QTest::newRow("unclosed fence") << u"# one\n```\n# two\n## three"_s << QList<int>{0};
    QTest::newRow("fence after a closed one stays open")
        << u"```\n```\n# yes\n~~~\n# no"_s << QList<int>{2};
    QTest::newRow("fence with CR LF") << u"```\r\n# no\r\n```\r\n# yes\r\n"_s << QList<int>{3};
}

void TestDocSearch::headingLines()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    QCOMPARE(headingLineNumbers(text), expected);
}

void TestDocSearch::hits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("expected"); // heading index of each hit

    const QString doc = u"intro word\n# Alpha\nthe Word here\n## Beta\nWORD again\nnothing"_s;
    QTest::newRow("empty query") << doc << QString() << QList<int>{};
    // The text does contain these spaces, but a blank query is refused before any search.
    QTest::newRow("spaces only") << u"a b\n c d"_s << u"   "_s << QList<int>{};
    QTest::newRow("tab and no-break space") << u"x\t\u00A0y"_s << u"\t\u00A0"_s << QList<int>{};
    QTest::newRow("byte-order mark only") << u"\uFEFFhello"_s << u"\uFEFF"_s << QList<int>{};
    QTest::newRow("next line only") << u"a\u0085b"_s << u"\u0085"_s << QList<int>{};
    // This character isn't white space, so it is searched for like a letter.
    QTest::newRow("zero-width space is not blank")
        << u"a\u200Bb"_s << u"\u200B"_s << QList<int>{-1};
    QTest::newRow("lower-case query") << doc << u"word"_s << QList<int>{-1, 0, 1};
    QTest::newRow("capitals") << doc << u"WORD"_s << QList<int>{-1, 0, 1};
    QTest::newRow("mixed case") << doc << u"wOrD"_s << QList<int>{-1, 0, 1};
    QTest::newRow("no match") << doc << u"words"_s << QList<int>{};
    // The query isn't trimmed: the first line has no space before its word, so only the last line
    // matches.
    QTest::newRow("leading space")
        << u"word first\n# H\nsecond word"_s << u" word"_s << QList<int>{0};
    QTest::newRow("trailing space") << u"a word\n# H\nword b"_s << u"word "_s << QList<int>{0};
    QTest::newRow("spaces around") << u"foo\n# H\na foo b"_s << u" foo "_s << QList<int>{0};
    QTest::newRow("three times on a line")
        << u"# H\nfoo foo foo\nbar"_s << u"foo"_s << QList<int>{0};
    QTest::newRow("before the first heading")
        << u"foo\n\n# H\nfoo"_s << u"foo"_s << QList<int>{-1, 0};
    // A match on a heading line counts for that heading, not the one before it.
    QTest::newRow("on heading lines")
        << u"# foo\ntext\n## foo bar\nfoo"_s << u"foo"_s << QList<int>{0, 1, 1};
    // Fenced text is searched, so B foo is a hit under A. It adds no heading, though, so C is 1
    // and not 2.
    QTest::newRow("fenced heading not counted")
        << u"# A\n```\n# B foo\n```\nfoo\n# C\nfoo"_s << u"foo"_s << QList<int>{0, 0, 1};
    QTest::newRow("setext heading not counted")
        << u"Title foo\n=====\nfoo\n# Real\nfoo"_s << u"foo"_s << QList<int>{-1, -1, 0};
    // The search runs over the Markdown source, link targets and brackets included.
    QTest::newRow("markup is searched")
        << u"# H\n[link](https://x.org/foo)"_s << u"](HTTPS"_s << QList<int>{0};
    QTest::newRow("CR-only text is one line") << u"foo\rbar\rfoo"_s << u"foo"_s << QList<int>{-1};
    // The carriage return doesn't end the line, so the match is on the heading line itself.
    QTest::newRow("heading with CR-joined text") << u"# H\rfoo"_s << u"foo"_s << QList<int>{0};
    QTest::newRow("CR stays on its line") << u"a\r\nb"_s << u"a\r"_s << QList<int>{-1};
    // A match can't reach across a line end, so a query with a line feed finds nothing.
    QTest::newRow("line feed in query") << u"a\nb"_s << u"a\nb"_s << QList<int>{};
    QTest::newRow("empty text") << QString() << u"a"_s << QList<int>{};
    QTest::newRow("query longer than text") << u"ab"_s << u"abc"_s << QList<int>{};
    QTest::newRow("last line without line feed") << u"x\n# H\nend"_s << u"END"_s << QList<int>{0};
    QTest::newRow("German capitals")
        << u"# Kapitel\nÄRGER im Büro"_s << u"ärger"_s << QList<int>{0};
    QTest::newRow("German query in capitals") << u"ärger\n# K"_s << u"ÄRGER"_s << QList<int>{-1};
    // Lower-casing turns the capital into ß. Full case folding would make it ss instead.
    QTest::newRow("capital sharp s") << u"GROẞ"_s << u"groß"_s << QList<int>{-1};
    QTest::newRow("Greek") << u"# Α\nΚΑΛΗΜΕΡΑ κόσμε"_s << u"καλημερα"_s << QList<int>{0};
    QTest::newRow("Cyrillic") << u"привет\n# Заголовок\nПРИВЕТ"_s << u"Привет"_s
                              << QList<int>{-1, 0};
    // The Kelvin sign lower-cases to a plain k, so both lines match.
    QTest::newRow("Kelvin sign") << u"5 \u212A\n5 k"_s << u"K"_s << QList<int>{-1, -1};
    QTest::newRow("Kelvin sign in query") << u"5 k"_s << u"\u212A"_s << QList<int>{-1};
    QTest::newRow("Angstrom sign") << u"10 \u212B"_s << u"å"_s << QList<int>{-1};
    QTest::newRow("title-case digraph") << u"\u01C5"_s << u"\u01C6"_s << QList<int>{-1};
    // U+0130 lower-cases to "i" followed by a combining dot above.
    QTest::newRow("dotted capital I, decomposed query")
        << u"İstanbul"_s << u"i\u0307stanbul"_s << QList<int>{-1};
    // The combining dot comes between the i and the s, so the plain spelling isn't found.
    QTest::newRow("dotted capital I, plain i") << u"İstanbul"_s << u"istanbul"_s << QList<int>{};
    // One character becomes two, and a match may end between them: the line is searched as x, i,
    // dot, x.
    QTest::newRow("dotted capital I matches i") << u"xİx"_s << u"xi"_s << QList<int>{-1};
    QTest::newRow("dotted capital I matches its dot") << u"İ"_s << u"\u0307"_s << QList<int>{-1};
    QTest::newRow("dotted capital I query") << u"i\u0307\nİ\nI"_s << u"İ"_s << QList<int>{-1, -1};
    // These letters take two UTF-16 units each, so the case has to be mapped by whole code point.
    QTest::newRow("Deseret capitals")
        << u"\U00010400\n\U00010428"_s << u"\U00010428"_s << QList<int>{-1, -1};
    QTest::newRow("emoji") << u"# Party\nparty 🎉 time\nnone"_s << u"🎉"_s << QList<int>{0};
}

void TestDocSearch::hits()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<int>, expected);
    QCOMPARE(headingIndexes(findHits(text, query)), expected);
}

// Random lines built from characters with unusual lower-case forms, searched for every short
// query over the same characters.
void TestDocSearch::hitsAgreeWithLineByLineLowerCasing()
{
    // Besides letters whose case forms differ in length or come from another block, the list has
    // signs and fences, so that the random text also gets headings and code.
    const QStringList pieces = {
        u"a"_s, u"A"_s,      u"i"_s,  u"I"_s,  u"İ"_s,          u"\u0307"_s,     u"k"_s,
        u"K"_s, u"\u212A"_s, u"ß"_s,  u"ẞ"_s,  u"\U00010400"_s, u"\U00010428"_s, u"Σ"_s,
        u"σ"_s, u" "_s,      u"# "_s, u"\r"_s, u"```"_s,        u"é"_s,          u"\u00A0"_s,
    };
    // A fixed seed gives the same text on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    QString text;
    for (int line = 0; line < 400; ++line) {
        // From 0 to 11 pieces, so empty lines occur too.
        const int length = int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += pieces.at(int(random.bounded(quint32(pieces.size()))));
        text += u'\n';
    }

    QStringList queries;
    for (const QString &a : pieces) {
        queries.append(a);
        // 21 pieces give 21 single queries and 441 pairs, 462 in all. The pairs include matches
        // that start or end inside a character that lower-cases to two.
        for (const QString &b : pieces)
            queries.append(a + b);
    }
    for (const QString &query : std::as_const(queries)) {
        const QList<int> found = headingIndexes(findHits(text, query));
        // Names the query on failure, as the two lists alone wouldn't tell which of them went
        // wrong.
        QVERIFY2(found == naiveHeadingIndexes(text, query),
                 qPrintable(u"query \"%1\""_s.arg(query)));
    }
}

QTEST_GUILESS_MAIN(TestDocSearch)
#include "tst_doc_search.moc"
