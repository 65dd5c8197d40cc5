// SPDX-License-Identifier: MIT
#include "bug_reporter.h"

#include "bug_report.h"
#include "url_launcher.h"

#include <QPointer>

BugReporter::BugReporter(QObject *parent) : QObject(parent) {}

BugReporter::BugReporter(const AppInfo &appInfo, const DeviceInfo &deviceInfo,
                         LocationService &location, UrlLauncher &launcher, QObject *parent)
    : QObject(parent), m_appInfo(&appInfo), m_deviceInfo(&deviceInfo), m_location(&location),
      m_launcher(&launcher)
{
}

BugReporter::~BugReporter() = default;

void BugReporter::start(const QString &documentPath)
{
    if (m_state != State::Idle && m_state != State::Finished)
        return;
    m_documentPath = documentPath.isEmpty() ? std::nullopt : std::optional<QString>(documentPath);
    m_diagnostics.reset();
    setState(State::Collecting);
    emit collecting();
    collect(++m_report);
}

QCoro::Task<> BugReporter::collect(int report)
{
    QPointer<BugReporter> self(this);
    BugDiagnostics diagnostics;
    if (m_location)
        diagnostics = co_await collectDiagnostics(*m_appInfo, *m_deviceInfo, *m_location);
    else
        diagnostics = co_await collectDiagnostics();
    if (!self || m_report != report || m_state != State::Collecting)
        co_return;
    m_diagnostics = std::move(diagnostics);
    setState(State::Describing);
    emit describe();
}

void BugReporter::send(const QString &description)
{
    if (m_state != State::Describing)
        return;
    setState(State::Sending);
    UrlLauncher &launcher = m_launcher ? *m_launcher : UrlLauncher::system();
    bool accepted = false;
    try {
        accepted = sendBugReport(launcher, description, m_documentPath, *m_diagnostics);
    } catch (...) {
        // A launcher that fails instead of answering ends the report without a word.
        finish();
        return;
    }
    finish();
    if (!accepted)
        emit failed(QStringLiteral("Couldn't open your email app. Please email ") + supportEmail() +
                    QLatin1Char('.'));
}

void BugReporter::cancel()
{
    if (m_state == State::Idle || m_state == State::Finished)
        return;
    finish();
}

void BugReporter::finish()
{
    m_documentPath.reset();
    m_diagnostics.reset();
    setState(State::Finished);
}

void BugReporter::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
