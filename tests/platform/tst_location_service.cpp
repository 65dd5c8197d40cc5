// SPDX-License-Identifier: MIT
#include "location_service.h"

#include <QGeoPositionInfoSource>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A position source that answers a request from a script, either from inside requestUpdate()
// or later from the event loop, and notices being deleted while it emits.
class ScriptedSource : public QGeoPositionInfoSource {
public:
    enum class Answer { Position, PositionWithoutAccuracy, InvalidPosition, Error, Never };

    ScriptedSource(Answer answer, QGeoPositionInfoSource::Error error, bool immediate)
        : QGeoPositionInfoSource(nullptr), m_answer(answer), m_error(error), m_immediate(immediate)
    {
    }
    ~ScriptedSource() override
    {
        if (m_emitting)
            s_deletedWhileEmitting = true;
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    QGeoPositionInfoSource::Error error() const override { return m_lastError; }
    void startUpdates() override {}
    void stopUpdates() override {}

    void requestUpdate(int timeout) override
    {
        s_requestedTimeout = timeout;
        s_requestedMethods = preferredPositioningMethods();
        if (m_immediate)
            answer();
        else
            QTimer::singleShot(0, this, [this] { answer(); });
    }

    static inline bool s_deletedWhileEmitting = false;
    static inline int s_requestedTimeout = -1;
    static inline PositioningMethods s_requestedMethods = NoPositioningMethods;

private:
    void answer()
    {
        m_emitting = true;
        switch (m_answer) {
        case Answer::Position:
        case Answer::PositionWithoutAccuracy: {
            QGeoPositionInfo info(QGeoCoordinate(-33.86, 151.21), QDateTime::currentDateTimeUtc());
            if (m_answer == Answer::Position)
                info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 35.0);
            emit positionUpdated(info);
            break;
        }
        case Answer::InvalidPosition:
            emit positionUpdated(QGeoPositionInfo());
            break;
        case Answer::Error:
            m_lastError = m_error;
            emit errorOccurred(m_error);
            break;
        case Answer::Never:
            break;
        }
        m_emitting = false;
    }

    Answer m_answer;
    QGeoPositionInfoSource::Error m_error;
    QGeoPositionInfoSource::Error m_lastError = NoError;
    bool m_immediate;
    bool m_emitting = false;
};

enum class Outcome { Position, NoAccuracy, Timeout, Failure };

} // namespace

class TestLocationService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void currentPosition_data();
    void currentPosition();
    void withoutSource();
    void serviceDeletedWhileWaiting();
};

void TestLocationService::init()
{
    ScriptedSource::s_deletedWhileEmitting = false;
    ScriptedSource::s_requestedTimeout = -1;
    ScriptedSource::s_requestedMethods = QGeoPositionInfoSource::NoPositioningMethods;
}

void TestLocationService::currentPosition_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("immediate");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("failureText");

    using A = ScriptedSource::Answer;
    const auto row = [](const char *name, A answer, QGeoPositionInfoSource::Error error,
                        bool immediate, Outcome outcome, const QString &text = QString()) {
        QTest::newRow(name) << int(answer) << int(error) << immediate << int(outcome) << text;
    };
    const auto noError = QGeoPositionInfoSource::NoError;
    row("position later", A::Position, noError, false, Outcome::Position);
    row("position inside the request", A::Position, noError, true, Outcome::Position);
    row("position without accuracy", A::PositionWithoutAccuracy, noError, false,
        Outcome::NoAccuracy);
    row("time-out", A::Error, QGeoPositionInfoSource::UpdateTimeoutError, false, Outcome::Timeout);
    row("time-out inside the request", A::Error, QGeoPositionInfoSource::UpdateTimeoutError, true,
        Outcome::Timeout);
    row("access refused", A::Error, QGeoPositionInfoSource::AccessError, false, Outcome::Failure,
        QStringLiteral("access to the position was refused"));
    row("source closed", A::Error, QGeoPositionInfoSource::ClosedError, false, Outcome::Failure,
        QStringLiteral("the position source was closed"));
    row("invalid position", A::InvalidPosition, noError, false, Outcome::Failure,
        QStringLiteral("no valid position was reported"));
}

void TestLocationService::currentPosition()
{
    QFETCH(int, answer);
    QFETCH(int, error);
    QFETCH(bool, immediate);
    QFETCH(int, outcome);
    QFETCH(QString, failureText);

    auto service = std::make_unique<SystemLocationService>(std::make_unique<ScriptedSource>(
        ScriptedSource::Answer(answer), QGeoPositionInfoSource::Error(error), immediate));
    QVERIFY(QCoro::waitFor(service->servicesEnabled()));
    QCOMPARE(QCoro::waitFor(service->checkPermission()), LocationPermission::WhileInUse);

    std::optional<GeoPosition> position;
    bool timedOut = false;
    QString failure;
    // Deleting the service, and so the source, right after the answer is what a finished
    // bug report does; the source must have left its signal by then.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            position = co_await service->currentPosition(8000ms);
        } catch (const LocationTimeout &) {
            timedOut = true;
        } catch (const Error &e) {
            failure = e.message();
        }
        service.reset();
    }());

    QVERIFY(!ScriptedSource::s_deletedWhileEmitting);
    QCOMPARE(ScriptedSource::s_requestedTimeout, 8000);
    QCOMPARE(ScriptedSource::s_requestedMethods, QGeoPositionInfoSource::AllPositioningMethods);
    switch (Outcome(outcome)) {
    case Outcome::Position:
    case Outcome::NoAccuracy:
        QVERIFY(position);
        QCOMPARE(position->latitude, -33.86);
        QCOMPARE(position->longitude, 151.21);
        if (Outcome(outcome) == Outcome::Position)
            QCOMPARE(position->accuracyMeters, 35.0);
        else
            QVERIFY(std::isnan(position->accuracyMeters));
        break;
    case Outcome::Timeout:
        QVERIFY(timedOut);
        QVERIFY(!position);
        break;
    case Outcome::Failure:
        QCOMPARE(failure, failureText);
        QVERIFY(!position);
        QVERIFY(!timedOut);
        break;
    }
}

void TestLocationService::withoutSource()
{
    SystemLocationService service(nullptr);
    QVERIFY(!QCoro::waitFor(service.servicesEnabled()));
    QCOMPARE(QCoro::waitFor(service.checkPermission()), LocationPermission::Denied);
    // QCoro 0.8's waitFor() never returns from a task that throws, so catch inside one.
    QString failure;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            co_await service.currentPosition(8000ms);
        } catch (const Error &e) {
            failure = e.message();
        }
    }());
    QCOMPARE(failure, QStringLiteral("no position source is available"));
}

void TestLocationService::serviceDeletedWhileWaiting()
{
    auto service = std::make_unique<SystemLocationService>(std::make_unique<ScriptedSource>(
        ScriptedSource::Answer::Never, QGeoPositionInfoSource::NoError, false));
    QString failure;
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await service->currentPosition(8000ms);
        } catch (const Error &e) {
            failure = e.message();
        }
    }();
    QTimer::singleShot(0, [&] { service.reset(); });
    QCoro::waitFor(waiting);
    QCOMPARE(failure, QStringLiteral("the position source went away"));
}

QTEST_GUILESS_MAIN(TestLocationService)
#include "tst_location_service.moc"
