// SPDX-License-Identifier: MIT
#include "preferences.h"

#include "error.h"

#include <QPromise>
#include <QSettings>
#include <QThreadPool>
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

std::unique_ptr<QSettings> openStore(const QString &filePath)
{
    if (filePath.isEmpty())
        return std::make_unique<QSettings>(QSettings::UserScope, organisationName, applicationName);
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

// Replaces the values and syncs; throws Error when the store cannot be written, and leaves
// `store` open afresh after an error. QSettings keeps only its first error, and a damaged file
// reports one while its sections are parsed, which happens lazily: everything is parsed first and
// the store opened afresh after such an error, so that an error after the sync is the write's own.
void writeValues(std::unique_ptr<QSettings> &store, const QString &filePath,
                 const Preferences::Values &values)
{
    store->allKeys();
    if (store->status() != QSettings::NoError)
        store = openStore(filePath);
    for (const auto &[key, value] : values)
        store->setValue(key, value);
    store->sync();
    // A format error here means the file was damaged on disk; it has been rewritten all the same.
    if (store->status() != QSettings::AccessError)
        return;
    const QString location = store->fileName();
    store = openStore(filePath);
    throw Error(QStringLiteral("Could not save preferences: %1 cannot be written").arg(location));
}

} // namespace

Preferences::Preferences() = default;

Preferences::~Preferences()
{
    finishBackgroundWrites();
}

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
    if (!m_settings)
        m_settings = openStore(m_filePath);
    return *m_settings;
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
    settings();
    writeValues(m_settings, m_filePath, {{key, value}});
}

QFuture<std::optional<Error>> Preferences::writeInBackground(Values values)
{
    if (!m_writer) {
        m_writer = std::make_unique<QThreadPool>();
        // One thread, so that the writes keep their order.
        m_writer->setMaxThreadCount(1);
    }
    // A promise rather than QtConcurrent::run: waiting on that future would run a write not yet
    // started on the waiting thread, ahead of those before it.
    auto promise = std::make_shared<QPromise<std::optional<Error>>>();
    promise->start();
    m_writer->start([promise, filePath = m_filePath, values] {
        // A store of the thread's own: QSettings objects on one file may be used on different
        // threads at once, one object may not.
        std::unique_ptr<QSettings> store = openStore(filePath);
        try {
            writeValues(store, filePath, values);
            promise->addResult(std::nullopt);
        } catch (const Error &error) {
            promise->addResult(error);
        }
        promise->finish();
    });
    return promise->future();
}

void Preferences::finishBackgroundWrites()
{
    if (m_writer)
        m_writer->waitForDone();
}
