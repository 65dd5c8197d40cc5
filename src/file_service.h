// SPDX-License-Identifier: MIT
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// One loaded file; immutable once made.
struct MarkdownDocument {
    QString path;    // exactly as given to the read
    QString content; // the whole file, decoded as UTF-8
    QByteArray utf8; // the same text as read, for the parser: valid UTF-8, no byte-order mark
    // The text after the last separator of path: a backslash always, and also "/" where that is
    // the system's own separator. A path ending in a separator gives "".
    QString fileName() const;
};

// File operations for documents; they keep no state.
class FileService {
public:
    // "md", "markdown", "mdown", "mkd", "txt", in this order.
    static const QStringList &markdownExtensions();
    // True when the lower-cased path ends with a full stop and one of markdownExtensions().
    static bool isMarkdownPath(const QString &path);
    // The open dialog's one filter: "Files (*.md *.markdown *.mdown *.mkd *.txt)".
    static QString dialogNameFilter();

    // Reads and decodes on Qt's global thread pool; throws Error.
    static QCoro::Task<MarkdownDocument> read(QString path);
    // The same work, on the calling thread. A leading byte-order mark is dropped; any byte
    // sequence that is not valid UTF-8 fails the whole read.
    static MarkdownDocument readNow(const QString &path);
    // The decoding step of a read: drops one leading byte-order mark from the bytes and throws
    // Error, naming path, when they are not valid UTF-8.
    static QString decodeUtf8(QByteArray &bytes, const QString &path);
};
