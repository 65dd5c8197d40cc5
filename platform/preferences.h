// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

class QSettings;
class QThreadPool;

// The per-user key-value store. Reads are typed: a value that cannot be taken as the asked type
// reads as absent. Every write is synced at once, so nothing waits for the program to end.
class Preferences {
public:
    using Values = QList<std::pair<QString, QVariant>>;

    // The shared per-user store: QSettings in user scope, organisation and application "Pagelark"
    // (an INI file under the user's config folder on Linux, the registry on Windows).
    static Preferences &shared();
    // Makes shared() use an INI file at this path instead of the user's own store; an empty path
    // returns to the user's store. For tests and benchmarks.
    static void useFile(const QString &path);

    std::optional<QString> readString(const QString &key) const;
    // Non-finite numbers read as absent.
    std::optional<double> readDouble(const QString &key) const;
    std::optional<bool> readBool(const QString &key) const;
    std::optional<QStringList> readStringList(const QString &key) const;

    // Replaces the key's value and syncs; throws Error when the store cannot be written.
    void write(const QString &key, const QVariant &value);
    // Replaces the keys' values in this order and syncs, on a thread of the store's own: a sync
    // flushes the file to the disk, which can hold its thread for a tenth of a second. These
    // writes reach the store in the order they were asked. The future finishes once they are
    // written, holding the Error when the store cannot be written.
    QFuture<std::optional<Error>> writeInBackground(Values values);
    // Waits for the background writes asked so far: the last save before quitting must be done.
    void finishBackgroundWrites();

    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;
    ~Preferences();

private:
    Preferences();
    QSettings &settings() const;

    QString m_filePath;
    mutable std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QThreadPool> m_writer;
};
