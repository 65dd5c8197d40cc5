// SPDX-License-Identifier: MIT
#include "file_service.h"

#include "error.h"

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
using ReadOutcome = std::variant<MarkdownDocument, Error>;

ReadOutcome readOutcome(const QString &path)
{
    try {
        return FileService::readNow(path);
    } catch (const Error &error) {
        return error;
    }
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
        bytes = file.readAll();
    } catch (const std::bad_alloc &) {
        throw fileError(path, QStringLiteral("Not enough memory to read the file"));
    }
    if (file.error() != QFileDevice::NoError) {
        throw fileError(path, file.errorString());
    }

    QString content = decodeUtf8(bytes, path);
    return MarkdownDocument{path, std::move(content), std::move(bytes)};
}

QString FileService::decodeUtf8(QByteArray &bytes, const QString &path)
{
    // Drop one leading byte-order mark ourselves and have the decoder keep everything else, so
    // exactly one is removed.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    const QByteArrayView data(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString content = decoder.decode(data);
    if (decoder.hasError()) {
        throw Error(
            QStringLiteral("Failed to decode data using encoding 'utf-8' (path: %1)").arg(path));
    }
    return content;
}

QCoro::Task<MarkdownDocument> FileService::read(QString path)
{
    // The future is a named local and is awaited on its own: GCC 12 mishandles temporaries that
    // live across a co_await inside one expression.
    QFuture<ReadOutcome> future = QtConcurrent::run(readOutcome, path);
    co_await qCoro(future).waitForFinished();
    ReadOutcome outcome = future.takeResult();
    if (const Error *error = std::get_if<Error>(&outcome)) {
        throw *error;
    }
    co_return std::get<MarkdownDocument>(std::move(outcome));
}
