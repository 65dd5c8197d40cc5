// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The last documents opened, most recent first, kept under the preferences key "recent_files".
class RecentFiles {
public:
    static constexpr int maxEntries = 10;

    // Puts path, spelled as given, at the head of the stored list in place of any entry that
    // differs from it only in letter case; stores and returns the list. Throws Error.
    static QStringList add(const QString &path);
    // The stored entries whose files still exist, in stored order, at most maxEntries. Never
    // writes: entries of missing files stay stored.
    static QStringList load();
    // The menu's label for a path: the part after its last slash or backslash.
    static QString menuLabel(const QString &path);
};
