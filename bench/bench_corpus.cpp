// SPDX-License-Identifier: MIT
// Writes the benchmark inputs into a folder: corpus.md (about 20 MB of mixed Markdown), lines.md
// (one million short lines) and, given a folder of real documents, real.md: its .md documents
// (MANIFEST.md aside) in name order, again and again until 20 MB. Nothing large is kept in the
// repository.

#include "corpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

bool write(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool ok = file.write(bytes) == bytes.size();
    std::printf("%s: %lld bytes, %lld lines\n", qPrintable(path), qlonglong(bytes.size()),
                qlonglong(text.count(u'\n')));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: bench_corpus FOLDER [REAL_DOCUMENTS_FOLDER]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    if (!write(dir.filePath(QStringLiteral("corpus.md")), makeCorpus(20 * 1000 * 1000)))
        return 1;
    if (!write(dir.filePath(QStringLiteral("lines.md")), makeManyLines(1000 * 1000)))
        return 1;
    if (args.size() == 3) {
        const QDir real(args.at(2));
        QStringList names = real.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("MANIFEST.md"));
        QByteArray documents;
        for (const QString &name : std::as_const(names)) {
            QFile file(real.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            // Each document starts on a line of its own, after a blank line.
            documents += file.readAll();
            if (!documents.endsWith('\n'))
                documents += '\n';
            documents += '\n';
        }
        if (documents.isEmpty())
            return 1;
        QByteArray text;
        while (text.size() < 20 * 1000 * 1000)
            text += documents;
        if (!write(dir.filePath(QStringLiteral("real.md")), QString::fromUtf8(text)))
            return 1;
    }
    return 0;
}
