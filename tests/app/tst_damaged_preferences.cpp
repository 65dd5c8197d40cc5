// SPDX-License-Identifier: MIT
// The session and the recent-files list over a preferences file that was damaged or edited by
// hand: reads give the defaults, and the next write puts things right.
#include "preferences.h"
#include "recent_files.h"
#include "session_store.h"
#include "temporary_preferences.h"

#include <QFile>
#include <QTest>
#include <optional>

// Writes raw bytes into a temporary preferences file and then reads and changes them through
// SessionStore, RecentFiles and Preferences::shared(). A fresh m_preferences is made before each
// row and dropped after it, so no row sees the contents of another. Both tests call reread()
// between their writes and the last checks.
class TestDamagedPreferences : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsGiveDefaults_data();
    void readsGiveDefaults();
    void recentListStaysWithinTen_data();
    void recentListStaysWithinTen();

private:
    // Optional so that init() and cleanup() can build and destroy it around each row; a plain
    // member would last as long as the test object.
    std::optional<TemporaryPreferences> m_preferences;
};

void TestDamagedPreferences::init()
{
    m_preferences.emplace();
}

void TestDamagedPreferences::cleanup()
{
    // Qt Test calls cleanup() after a failed check too, so a failing row leaves nothing behind for
    // the next.
    m_preferences.reset();
}

void TestDamagedPreferences::readsGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("contents");

    static const char binary[] = "\x00\x01\x02\xFF\xFE[General]\x00resume_path=\x00\x00\n\xC3\x28";
    // The length is given because the data starts with a zero byte, where a plain C string would
    // already end. The 1 taken off is the literal's own terminator.
    QTest::newRow("binary garbage") << QByteArray(binary, sizeof binary - 1);
    QTest::newRow("no equals signs") << QByteArray("[General]\nresume_path\nrecent_files\n");
    // QSettings notation for typed values: the tags are well formed, but the path is stored as a
    // byte array and must not become a session path.
    QTest::newRow("byte arrays") << QByteArray("[General]\nresume_path=@ByteArray(\xFF\xFE)\n"
                                               "resume_enabled=@ByteArray(true)\n"
                                               "resume_fraction=@ByteArray(0.5)\n"
                                               "recent_files=@ByteArray(a.md)\n");
    QTest::newRow("geometry types") << QByteArray("[General]\nresume_path=@Rect(1 2 3 4)\n"
                                                  "resume_enabled=@Size(1 2)\n"
                                                  "resume_fraction=@Point(1 2)\n"
                                                  "recent_files=@Size(10 10)\n");
    // The doubled backslashes put escapes such as \0 into the file, and QSettings turns them into
    // bytes when it reads the value.
    QTest::newRow("broken serialised variants")
        << QByteArray("[General]\nresume_path=@Variant(\\0\\0\\0\\x7f\\xff)\n"
                      "resume_enabled=@Variant(\\0\\0\\0\\x1)\nresume_fraction=@Variant()\n"
                      "recent_files=@Variant(\\0\\0\\0\\v\\0\\0\\0\\xff\\xff\\xff\\xff)\n");
    QTest::newRow("unclosed parentheses")
        << QByteArray("[General]\nresume_path=@Rect(1 2\nresume_enabled=@Variant(\n"
                      "recent_files=@Invalid(\n");
    // The same key names under another section must not count: resume_enabled=false there leaves
    // the default of true.
    QTest::newRow("keys in another section")
        << QByteArray("[Other]\nresume_enabled=false\nrecent_files=/a.md\n");
    QTest::newRow("empty values") << QByteArray(
        "[General]\nresume_path=\nresume_enabled=\nresume_fraction=\n");
}

void TestDamagedPreferences::readsGiveDefaults()
{
    QFETCH(QByteArray, contents);
    m_preferences->write(contents);

    QCOMPARE(SessionStore::reopenOnStartup(), true);
    const SessionStore::Session session = SessionStore::load();
    QCOMPARE(session.path, std::optional<QString>());
    QCOMPARE(session.fraction, 0.0);
    QCOMPARE(RecentFiles::load(), QStringList());

    // The damage is no reason to refuse the next write, and that write is read back.
    // A value that is no list reads as a list of one path, which load() hides as missing.
    const QStringList before = Preferences::shared()
                                   .readStringList(QStringLiteral("recent_files"))
                                   .value_or(QStringList());
    const QString document = m_preferences->emptyFile(QStringLiteral("doc.md"));
    // The new document goes to the front, and whatever was readable before stays behind it.
    QCOMPARE(RecentFiles::add(document).list, QStringList{document} + before);
    QVERIFY(!SessionStore::save(document, 0.5).result());
    // False and the fraction 0.5 both differ from the defaults, so reading them back proves that
    // they were stored.
    SessionStore::setReopenOnStartup(false);
    m_preferences->reread();
    // Only the existing file is listed, while the stored list checked next still holds the old
    // entries: hiding happens on reading and does not rewrite the list.
    QCOMPARE(RecentFiles::load(), QStringList{document});
    QCOMPARE(Preferences::shared().readStringList(QStringLiteral("recent_files")),
             QStringList{document} + before);
    QCOMPARE(SessionStore::load().path, std::optional<QString>(document));
    QCOMPARE(SessionStore::load().fraction, 0.5);
    QCOMPARE(SessionStore::reopenOnStartup(), false);
}

void TestDamagedPreferences::recentListStaysWithinTen_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("caseTwins");

    QTest::newRow("eleven") << 11 << false;
    QTest::newRow("a thousand") << 1000 << false;
    QTest::newRow("a thousand in two letter cases") << 1000 << true;
}

void TestDamagedPreferences::recentListStaysWithinTen()
{
    QFETCH(int, entries);
    QFETCH(bool, caseTwins);

    QStringList list;
    for (int i = 0; i < entries; ++i) {
        QString path = m_preferences->emptyFile(QStringLiteral("doc%1.md").arg(i));
        // Each odd entry is its predecessor in capitals, so 1000 entries make 500 pairs. Index 0
        // is even, so list.last() always has an element to return.
        if (caseTwins && i % 2)
            path = list.last().toUpper();
        list.append(path);
    }
    QByteArray line = "[General]\nrecent_files=";
    for (const QString &path : list)
        line += "\"" + path.toUtf8() + "\", ";
    // Takes off the last comma and blank, which would otherwise leave an empty entry at the end of
    // the list.
    line.chop(2);
    m_preferences->write(line + "\n");
    // Makes sure that the overlong list is read in full, so the limit checked below comes from
    // RecentFiles and not from a file that was misread.
    QCOMPARE(Preferences::shared().readStringList(QStringLiteral("recent_files"))->size(), entries);

    QCOMPARE_LE(RecentFiles::load().size(), RecentFiles::maxEntries);
    const QString added = m_preferences->emptyFile(QStringLiteral("new.md"));
    const QStringList stored = RecentFiles::add(added).list;
    // Each row starts with more entries than fit, so after the addition the list must be exactly
    // full, with the new file first.
    QCOMPARE(stored.size(), RecentFiles::maxEntries);
    QCOMPARE(stored.first(), added);
    m_preferences->reread();
    QCOMPARE(Preferences::shared().readStringList(QStringLiteral("recent_files")), stored);
}

QTEST_GUILESS_MAIN(TestDamagedPreferences)
#include "tst_damaged_preferences.moc"
