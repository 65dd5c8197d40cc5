// SPDX-License-Identifier: MIT
#include "file_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

// Following a file on disk the ways editors and tools write it.
class TestFileWatch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void eachWayOfSavingIsSeenOnce_data();
    void eachWayOfSavingIsSeenOnce();
    void aDeletedFileIsAwaited();
    void otherFilesInTheFolderAreNotTold();
    void anotherPathStopsTheWatch();

private:
    void write(const QString &name, const QByteArray &bytes);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Each test gets a fresh folder. Replacing the pointer destroys the previous QTemporaryDir,
    // which removes that folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test runs this before every test function and again for every data row, so each row starts
// with a doc.md of 8 bytes.
void TestFileWatch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    write(QStringLiteral("doc.md"), "# First\n");
}

// Truncates and rewrites the file under its own name, without a rename. A failed check here
// returns only from this helper, so the calling test still runs on.
void TestFileWatch::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestFileWatch::eachWayOfSavingIsSeenOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written in place") << "in place";
    QTest::newRow("renamed over it") << "rename";
    QTest::newRow("ten writes in 50 ms") << "burst";
    QTest::newRow("the same size, at once") << "same size";
}

void TestFileWatch::eachWayOfSavingIsSeenOnce()
{
    QFETCH(QString, how);
    FileWatch watch;
    watch.watch(path(QStringLiteral("doc.md")));
    // The spy is attached after watch(), so it counts only what is emitted from here on.
    QSignalSpy changed(&watch, &FileWatch::changed);

    if (how == QLatin1String("in place")) {
        write(QStringLiteral("doc.md"), "# Second\n\nmore\n");
    } else if (how == QLatin1String("rename")) {
        // As editors save: a temporary file, renamed over the old one in one step.
        write(QStringLiteral(".doc.md.swp"), "# Second\n");
        // std::filesystem::rename replaces an existing target, whereas QFile::rename refuses to,
        // so the Qt call could not play this kind of save.
        std::filesystem::rename(path(QStringLiteral(".doc.md.swp")).toStdString(),
                                path(QStringLiteral("doc.md")).toStdString());
    } else if (how == QLatin1String("burst")) {
        for (int i = 0; i < 10; ++i) {
            write(QStringLiteral("doc.md"), "# Part " + QByteArray::number(i) + "\n");
            QTest::qWait(5);
        }
    } else {
        // One letter differs and the length stays at 8 bytes, so a comparison of sizes alone would
        // miss this write.
        write(QStringLiteral("doc.md"), "# Firsx\n");
    }
    QTRY_COMPARE(changed.count(), 1);
    // The count has already reached 1. Waiting three settle times gives a surplus signal the
    // chance to arrive before the count is checked again.
    QTest::qWait(3 * FileWatch::defaultSettleTime);
    QCOMPARE(changed.count(), 1);

    // And it goes on following the file, whichever way it was written.
    write(QStringLiteral("doc.md"), "# Third, longer\n");
    QTRY_COMPARE(changed.count(), 2);
}

void TestFileWatch::aDeletedFileIsAwaited()
{
    FileWatch watch;
    watch.watch(path(QStringLiteral("doc.md")));
    QSignalSpy changed(&watch, &FileWatch::changed);
    QVERIFY(QFile::remove(path(QStringLiteral("doc.md"))));
    // The removal itself must stay silent; only the file's return is told.
    QTest::qWait(3 * FileWatch::defaultSettleTime);
    QCOMPARE(changed.count(), 0);
    write(QStringLiteral("doc.md"), "# Back\n");
    QTRY_COMPARE(changed.count(), 1);
}

void TestFileWatch::otherFilesInTheFolderAreNotTold()
{
    FileWatch watch;
    watch.watch(path(QStringLiteral("doc.md")));
    QSignalSpy changed(&watch, &FileWatch::changed);
    write(QStringLiteral("other.md"), "# Other\n");
    // Creating and removing a neighbour both alter the folder's listing, which must not be taken
    // for a change to doc.md.
    QVERIFY(QFile::remove(path(QStringLiteral("other.md"))));
    QTest::qWait(3 * FileWatch::defaultSettleTime);
    QCOMPARE(changed.count(), 0);
}

void TestFileWatch::anotherPathStopsTheWatch()
{
    // Written before any watch starts, so its creation cannot count as a change.
    write(QStringLiteral("other.md"), "# Other\n");
    FileWatch watch;
    watch.watch(path(QStringLiteral("doc.md")));
    watch.watch(path(QStringLiteral("other.md")));
    QSignalSpy changed(&watch, &FileWatch::changed);
    write(QStringLiteral("doc.md"), "# Changed\n");
    QTest::qWait(3 * FileWatch::defaultSettleTime);
    QCOMPARE(changed.count(), 0);
    // An empty path ends the watch. The write that follows goes to the file watched last, so
    // silence shows that nothing is followed any more.
    watch.watch(QString());
    write(QStringLiteral("other.md"), "# Changed too\n");
    QTest::qWait(3 * FileWatch::defaultSettleTime);
    QCOMPARE(changed.count(), 0);
}

QTEST_GUILESS_MAIN(TestFileWatch)
#include "tst_file_watch.moc"
