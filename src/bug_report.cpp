// SPDX-License-Identifier: MIT
#include "bug_report.h"

#include "device_info.h"
#include "url_launcher.h"

#include <QUrl>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Shortest text that reads back as the same double, always with a digit after the point;
// tiny magnitudes in exponent form ("1e-7", "-2.5e-10").
QString coordinateText(double value)
{
    char buffer[64];
    const bool tiny = value != 0 && std::abs(value) < 1e-6;
    const auto format = tiny ? std::chars_format::scientific : std::chars_format::fixed;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (tiny) {
        // to_chars pads the exponent to two digits: "1e-07" → "1e-7".
        const qsizetype mark = text.indexOf(QLatin1Char('e'));
        qsizetype digits = mark + 2;
        while (digits < text.size() - 1 && text.at(digits) == QLatin1Char('0'))
            text.remove(digits, 1);
        return text;
    }
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Percent-encodes the UTF-8 bytes, keeping only the unreserved marks of RFC 2396.
QString encodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || std::strchr("-_.!~*'()", byte) != nullptr;
        if (keep && byte != 0) {
            encoded += QLatin1Char(c);
        } else {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return encoded;
}

} // namespace

QString supportEmail()
{
    return QStringLiteral(PAGELARK_SUPPORT_EMAIL);
}

QString bugReportPlatformLine()
{
    return QStringLiteral("Platform: ") + DeviceInfo::system().osDescription();
}

QString formatLocation(const BugDiagnostics &diagnostics)
{
    if (diagnostics.latitude && diagnostics.longitude) {
        QString text = coordinateText(*diagnostics.latitude) + QStringLiteral(", ") +
                       coordinateText(*diagnostics.longitude);
        if (diagnostics.accuracyMeters) {
            const auto metres = static_cast<long long>(std::round(*diagnostics.accuracyMeters));
            text += QStringLiteral(" (±") + QString::number(metres) + QStringLiteral("m)");
        }
        return text;
    }
    return QStringLiteral("not available (") +
           diagnostics.locationError.value_or(QStringLiteral("unknown reason")) + QLatin1Char(')');
}

QString buildBugReportUri(const QString &description, const std::optional<QString> &documentPath,
                          const BugDiagnostics &diagnostics, const QString &supportAddress)
{
    QString told = description.trimmed();
    if (told.isEmpty())
        told = QStringLiteral("(no description provided)");

    const QStringList lines = {
        QStringLiteral("Describe the bug (what happened, steps to reproduce):"),
        QString(),
        told,
        QString(),
        QStringLiteral("--- Diagnostics (please keep) ---"),
        QStringLiteral("App: Pagelark (Qt ") + QLatin1String(qVersion()) + QLatin1Char(')'),
        bugReportPlatformLine(),
        QStringLiteral("Document: ") + documentPath.value_or(QStringLiteral("(none)")),
        QStringLiteral("App version: ") + diagnostics.appVersion,
        QStringLiteral("Device: ") + diagnostics.deviceDescription,
        QStringLiteral("Locale: ") + diagnostics.locale,
        QStringLiteral("Location: ") + formatLocation(diagnostics),
    };
    QString body;
    for (const QString &line : lines)
        body += line + QLatin1Char('\n');

    return QStringLiteral("mailto:") + supportAddress + QStringLiteral("?subject=") +
           encodeComponent(QStringLiteral("Pagelark bug report")) + QStringLiteral("&body=") +
           encodeComponent(body);
}

bool sendBugReport(UrlLauncher &launcher, const QString &description,
                   const std::optional<QString> &documentPath, const BugDiagnostics &diagnostics)
{
    const QString uri = buildBugReportUri(description, documentPath, diagnostics);
    // Taken as already encoded, so the text reaches the mail program exactly as built.
    return launcher.openUrl(QUrl::fromEncoded(uri.toUtf8(), QUrl::StrictMode));
}
