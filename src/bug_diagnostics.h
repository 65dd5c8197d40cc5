// SPDX-License-Identifier: MIT
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class AppInfo;
class DeviceInfo;
class LocationService;

// Facts attached to a bug report. Either all three numbers are present and locationError is
// absent, or the numbers are absent and locationError says why.
struct BugDiagnostics {
    QString appVersion;
    QString deviceDescription;
    QString locale;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> accuracyMeters;
    std::optional<QString> locationError;
};

// Gathers the diagnostics; never fails, every missing fact becomes its fallback text.
QCoro::Task<BugDiagnostics> collectDiagnostics(const AppInfo &appInfo, const DeviceInfo &deviceInfo,
                                               LocationService &location);
// The same over the running system's services.
QCoro::Task<BugDiagnostics> collectDiagnostics();

namespace detail {

struct LocationResult {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> accuracyMeters;
    std::optional<QString> locationError;
};

inline constexpr std::chrono::milliseconds positionTimeLimit{8000};

QString appVersion(const AppInfo &appInfo);
QString deviceDescription(const DeviceInfo &deviceInfo);
QCoro::Task<LocationResult> resolveLocation(LocationService &location);

} // namespace detail
