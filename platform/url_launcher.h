// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

// Hands URLs to the operating system (links, the bug-report e-mail).
class UrlLauncher {
public:
    virtual ~UrlLauncher();

    // True when the operating system accepted the URL for opening in an external application.
    virtual bool openUrl(const QUrl &url) = 0;

    // The launcher in use: the desktop one unless a test replaced it.
    static UrlLauncher &system();
    // Replaces the launcher in use; nullptr restores the desktop one. For tests.
    static void setSystem(UrlLauncher *launcher);
};

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};
