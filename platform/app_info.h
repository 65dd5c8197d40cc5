// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

struct AppVersion {
    QString version;
    QString buildNumber;
};

// The application's version information.
class AppInfo {
public:
    virtual ~AppInfo();

    // Throws Error when the information is unavailable.
    virtual AppVersion version() const = 0;

    // The version this binary was built as.
    static const AppInfo &build();
};
