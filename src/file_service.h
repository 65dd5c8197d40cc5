// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// One loaded file; immutable once made.
struct MarkdownDocument {
    QString path;    // exactly as given to the read
    QString content; // the whole file, decoded as UTF-8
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
    // The first half of a read, for a caller that can use the text before it is decoded (the
    // parser reads UTF-8): the file's bytes, checked to be UTF-8, without a leading byte-order
    // mark. Throws the same errors as read().
    static QCoro::Task<QByteArray> readUtf8(QString path);
    static QByteArray readUtf8Now(const QString &path);
    // The check of a read, on bytes as a file holds them: drops one leading byte-order mark and
    // throws Error, naming path, when they are not valid UTF-8.
    static QByteArray checkedUtf8(QByteArray bytes, const QString &path);
    // The second half: text that readUtf8() gave, decoded.
    static QString decode(QByteArrayView utf8);
};
