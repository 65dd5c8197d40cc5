// SPDX-License-Identifier: MIT
#include "url_launcher.h"

#include <QDesktopServices>

namespace {
UrlLauncher *g_replacement = nullptr;
}

UrlLauncher::~UrlLauncher() = default;

UrlLauncher &UrlLauncher::system()
{
    static DesktopUrlLauncher desktop;
    return g_replacement ? *g_replacement : desktop;
}

void UrlLauncher::setSystem(UrlLauncher *launcher)
{
    g_replacement = launcher;
}

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
