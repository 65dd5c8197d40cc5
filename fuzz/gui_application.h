// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>

// The view data of a table holds its column widths, measured with the fonts, which need the
// application object; offscreen unless the caller chose a platform. It lives until the process
// ends, so that the font caches stay in use rather than half torn down at exit.
inline void startGuiApplication(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QGuiApplication *const application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
}
