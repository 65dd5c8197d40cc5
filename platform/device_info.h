// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

struct WindowsVersion {
    QString productName;
    int buildNumber = 0;
};

// Facts about the running operating system.
class DeviceInfo {
public:
    virtual ~DeviceInfo();

    // The Windows product name and build number; throws Error when they cannot be read
    // (always, on other systems).
    virtual WindowsVersion query() const = 0;
    // The operating system's version text as the runtime reports it.
    virtual QString osVersionText() const;
    // "windows", or the running system's own name elsewhere.
    virtual QString osName() const;

    // osName() and osVersionText() joined by a blank: the text used when query() fails.
    QString osDescription() const;

    // The device information of the running system.
    static const DeviceInfo &system();
};

class SystemDeviceInfo : public DeviceInfo {
public:
    WindowsVersion query() const override;
};

// Windows 11 still registers itself as "Windows 10 …"; builds from 22000 on are Windows 11.
QString windowsProductName(const QString &registeredName, int buildNumber);
