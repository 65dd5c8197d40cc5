// SPDX-License-Identifier: MIT
#include "error.h"
#include "preferences.h"
#include "session_store.h"
#include "temporary_preferences.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <limits>
#include <optional>

// Every test works on a preferences file of its own in a fresh temporary folder.
class TestSessionStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveThenLoad_data();
    void saveThenLoad();
    void saveWritesBothKeys();
    void loadOfNothing();
    void missingFileIsNotResumed_data();
    void missingFileIsNotResumed();
    void storedFractionIsNotClamped_data();
    void storedFractionIsNotClamped();
    void reopenOnStartup();
    void writesThrowWhenTheStoreCannotBeWritten();

private:
    void writeSettingsFile(const QByteArray &contents) const;

    std::optional<TemporaryPreferences> m_preferences;
};

void TestSessionStore::init()
{
    m_preferences.emplace();
}

void TestSessionStore::cleanup()
{
    m_preferences.reset();
}

// A settings file written by hand, under a name the store has not cached yet.
void TestSessionStore::writeSettingsFile(const QByteArray &contents) const
{
    const QString path = m_preferences->path(QStringLiteral("hand.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    Preferences::useFile(path);
}

void TestSessionStore::saveThenLoad_data()
{
    QTest::addColumn<double>("saved");
    QTest::addColumn<double>("loaded");

    QTest::newRow("top") << 0.0 << 0.0;
    QTest::newRow("middle") << 0.4375 << 0.4375;
    QTest::newRow("bottom") << 1.0 << 1.0;
    QTest::newRow("above one is clamped") << 1.7 << 1.0;
    QTest::newRow("below zero is clamped") << -0.25 << 0.0;
    QTest::newRow("infinity is clamped") << std::numeric_limits<double>::infinity() << 1.0;
    QTest::newRow("NaN saves the top") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestSessionStore::saveThenLoad()
{
    QFETCH(double, saved);
    QFETCH(double, loaded);

    const QString path = m_preferences->emptyFile(QStringLiteral("doc.md"));
    QVERIFY(!SessionStore::save(path, saved).result());
    const SessionStore::Session session = SessionStore::load();
    QCOMPARE(session.path, std::optional<QString>(path));
    QCOMPARE(session.fraction, loaded);
}

void TestSessionStore::saveWritesBothKeys()
{
    const QString first = m_preferences->emptyFile(QStringLiteral("first.md"));
    const QString second = m_preferences->emptyFile(QStringLiteral("second.md"));
    // Not waited for one by one: the later save lands last.
    SessionStore::save(first, 0.5);
    QVERIFY(!SessionStore::save(second, 0.25).result());

    const Preferences &preferences = Preferences::shared();
    QCOMPARE(preferences.readString(QStringLiteral("resume_path")), std::optional<QString>(second));
    QCOMPARE(preferences.readDouble(QStringLiteral("resume_fraction")),
             std::optional<double>(0.25));
}

void TestSessionStore::loadOfNothing()
{
    const SessionStore::Session session = SessionStore::load();
    QCOMPARE(session.path, std::nullopt);
    QCOMPARE(session.fraction, 0.0);
}

void TestSessionStore::missingFileIsNotResumed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");

    QTest::newRow("deleted file") << QStringLiteral("deleted.md") << false;
    QTest::newRow("folder") << QStringLiteral("folder.md") << true;
}

void TestSessionStore::missingFileIsNotResumed()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);

    const QString path = m_preferences->path(name);
    QVERIFY(!SessionStore::save(path, 0.75).result());
    if (folder) {
        QVERIFY(QDir(m_preferences->folder()).mkdir(name));
    }

    const SessionStore::Session session = SessionStore::load();
    QCOMPARE(session.path, std::nullopt);
    QCOMPARE(session.fraction, 0.0);
    // The stale keys stay until the next save replaces them.
    const Preferences &preferences = Preferences::shared();
    QCOMPARE(preferences.readString(QStringLiteral("resume_path")), std::optional<QString>(path));
    QCOMPARE(preferences.readDouble(QStringLiteral("resume_fraction")),
             std::optional<double>(0.75));
}

void TestSessionStore::storedFractionIsNotClamped_data()
{
    QTest::addColumn<QByteArray>("fractionLine");
    QTest::addColumn<double>("fraction");

    QTest::newRow("above one") << QByteArray("resume_fraction=1.7") << 1.7;
    QTest::newRow("below zero") << QByteArray("resume_fraction=-0.5") << -0.5;
    QTest::newRow("absent") << QByteArray() << 0.0;
    QTest::newRow("NaN") << QByteArray("resume_fraction=nan") << 0.0;
    QTest::newRow("infinity") << QByteArray("resume_fraction=inf") << 0.0;
    QTest::newRow("not a number") << QByteArray("resume_fraction=half") << 0.0;
}

void TestSessionStore::storedFractionIsNotClamped()
{
    QFETCH(QByteArray, fractionLine);
    QFETCH(double, fraction);

    const QString path = m_preferences->emptyFile(QStringLiteral("doc.md"));
    writeSettingsFile("[General]\nresume_path=" + path.toUtf8() + "\n" + fractionLine + "\n");
    const SessionStore::Session session = SessionStore::load();
    QCOMPARE(session.path, std::optional<QString>(path));
    QCOMPARE(session.fraction, fraction);
}

void TestSessionStore::reopenOnStartup()
{
    QCOMPARE(SessionStore::reopenOnStartup(), true);
    SessionStore::setReopenOnStartup(false);
    QCOMPARE(SessionStore::reopenOnStartup(), false);
    SessionStore::setReopenOnStartup(true);
    QCOMPARE(SessionStore::reopenOnStartup(), true);

    // Something other than a boolean counts as absent.
    writeSettingsFile("[General]\nresume_enabled=perhaps\n");
    QCOMPARE(SessionStore::reopenOnStartup(), true);
    writeSettingsFile("[General]\nresume_enabled=false\n");
    QCOMPARE(SessionStore::reopenOnStartup(), false);
}

void TestSessionStore::writesThrowWhenTheStoreCannotBeWritten()
{
    const QString blocker = m_preferences->emptyFile(QStringLiteral("blocker"));
    Preferences::useFile(blocker + QStringLiteral("/prefs.ini"));
    QVERIFY(SessionStore::save(QStringLiteral("/a.md"), 0.5).result());
    QVERIFY_THROWS_EXCEPTION(Error, SessionStore::setReopenOnStartup(false));
}

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
