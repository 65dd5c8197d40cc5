// SPDX-License-Identifier: MIT
#include "error.h"
#include "preferences.h"
#include "recent_files.h"
#include "temporary_preferences.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

// Every test works on a preferences file of its own in a fresh temporary folder.
class TestRecentFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void add_data();
    void add();
    void addKeepsTheTenNewest();
    void addStartsFromAHandEditedList();
    void loadHidesMissingFilesButKeepsThemStored();
    void loadGivesAtMostTen();
    void loadOfNothingIsEmpty();
    void addFailsWhenTheStoreCannotBeWritten();
    void menuLabel_data();
    void menuLabel();

private:
    QStringList stored() const;
    void store(const QStringList &list) const;

    std::optional<TemporaryPreferences> m_preferences;
};

void TestRecentFiles::init()
{
    m_preferences.emplace();
}

void TestRecentFiles::cleanup()
{
    m_preferences.reset();
}

// What the store holds once the writes in flight are done.
QStringList TestRecentFiles::stored() const
{
    Preferences::shared().finishBackgroundWrites();
    return Preferences::shared()
        .readStringList(QStringLiteral("recent_files"))
        .value_or(QStringList{QStringLiteral("<absent>")});
}

void TestRecentFiles::store(const QStringList &list) const
{
    Preferences::shared().write(QStringLiteral("recent_files"), list);
}

void TestRecentFiles::add_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first ever") << QStringList() << QStringLiteral("C:\\a.md")
                                << QStringList{"C:\\a.md"};
    QTest::newRow("new path goes first")
        << QStringList{"C:\\a.md", "C:\\b.md"} << QStringLiteral("C:\\c.md")
        << QStringList{"C:\\c.md", "C:\\a.md", "C:\\b.md"};
    QTest::newRow("listed path moves to the head")
        << QStringList{"C:\\a.md", "C:\\b.md", "C:\\c.md"} << QStringLiteral("C:\\c.md")
        << QStringList{"C:\\c.md", "C:\\a.md", "C:\\b.md"};
    QTest::newRow("head stays the head")
        << QStringList{"C:\\a.md", "C:\\b.md"} << QStringLiteral("C:\\a.md")
        << QStringList{"C:\\a.md", "C:\\b.md"};
    QTest::newRow("other letter case replaces, keeping the new spelling")
        << QStringList{"C:\\Docs\\Read.md", "C:\\b.md"} << QStringLiteral("c:\\docs\\READ.MD")
        << QStringList{"c:\\docs\\READ.MD", "C:\\b.md"};
    QTest::newRow("case beyond ASCII is ignored too")
        << QStringList{"/Ünïcode/É.md", "/b.md"} << QStringLiteral("/ünïcode/é.md")
        << QStringList{"/ünïcode/é.md", "/b.md"};
    QTest::newRow("slashes and backslashes stay distinct")
        << QStringList{"C:\\docs\\a.md"} << QStringLiteral("C:/docs/a.md")
        << QStringList{"C:/docs/a.md", "C:\\docs\\a.md"};
    QTest::newRow("every case-equal entry goes")
        << QStringList{"/A.md", "/b.md", "/a.MD"} << QStringLiteral("/a.md")
        << QStringList{"/a.md", "/b.md"};
    QTest::newRow("path with comma and quotes")
        << QStringList{"/x.md"} << QStringLiteral("/notes, \"draft\"; v=2.md")
        << QStringList{"/notes, \"draft\"; v=2.md", "/x.md"};
}

void TestRecentFiles::add()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);

    if (!before.isEmpty()) {
        store(before);
    }
    const RecentFiles::Added added = RecentFiles::add(path);
    QCOMPARE(added.list, after);
    QVERIFY(!added.written.result());
    QCOMPARE(stored(), after);
}

void TestRecentFiles::addKeepsTheTenNewest()
{
    QStringList expected;
    for (int i = 1; i <= 11; ++i) {
        const QString path = QStringLiteral("/docs/%1.md").arg(i);
        const QStringList list = RecentFiles::add(path).list;
        expected.prepend(path);
        QCOMPARE(list, expected.mid(0, RecentFiles::maxEntries));
    }
    QCOMPARE(stored().size(), RecentFiles::maxEntries);
    QCOMPARE(stored().first(), QStringLiteral("/docs/11.md"));
    QCOMPARE(stored().last(), QStringLiteral("/docs/2.md"));
}

void TestRecentFiles::addStartsFromAHandEditedList()
{
    QStringList fifteen;
    for (int i = 0; i < 15; ++i) {
        fifteen.append(QStringLiteral("/docs/%1.md").arg(i));
    }
    store(fifteen);
    const QStringList list = RecentFiles::add(QStringLiteral("/docs/12.md")).list;
    QCOMPARE(list.size(), RecentFiles::maxEntries);
    QCOMPARE(list.first(), QStringLiteral("/docs/12.md"));
    QCOMPARE(list.mid(1), fifteen.mid(0, 9));
}

void TestRecentFiles::loadHidesMissingFilesButKeepsThemStored()
{
    const QString kept = m_preferences->emptyFile(QStringLiteral("kept.md"));
    const QString deleted = m_preferences->emptyFile(QStringLiteral("deleted.md"));
    const QString folder = m_preferences->path(QStringLiteral("folder.md"));
    QVERIFY(QDir(m_preferences->folder()).mkdir(QStringLiteral("folder.md")));
    RecentFiles::add(kept);
    RecentFiles::add(folder);
    RecentFiles::add(deleted);
    QVERIFY(QFile::remove(deleted));

    const QStringList everything{deleted, folder, kept};
    QCOMPARE(RecentFiles::load(), QStringList{kept});
    QCOMPARE(stored(), everything);

    // The next open brings the stored list back, the deleted file included.
    const QString other = m_preferences->emptyFile(QStringLiteral("other.md"));
    QCOMPARE(RecentFiles::add(other).list, QStringList{other} + everything);
}

void TestRecentFiles::loadGivesAtMostTen()
{
    QStringList fifteen;
    for (int i = 0; i < 15; ++i) {
        fifteen.append(m_preferences->emptyFile(QStringLiteral("%1.md").arg(i)));
    }
    // A missing file near the head does not shorten the list.
    fifteen.insert(2, m_preferences->path(QStringLiteral("missing.md")));
    store(fifteen);

    QStringList expected = fifteen.mid(0, 11);
    expected.removeAt(2);
    QCOMPARE(RecentFiles::load(), expected);
    QCOMPARE(stored(), fifteen);
}

void TestRecentFiles::loadOfNothingIsEmpty()
{
    QCOMPARE(RecentFiles::load(), QStringList());
    QCOMPARE(stored(), QStringList{QStringLiteral("<absent>")});
}

void TestRecentFiles::addFailsWhenTheStoreCannotBeWritten()
{
    const QString blocker = m_preferences->emptyFile(QStringLiteral("blocker"));
    Preferences::useFile(blocker + QStringLiteral("/prefs.ini"));
    const RecentFiles::Added added = RecentFiles::add(QStringLiteral("/a.md"));
    QCOMPARE(added.list, QStringList{QStringLiteral("/a.md")});
    QVERIFY(added.written.result());
}

void TestRecentFiles::menuLabel_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");

    QTest::newRow("slashes") << "/home/ann/notes/todo.md"
                             << "todo.md";
    QTest::newRow("backslashes") << "C:\\Users\\ann\\todo.md"
                                 << "todo.md";
    QTest::newRow("both, backslash last") << "/mnt/c\\docs\\a.md"
                                          << "a.md";
    QTest::newRow("both, slash last") << "C:\\docs/b.md"
                                      << "b.md";
    QTest::newRow("no separator") << "plain.md"
                                  << "plain.md";
    QTest::newRow("ends in a separator") << "/tmp/"
                                         << "";
}

void TestRecentFiles::menuLabel()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QCOMPARE(RecentFiles::menuLabel(path), label);
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"
