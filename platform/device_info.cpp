// SPDX-License-Identifier: MIT
#include "device_info.h"

#include "error.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <string>
#endif

DeviceInfo::~DeviceInfo() = default;

QString DeviceInfo::osVersionText() const
{
    return QSysInfo::kernelVersion();
}

QString DeviceInfo::osName() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QSysInfo::kernelType();
#endif
}

QString DeviceInfo::osDescription() const
{
    return osName() + QLatin1Char(' ') + osVersionText();
}

const DeviceInfo &DeviceInfo::system()
{
    static const SystemDeviceInfo info;
    return info;
}

QString windowsProductName(const QString &registeredName, int buildNumber)
{
    QString name = registeredName;
    if (buildNumber > 21999)
        name.replace(QStringLiteral("10"), QStringLiteral("11"));
    return name;
}

#ifdef Q_OS_WIN

namespace {

int windowsBuildNumber()
{
    // GetVersionEx lies to programs without a compatibility manifest; RtlGetVersion does not.
    using RtlGetVersionFn = LONG(WINAPI *)(PRTL_OSVERSIONINFOW);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void *>(
                                           GetProcAddress(ntdll, "RtlGetVersion")))
                                     : nullptr;
    if (!rtlGetVersion)
        throw Error(QStringLiteral("the system version query is unavailable"));
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion(&info) != 0)
        throw Error(QStringLiteral("the system version query failed"));
    return static_cast<int>(info.dwBuildNumber);
}

QString registeredProductName()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        throw Error(QStringLiteral("the Windows version key cannot be opened"));

    QString name;
    DWORD size = 0;
    LSTATUS status =
        RegGetValueW(key, nullptr, L"ProductName", RRF_RT_REG_SZ, nullptr, nullptr, &size);
    if (status == ERROR_SUCCESS && size > 0) {
        std::wstring buffer(size / sizeof(wchar_t), L'\0');
        status = RegGetValueW(key, nullptr, L"ProductName", RRF_RT_REG_SZ, nullptr, buffer.data(),
                              &size);
        if (status == ERROR_SUCCESS)
            name = QString::fromWCharArray(buffer.c_str());
    }
    RegCloseKey(key);
    // A missing value leaves the name empty; any other failure is a failed query.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw Error(QStringLiteral("the Windows product name cannot be read"));
    return name;
}

} // namespace

WindowsVersion SystemDeviceInfo::query() const
{
    const QString registered = registeredProductName();
    const int build = windowsBuildNumber();
    return {windowsProductName(registered, build), build};
}

#else

WindowsVersion SystemDeviceInfo::query() const
{
    throw Error(QStringLiteral("device information is only available on Windows"));
}

#endif
