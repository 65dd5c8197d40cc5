// SPDX-License-Identifier: MIT
// Writes the benchmark inputs into a folder: corpus.md (about 20 MB of mixed Markdown) and
// lines.md (one million short lines). Nothing large is kept in the repository.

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
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_corpus FOLDER\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    if (!write(dir.filePath(QStringLiteral("corpus.md")), makeCorpus(20 * 1000 * 1000)))
        return 1;
    if (!write(dir.filePath(QStringLiteral("lines.md")), makeManyLines(1000 * 1000)))
        return 1;
    return 0;
}
