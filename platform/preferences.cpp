// SPDX-License-Identifier: MIT
#include "preferences.h"

#include "error.h"

#include <QSettings>
#include <cmath>

namespace {

const QString organisationName = QStringLiteral("Pagelark");
const QString applicationName = QStringLiteral("Pagelark");

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

Preferences &Preferences::shared()
{
    static Preferences instance;
    return instance;
}

void Preferences::useFile(const QString &path)
{
    Preferences &preferences = shared();
    preferences.m_filePath = path;
    preferences.m_settings.reset();
}

QSettings &Preferences::settings() const
{
    if (!m_settings) {
        if (m_filePath.isEmpty()) {
            m_settings = std::make_unique<QSettings>(QSettings::UserScope, organisationName,
                                                     applicationName);
        } else {
            m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
        }
    }
    return *m_settings;
}

void Preferences::reopen()
{
    m_settings.reset();
}

std::optional<QString> Preferences::readString(const QString &key) const
{
    const QVariant value = settings().value(key);
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    // An INI file keeps numbers and booleans as text, so they read back as strings from disk;
    // reading them as text here too keeps the answer the same before and after a restart.
    if (isNumber(value) || value.typeId() == QMetaType::Bool) {
        return value.toString();
    }
    return std::nullopt;
}

std::optional<double> Preferences::readDouble(const QString &key) const
{
    const QVariant value = settings().value(key);
    double number = 0.0;
    if (isNumber(value)) {
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        number = value.toString().toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<bool> Preferences::readBool(const QString &key) const
{
    const QVariant value = settings().value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<QStringList> Preferences::readStringList(const QString &key) const
{
    const QVariant value = settings().value(key);
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList();
    }
    // An INI file writes a one-entry list as a plain value, so a single string is a list of one.
    if (value.typeId() == QMetaType::QString) {
        return QStringList{value.toString()};
    }
    return std::nullopt;
}

void Preferences::write(const QString &key, const QVariant &value)
{
    // QSettings keeps only its first error, and a damaged file reports one while its sections are
    // parsed, which happens lazily. Parse everything now and start afresh after such an error, so
    // that an error after the sync is this write's own.
    settings().allKeys();
    if (settings().status() != QSettings::NoError) {
        reopen();
    }
    QSettings &store = settings();
    store.setValue(key, value);
    store.sync();
    // A format error here means the file was damaged on disk; it has been rewritten all the same.
    if (store.status() != QSettings::AccessError) {
        return;
    }
    const QString location = store.fileName();
    reopen();
    throw Error(QStringLiteral("Could not save preferences: %1 cannot be written").arg(location));
}
