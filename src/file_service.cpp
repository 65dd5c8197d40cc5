// SPDX-License-Identifier: MIT
#include "file_service.h"

#include "error.h"
#include "large_pages.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <new>
#include <utility>
#include <variant>

namespace {

Error fileError(const QString &path, const QString &description)
{
    return Error(QStringLiteral("%1: %2").arg(path, description));
}

// Errors cross back to the caller's thread as values: QFuture would wrap them in a type of its own.
template <typename T> using Outcome = std::variant<T, Error>;

// Into a buffer of the file's size, with large pages; a file that grows meanwhile is read to its
// end.
QByteArray readWhole(QFile &file)
{
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    LargePages::advise(bytes.data(), std::size_t(bytes.size()));
    qint64 done = 0;
    while (done < size) {
        const qint64 read = file.read(bytes.data() + done, size - done);
        if (read <= 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    if (done == size)
        bytes.append(file.readAll());
    return bytes;
}

template <typename T> Outcome<T> outcomeOf(T (*work)(const QString &), QString path)
{
    try {
        return work(path);
    } catch (const Error &error) {
        return error;
    }
}

template <typename T> T valueOf(Outcome<T> outcome)
{
    if (const Error *error = std::get_if<Error>(&outcome)) {
        throw *error;
    }
    return std::get<T>(std::move(outcome));
}

} // namespace

QString MarkdownDocument::fileName() const
{
    qsizetype separator = path.lastIndexOf(QLatin1Char('\\'));
    if (QDir::separator() == QLatin1Char('/')) {
        separator = std::max(separator, path.lastIndexOf(QLatin1Char('/')));
    }
    return path.mid(separator + 1);
}

const QStringList &FileService::markdownExtensions()
{
    static const QStringList extensions{QStringLiteral("md"), QStringLiteral("markdown"),
                                        QStringLiteral("mdown"), QStringLiteral("mkd"),
                                        QStringLiteral("txt")};
    return extensions;
}

bool FileService::isMarkdownPath(const QString &path)
{
    const QString lower = path.toLower();
    for (const QString &extension : markdownExtensions()) {
        if (lower.endsWith(QLatin1Char('.') + extension)) {
            return true;
        }
    }
    return false;
}

QString FileService::dialogNameFilter()
{
    return QStringLiteral("Files (*.%1)").arg(markdownExtensions().join(QStringLiteral(" *.")));
}

MarkdownDocument FileService::readNow(const QString &path)
{
    return MarkdownDocument{path, decode(readUtf8Now(path))};
}

QByteArray FileService::readUtf8Now(const QString &path)
{
    // Opening a folder does not fail the same way everywhere; name it as the system would.
    if (QFileInfo(path).isDir()) {
        throw fileError(path, QStringLiteral("Is a directory"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw fileError(path, file.errorString());
    }
    QByteArray bytes;
    try {
        bytes = readWhole(file);
    } catch (const std::bad_alloc &) {
        throw fileError(path, QStringLiteral("Not enough memory to read the file"));
    }
    if (file.error() != QFileDevice::NoError) {
        throw fileError(path, file.errorString());
    }
    return checkedUtf8(std::move(bytes), path);
}

QByteArray FileService::checkedUtf8(QByteArray bytes, const QString &path)
{
    // Exactly one byte-order mark is dropped: a second one is text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    if (!QByteArrayView(bytes).isValidUtf8()) {
        throw Error(
            QStringLiteral("Failed to decode data using encoding 'utf-8' (path: %1)").arg(path));
    }
    return bytes;
}

QString FileService::decode(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    // A UTF-16 unit a byte at most, with large pages like the bytes.
    QString text(utf8.size(), Qt::Uninitialized);
    LargePages::advise(text.data(), std::size_t(text.size()) * sizeof(QChar));
    const QChar *end = decoder.appendToBuffer(text.data(), utf8);
    text.truncate(end - text.constData());
    return text;
}

QCoro::Task<MarkdownDocument> FileService::read(QString path)
{
    // The future is a named local and is awaited on its own: GCC 12 mishandles temporaries that
    // live across a co_await inside one expression.
    QFuture<Outcome<MarkdownDocument>> future =
        QtConcurrent::run(outcomeOf<MarkdownDocument>, &FileService::readNow, path);
    co_await qCoro(future).waitForFinished();
    co_return valueOf(future.takeResult());
}

QCoro::Task<QByteArray> FileService::readUtf8(QString path)
{
    QFuture<Outcome<QByteArray>> future =
        QtConcurrent::run(outcomeOf<QByteArray>, &FileService::readUtf8Now, path);
    co_await qCoro(future).waitForFinished();
    co_return valueOf(future.takeResult());
}
