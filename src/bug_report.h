// SPDX-License-Identifier: MIT
#pragma once

#include "bug_diagnostics.h"

#include <QString>

#include <optional>

class UrlLauncher;

// The address bug reports go to, fixed when the program is built.
QString supportEmail();

// "Platform: " and the running system's name and version text.
QString bugReportPlatformLine();

// The report's location line after "Location: ".
QString formatLocation(const BugDiagnostics &diagnostics);

// A "mailto:" URI with the subject and the body of diagnostics lines filled in.
QString buildBugReportUri(const QString &description, const std::optional<QString> &documentPath,
                          const BugDiagnostics &diagnostics,
                          const QString &supportAddress = supportEmail());

// Hands the report to the e-mail application; true when the system accepted it.
bool sendBugReport(UrlLauncher &launcher, const QString &description,
                   const std::optional<QString> &documentPath, const BugDiagnostics &diagnostics);
