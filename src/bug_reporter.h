// SPDX-License-Identifier: MIT
#pragma once

#include "bug_diagnostics.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppInfo;
class DeviceInfo;
class LocationService;
class UrlLauncher;

// Runs one bug report at a time: gathers the diagnostics, lets the page ask for a description,
// then hands the composed e-mail to the mail program. The page shows the dialogs in answer to
// the signals and calls back with send() or cancel().
//
// States: Idle → Collecting (progress dialog; collecting() emitted) → Describing (report dialog;
// describe() emitted) → Sending (the launcher is asked) → Finished, with failed() on the way when
// the launcher declines. cancel() goes straight to Finished. Nothing of a report outlives it.
class BugReporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Idle, Collecting, Describing, Sending, Finished };
    Q_ENUM(State)

    // Over the running system's services.
    explicit BugReporter(QObject *parent = nullptr);
    // Over the given services, which must outlive every report started here.
    BugReporter(const AppInfo &appInfo, const DeviceInfo &deviceInfo, LocationService &location,
                UrlLauncher &launcher, QObject *parent = nullptr);
    ~BugReporter() override;

    State state() const { return m_state; }

    // Starts a report about the document at this path (empty: no document). Ignored while
    // another report is under way.
    Q_INVOKABLE void start(const QString &documentPath);
    // The description is in: compose the e-mail and open it.
    Q_INVOKABLE void send(const QString &description);
    // The report dialog was dismissed: nothing is sent.
    Q_INVOKABLE void cancel();

signals:
    void stateChanged();
    void collecting();
    void describe();
    // The mail program could not be opened; the text to show.
    void failed(const QString &message);

private:
    QCoro::Task<> collect(int report);
    void setState(State state);
    void finish();

    const AppInfo *m_appInfo = nullptr;
    const DeviceInfo *m_deviceInfo = nullptr;
    // Null: a system location service owned by each collection, so it never dangles.
    LocationService *m_location = nullptr;
    UrlLauncher *m_launcher = nullptr;

    State m_state = State::Idle;
    // Counts the reports started, so a collection that outlived its report is ignored.
    int m_report = 0;
    std::optional<QString> m_documentPath;
    std::optional<BugDiagnostics> m_diagnostics;
};
