// SPDX-License-Identifier: MIT
#include "app_info.h"
#include "bug_report.h"
#include "bug_reporter.h"
#include "device_info.h"
#include "location_service.h"
#include "url_launcher.h"

#include <QCoro/QCoroTimer>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// Grants the position after a few trips through the event loop, as a real service would.
class FakeLocationService : public LocationService {
public:
    // Even a wait of 0 ms suspends the coroutine until the event loop runs, so start() can return
    // while the report is still collecting.
    QCoro::Task<bool> servicesEnabled() override
    {
        co_await QCoro::sleepFor(0ms);
        co_return true;
    }
    QCoro::Task<LocationPermission> checkPermission() override
    {
        co_await QCoro::sleepFor(0ms);
        co_return LocationPermission::WhileInUse;
    }
    // Gives the opposite of checkPermission(), so the position that flow() expects has to rest on
    // the permission already granted there.
    QCoro::Task<LocationPermission> requestPermission() override
    {
        co_return LocationPermission::Denied;
    }
    QCoro::Task<GeoPosition> currentPosition(std::chrono::milliseconds) override
    {
        co_await QCoro::sleepFor(0ms);
        // Counted after the wait, so the number tells how many positions were delivered, not
        // merely asked for. The cancel and destroy tests wait for it to know that the lookup has
        // run on.
        ++m_answered;
        co_return GeoPosition{48.5, 9.0, 12.5};
    }

    int m_answered = 0;
};

class FakeAppInfo : public AppInfo {
public:
    // Version and build number appear joined by a plus sign in the report: "1.4.2+12".
    AppVersion version() const override { return {QStringLiteral("1.4.2"), QStringLiteral("12")}; }
};

class FakeDeviceInfo : public DeviceInfo {
public:
    WindowsVersion query() const override { return {QStringLiteral("Windows 11 Pro"), 22631}; }
};

// The three ways a launch can end. flow_data() puts them into the table as int, and flow() casts
// them back.
enum class Answer { Accept, Decline, Throw };

class FakeUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override
    {
        // Stored before the answer is chosen, so refused and failed launches are counted as well.
        m_urls.append(url);
        if (m_answer == Answer::Throw)
            throw Error(QStringLiteral("no handler for mailto"));
        return m_answer == Answer::Accept;
    }

    Answer m_answer = Answer::Accept;
    QList<QUrl> m_urls;
};

// The services of one test and a reporter over them, with every signal written down in order.
struct Rig {
    // Members are built in the order declared, so the four fakes exist before the reporter and
    // outlive it. The lambdas hold this, so a Rig has to stay where it was built.
    Rig() : reporter(app, device, location, launcher)
    {
        QObject::connect(&reporter, &BugReporter::collecting,
                         [this] { events.append(QStringLiteral("collecting")); });
        QObject::connect(&reporter, &BugReporter::describe,
                         [this] { events.append(QStringLiteral("describe")); });
        QObject::connect(&reporter, &BugReporter::failed, [this](const QString &message) {
            // The message is kept with the event, so comparing the events also checks the wording
            // shown to the user.
            events.append(QStringLiteral("failed: ") + message);
        });
    }

    FakeAppInfo app;
    FakeDeviceInfo device;
    FakeLocationService location;
    FakeUrlLauncher launcher;
    BugReporter reporter;
    QStringList events;
};

// What the fakes' answers should add up to in the report. A change to a fake's values has to be
// repeated here.
BugDiagnostics expectedDiagnostics()
{
    BugDiagnostics diagnostics;
    diagnostics.appVersion = QStringLiteral("1.4.2+12");
    diagnostics.deviceDescription = QStringLiteral("Windows 11 Pro (build 22631)");
    // Taken from the running system, so the comparison does not depend on the machine's language.
    diagnostics.locale = QLocale::system().name();
    diagnostics.latitude = 48.5;
    diagnostics.longitude = 9.0;
    diagnostics.accuracyMeters = 12.5;
    return diagnostics;
}

// Starts with "failed: " because the Rig writes that before the signal's message.
QString declinedMessage()
{
    return QStringLiteral("failed: Couldn't open your email app. Please email ") + supportEmail() +
           QLatin1Char('.');
}

} // namespace

// Takes a BugReporter from start() through the location lookup to send() or cancel(). start()
// leaves it in Collecting, and it reaches Describing only once the event loop has run, so the
// tests wait with QTRY_COMPARE before they send. Either way out ends in Finished, from where a new
// report may begin.
class TestBugReporter : public QObject {
    Q_OBJECT

private slots:
    void flow_data();
    void flow();
    void secondStartWhileUnderWay();
    void cancelWhileCollecting();
    void destroyedWhileCollecting();
    void reportAfterReport();
};

void TestBugReporter::flow_data()
{
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<bool>("sends"); // false: the dialog is cancelled
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("expectedEvents");

    // Shared by all rows; only the declined row expects a further event.
    const QStringList described{QStringLiteral("collecting"), QStringLiteral("describe")};
    const int accept = static_cast<int>(Answer::Accept);
    const int decline = static_cast<int>(Answer::Decline);
    const int fail = static_cast<int>(Answer::Throw);

    QTest::newRow("accepted, no document")
        << QString() << true << accept << QStringLiteral("Crashes on\nopen") << described;
    // The & in the path would start a new query item if it were not encoded, and the body would
    // end at "notes ".
    QTest::newRow("accepted, with document")
        << QStringLiteral("C:\\docs\\notes & todo.md") << true << accept
        << QStringLiteral("Tables are cut off") << described;
    QTest::newRow("accepted, empty description")
        << QString() << true << accept << QString() << described;
    QTest::newRow("declined") << QStringLiteral("/home/ann/readme.md") << true << decline
                              << QStringLiteral("Search skips a hit")
                              << (described + QStringList{declinedMessage()});
    // A throwing launcher is expected to give no failed event, unlike one that returns false.
    QTest::newRow("launcher fails")
        << QString() << true << fail << QStringLiteral("Anything") << described;
    // The answer has no effect here, as the launcher is never asked.
    QTest::newRow("cancelled") << QStringLiteral("/home/ann/readme.md") << false << decline
                               << QString() << described;
}

void TestBugReporter::flow()
{
    QFETCH(QString, documentPath);
    QFETCH(bool, sends);
    QFETCH(int, answer);
    QFETCH(QString, description);
    QFETCH(QStringList, expectedEvents);

    Rig rig;
    rig.launcher.m_answer = static_cast<Answer>(answer);

    rig.reporter.start(documentPath);
    // Checked before the event loop runs again, so the signal has to be emitted within start()
    // itself.
    QCOMPARE(rig.events, QStringList{QStringLiteral("collecting")});
    QCOMPARE(rig.reporter.state(), BugReporter::State::Collecting);
    // QTRY_COMPARE keeps the event loop running until the state matches or time runs out; a plain
    // QCOMPARE would still see Collecting.
    QTRY_COMPARE(rig.reporter.state(), BugReporter::State::Describing);

    if (sends)
        rig.reporter.send(description);
    else
        rig.reporter.cancel();

    // No event loop runs in between, so send() and cancel() must have finished their work by the
    // time they return.
    QCOMPARE(rig.events, expectedEvents);
    QCOMPARE(rig.reporter.state(), BugReporter::State::Finished);
    if (!sends) {
        QVERIFY(rig.launcher.m_urls.isEmpty());
        return;
    }

    QCOMPARE(rig.launcher.m_urls.size(), 1);
    const QUrl url = rig.launcher.m_urls.first();
    // The reporter takes an empty path to mean no document, which buildBugReportUri() is told with
    // nullopt.
    const std::optional<QString> path =
        documentPath.isEmpty() ? std::nullopt : std::optional<QString>(documentPath);
    const QString expected = buildBugReportUri(description, path, expectedDiagnostics());
    // Strict parsing does not mend a malformed URI, so a bad escape in the expected text is not
    // quietly repaired.
    QCOMPARE(url, QUrl::fromEncoded(expected.toUtf8(), QUrl::StrictMode));
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), supportEmail());
    // QUrlQuery splits the query at & and = before it decodes, so encoded ones in the body stay
    // part of it.
    const QString body = QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    QVERIFY2(body.contains(description.isEmpty() ? QStringLiteral("(no description provided)")
                                                 : description),
             qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("Document: ") +
                          (documentPath.isEmpty() ? QStringLiteral("(none)") : documentPath)));
}

void TestBugReporter::secondStartWhileUnderWay()
{
    Rig rig;
    rig.reporter.start(QString());
    // Comes while the first report is collecting, and the next start() while it is describing.
    // Both must be ignored, hence one position lookup and one pair of events.
    rig.reporter.start(QStringLiteral("/other.md"));
    QTRY_COMPARE(rig.reporter.state(), BugReporter::State::Describing);
    rig.reporter.start(QStringLiteral("/other.md"));
    QCOMPARE(rig.events, (QStringList{QStringLiteral("collecting"), QStringLiteral("describe")}));
    QCOMPARE(rig.location.m_answered, 1);

    rig.reporter.send(QStringLiteral("x"));
    QCOMPARE(rig.launcher.m_urls.size(), 1);
    const QString body = QUrlQuery(rig.launcher.m_urls.first())
                             .queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // The first start() had no document. Finding "/other.md" here would mean that an ignored call
    // had still replaced the path.
    QVERIFY2(body.contains(QStringLiteral("Document: (none)\n")), qPrintable(body));
}

void TestBugReporter::cancelWhileCollecting()
{
    Rig rig;
    rig.reporter.start(QString());
    // The event loop has not run yet, so the lookup is still suspended when the cancel comes.
    rig.reporter.cancel();
    QCOMPARE(rig.reporter.state(), BugReporter::State::Finished);
    // Cancelling does not stop the lookup: the fake still delivers its position, and the reporter
    // must take no notice of it.
    QTRY_COMPARE(rig.location.m_answered, 1);
    // Gives anything queued after the position a chance to run, so a late describe signal would be
    // seen below.
    QCoreApplication::processEvents();

    QCOMPARE(rig.events, QStringList{QStringLiteral("collecting")});
    QCOMPARE(rig.reporter.state(), BugReporter::State::Finished);
    // A late send belongs to no report.
    rig.reporter.send(QStringLiteral("late"));
    QVERIFY(rig.launcher.m_urls.isEmpty());
}

void TestBugReporter::destroyedWhileCollecting()
{
    FakeAppInfo app;
    FakeDeviceInfo device;
    FakeLocationService location;
    FakeUrlLauncher launcher;
    // Made with new so that it can be deleted in the middle of the lookup, while the fakes stay
    // alive for the coroutine that is still waiting.
    auto *reporter = new BugReporter(app, device, location, launcher);
    QSignalSpy describe(reporter, &BugReporter::describe);
    QSignalSpy failed(reporter, &BugReporter::failed);
    QPointer<BugReporter> watch(reporter);

    reporter->start(QString());
    delete reporter;
    // The lookup goes on without the reporter, so what follows the wait must not touch the deleted
    // object.
    QTRY_COMPARE(location.m_answered, 1);
    QCoreApplication::processEvents();

    QVERIFY(watch.isNull());
    QCOMPARE(describe.count(), 0);
    QCOMPARE(failed.count(), 0);
    QVERIFY(launcher.m_urls.isEmpty());
}

void TestBugReporter::reportAfterReport()
{
    Rig rig;
    rig.launcher.m_answer = Answer::Decline;
    // The order matters: the report with a document comes first, so a path left over from it would
    // show in the second body.
    for (const QString &path : {QStringLiteral("/a.md"), QString()}) {
        rig.reporter.start(path);
        QTRY_COMPARE(rig.reporter.state(), BugReporter::State::Describing);
        rig.reporter.send(QStringLiteral("again"));
    }
    const QStringList one{QStringLiteral("collecting"), QStringLiteral("describe"),
                          declinedMessage()};
    // Three events for each report, six in all, which also shows that a declined launch does not
    // block the next report.
    QCOMPARE(rig.events, one + one);
    QCOMPARE(rig.launcher.m_urls.size(), 2);
    // The second report does not inherit the first one's document.
    const QString body = QUrlQuery(rig.launcher.m_urls.last())
                             .queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    QVERIFY2(body.contains(QStringLiteral("Document: (none)\n")), qPrintable(body));
}

QTEST_GUILESS_MAIN(TestBugReporter)
#include "tst_bug_reporter.moc"
