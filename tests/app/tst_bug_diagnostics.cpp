// SPDX-License-Identifier: MIT
#include "app_info.h"
#include "bug_diagnostics.h"
#include "device_info.h"
#include "location_service.h"

#include <QCoro/QCoroTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

enum class Failure { None, Timeout, Error, StdError };

// Answers from a script and records every call; each answer arrives after a trip through the
// event loop, as a real service's would.
class FakeLocationService : public LocationService {
public:
    QCoro::Task<bool> servicesEnabled() override
    {
        m_calls.append(QStringLiteral("servicesEnabled"));
        co_await QCoro::sleepFor(0ms);
        if (!m_enabledFailure.isEmpty())
            throw Error(m_enabledFailure);
        co_return m_enabled;
    }

    QCoro::Task<LocationPermission> checkPermission() override
    {
        m_calls.append(QStringLiteral("checkPermission"));
        co_await QCoro::sleepFor(0ms);
        co_return m_permission;
    }

    QCoro::Task<LocationPermission> requestPermission() override
    {
        m_calls.append(QStringLiteral("requestPermission"));
        co_await QCoro::sleepFor(0ms);
        co_return m_afterRequest;
    }

    QCoro::Task<GeoPosition> currentPosition(std::chrono::milliseconds timeLimit) override
    {
        m_calls.append(QStringLiteral("currentPosition %1").arg(timeLimit.count()));
        co_await QCoro::sleepFor(0ms);
        switch (m_failure) {
        case Failure::Timeout:
            throw LocationTimeout(QStringLiteral("the request ran out of time"));
        case Failure::Error:
            throw Error(QStringLiteral("the position source was closed"));
        case Failure::StdError:
            throw std::runtime_error("backend crashed");
        case Failure::None:
            break;
        }
        co_return m_position;
    }

    bool m_enabled = true;
    QString m_enabledFailure;
    LocationPermission m_permission = LocationPermission::WhileInUse;
    LocationPermission m_afterRequest = LocationPermission::Denied;
    Failure m_failure = Failure::None;
    GeoPosition m_position{48.137, 11.575, 20.0};
    QStringList m_calls;
};

class FakeAppInfo : public AppInfo {
public:
    AppVersion version() const override
    {
        if (m_fail)
            throw Error(QStringLiteral("no version resource"));
        return {QStringLiteral("1.4.2"), QStringLiteral("12")};
    }
    bool m_fail = false;
};

// Reports a Windows installation, or fails like any non-Windows system.
class FakeDeviceInfo : public DeviceInfo {
public:
    WindowsVersion query() const override
    {
        if (m_fail)
            throw Error(QStringLiteral("registry unavailable"));
        return {windowsProductName(m_registeredName, m_build), m_build};
    }
    QString osName() const override { return QStringLiteral("plan9"); }
    QString osVersionText() const override { return QStringLiteral("4.0 (Hare)"); }

    bool m_fail = false;
    QString m_registeredName = QStringLiteral("Windows 10 Pro");
    int m_build = 22631;
};

// Table columns hold permissions as plain integers.
int asInt(LocationPermission permission)
{
    return static_cast<int>(permission);
}

} // namespace

class TestBugDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void resolveLocation_data();
    void resolveLocation();
    void positionWithoutAccuracy();
    void windowsProductName_data();
    void windowsProductName();
    void deviceDescription_data();
    void deviceDescription();
    void systemDeviceFallback();
    void buildVersion();
    void collectWithFailingVersion();
    void collectWithEverythingAvailable();
};

void TestBugDiagnostics::resolveLocation_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("enabledFailure");
    QTest::addColumn<int>("permission");
    QTest::addColumn<int>("afterRequest");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("expectedError"); // empty: a position is expected
    QTest::addColumn<QStringList>("expectedCalls");

    const int denied = asInt(LocationPermission::Denied);
    const int deniedForever = asInt(LocationPermission::DeniedForever);
    const int inUse = asInt(LocationPermission::WhileInUse);
    const int always = asInt(LocationPermission::Always);
    const int none = static_cast<int>(Failure::None);
    const QString enabled = QStringLiteral("servicesEnabled");
    const QString check = QStringLiteral("checkPermission");
    const QString request = QStringLiteral("requestPermission");
    const QString position = QStringLiteral("currentPosition 8000");

    QTest::newRow("services off") << false << QString() << inUse << inUse << none
                                  << QStringLiteral("location services disabled")
                                  << QStringList{enabled};
    QTest::newRow("enabled query fails")
        << true << QStringLiteral("positioning backend missing") << inUse << inUse << none
        << QStringLiteral("positioning backend missing") << QStringList{enabled};
    QTest::newRow("denied forever, no prompt")
        << true << QString() << deniedForever << inUse << none
        << QStringLiteral("permission permanently denied") << QStringList{enabled, check};
    QTest::newRow("denied, prompt declined")
        << true << QString() << denied << denied << none << QStringLiteral("permission denied")
        << QStringList{enabled, check, request};
    QTest::newRow("denied, prompt denied forever")
        << true << QString() << denied << deniedForever << none
        << QStringLiteral("permission permanently denied") << QStringList{enabled, check, request};
    QTest::newRow("denied, prompt granted")
        << true << QString() << denied << inUse << none << QString()
        << QStringList{enabled, check, request, position};
    QTest::newRow("granted while in use") << true << QString() << inUse << denied << none
                                          << QString() << QStringList{enabled, check, position};
    QTest::newRow("granted always") << true << QString() << always << denied << none << QString()
                                    << QStringList{enabled, check, position};
    QTest::newRow("time-out") << true << QString() << inUse << inUse
                              << static_cast<int>(Failure::Timeout) << QStringLiteral("timed out")
                              << QStringList{enabled, check, position};
    QTest::newRow("service error")
        << true << QString() << inUse << inUse << static_cast<int>(Failure::Error)
        << QStringLiteral("the position source was closed")
        << QStringList{enabled, check, position};
    QTest::newRow("foreign exception")
        << true << QString() << inUse << inUse << static_cast<int>(Failure::StdError)
        << QStringLiteral("backend crashed") << QStringList{enabled, check, position};
}

void TestBugDiagnostics::resolveLocation()
{
    QFETCH(bool, enabled);
    QFETCH(QString, enabledFailure);
    QFETCH(int, permission);
    QFETCH(int, afterRequest);
    QFETCH(int, failure);
    QFETCH(QString, expectedError);
    QFETCH(QStringList, expectedCalls);

    FakeLocationService service;
    service.m_enabled = enabled;
    service.m_enabledFailure = enabledFailure;
    service.m_permission = static_cast<LocationPermission>(permission);
    service.m_afterRequest = static_cast<LocationPermission>(afterRequest);
    service.m_failure = static_cast<Failure>(failure);

    const detail::LocationResult result = QCoro::waitFor(detail::resolveLocation(service));

    QCOMPARE(service.m_calls, expectedCalls);
    if (expectedError.isEmpty()) {
        QVERIFY(!result.locationError);
        QCOMPARE(result.latitude, std::optional<double>(48.137));
        QCOMPARE(result.longitude, std::optional<double>(11.575));
        QCOMPARE(result.accuracyMeters, std::optional<double>(20.0));
    } else {
        QCOMPARE(result.locationError, std::optional<QString>(expectedError));
        QVERIFY(!result.latitude);
        QVERIFY(!result.longitude);
        QVERIFY(!result.accuracyMeters);
    }
}

void TestBugDiagnostics::positionWithoutAccuracy()
{
    FakeLocationService service;
    service.m_position = {-1.5, 2.5, std::numeric_limits<double>::quiet_NaN()};
    const detail::LocationResult result = QCoro::waitFor(detail::resolveLocation(service));
    QCOMPARE(result.latitude, std::optional<double>(-1.5));
    QCOMPARE(result.longitude, std::optional<double>(2.5));
    QVERIFY(!result.accuracyMeters);
    QVERIFY(!result.locationError);
}

void TestBugDiagnostics::windowsProductName_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");

    QTest::newRow("last Windows 10 build") << "Windows 10 Pro" << 21999 << "Windows 10 Pro";
    QTest::newRow("first Windows 11 build") << "Windows 10 Pro" << 22000 << "Windows 11 Pro";
    QTest::newRow("every 10 replaced") << "Windows 10 Home 10" << 26100 << "Windows 11 Home 11";
    QTest::newRow("no 10 in the name") << "Windows Server 2022" << 22631 << "Windows Server 2022";
    QTest::newRow("empty name") << "" << 22631 << "";
}

void TestBugDiagnostics::windowsProductName()
{
    QFETCH(QString, registered);
    QFETCH(int, build);
    QFETCH(QString, expected);
    QCOMPARE(::windowsProductName(registered, build), expected);
}

void TestBugDiagnostics::deviceDescription_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("registered");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Windows 11 registered as 10")
        << false << "Windows 10 Pro" << 22631 << "Windows 11 Pro (build 22631)";
    QTest::newRow("Windows 10") << false << "Windows 10 Home" << 19045
                                << "Windows 10 Home (build 19045)";
    QTest::newRow("missing product name") << false << "" << 22631 << " (build 22631)";
    QTest::newRow("query fails") << true << "Windows 10 Pro" << 22631 << "plan9 4.0 (Hare)";
}

void TestBugDiagnostics::deviceDescription()
{
    QFETCH(bool, fail);
    QFETCH(QString, registered);
    QFETCH(int, build);
    QFETCH(QString, expected);

    FakeDeviceInfo device;
    device.m_fail = fail;
    device.m_registeredName = registered;
    device.m_build = build;
    QCOMPARE(detail::deviceDescription(device), expected);
}

void TestBugDiagnostics::systemDeviceFallback()
{
#ifdef Q_OS_WIN
    QSKIP("the query succeeds on Windows");
#else
    QVERIFY_THROWS_EXCEPTION(Error, DeviceInfo::system().query());
    QCOMPARE(detail::deviceDescription(DeviceInfo::system()),
             QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
#endif
}

void TestBugDiagnostics::buildVersion()
{
    const AppVersion version = AppInfo::build().version();
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    QVERIFY2(pattern.match(version.version).hasMatch(), qPrintable(version.version));
    QVERIFY(!version.buildNumber.isEmpty());
    QCOMPARE(detail::appVersion(AppInfo::build()), version.version + "+" + version.buildNumber);
}

void TestBugDiagnostics::collectWithFailingVersion()
{
    FakeAppInfo app;
    app.m_fail = true;
    FakeDeviceInfo device;
    FakeLocationService location;
    location.m_failure = Failure::Timeout;

    const BugDiagnostics diagnostics = QCoro::waitFor(collectDiagnostics(app, device, location));
    QCOMPARE(diagnostics.appVersion, QStringLiteral("unknown"));
    QCOMPARE(diagnostics.deviceDescription, QStringLiteral("Windows 11 Pro (build 22631)"));
    QCOMPARE(diagnostics.locale, QLocale::system().name());
    QCOMPARE(diagnostics.locationError, std::optional<QString>(QStringLiteral("timed out")));
    QVERIFY(!diagnostics.latitude);
}

void TestBugDiagnostics::collectWithEverythingAvailable()
{
    FakeAppInfo app;
    FakeDeviceInfo device;
    device.m_fail = true;
    FakeLocationService location;

    const BugDiagnostics diagnostics = QCoro::waitFor(collectDiagnostics(app, device, location));
    QCOMPARE(diagnostics.appVersion, QStringLiteral("1.4.2+12"));
    QCOMPARE(diagnostics.deviceDescription, QStringLiteral("plan9 4.0 (Hare)"));
    QCOMPARE(diagnostics.locale, QLocale::system().name());
    QCOMPARE(diagnostics.latitude, std::optional<double>(48.137));
    QCOMPARE(diagnostics.longitude, std::optional<double>(11.575));
    QCOMPARE(diagnostics.accuracyMeters, std::optional<double>(20.0));
    QVERIFY(!diagnostics.locationError);
}

QTEST_GUILESS_MAIN(TestBugDiagnostics)
#include "tst_bug_diagnostics.moc"
