// SPDX-License-Identifier: MIT
// Times the document search on about 20 MB of Markdown against grep on the same text saved to
// a file. Prints one line per figure: name, ours (ms), grep (ms), ratio, and both line counts.
// The heading figure's grep has no notion of fences, so its count is higher.

#include "corpus.h"
#include "doc_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 5;

double bestMs(const std::function<void()> &run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Runs grep with args on path; returns the count it prints and stores the best time in ms.
qsizetype timeGrep(const QStringList &args, const QString &path, double *ms)
{
    qsizetype count = -1;
    *ms = bestMs([&] {
        QProcess grep;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        grep.setProcessEnvironment(env);
        grep.start(u"grep"_s, args + QStringList{path});
        grep.waitForFinished(-1);
        count = grep.readAllStandardOutput().trimmed().toLongLong();
    });
    return count;
}

void report(QTextStream &out, const QString &name, double ours, double reference,
            qsizetype ourCount, qsizetype referenceCount)
{
    out << qSetFieldWidth(28) << Qt::left << name << qSetFieldWidth(0)
        << QString::asprintf("%9.2f ms %9.2f ms  ratio %5.2f   (lines: %lld / %lld)", ours,
                             reference, ours / reference, qlonglong(ourCount),
                             qlonglong(referenceCount))
        << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QString text = makeCorpus(20 * 1000 * 1000);
    QTemporaryFile file;
    if (!file.open())
        return 1;
    file.write(text.toUtf8());
    file.close();
    out << "corpus: " << text.size() << " characters, " << QFileInfo(file).size() << " bytes, "
        << text.count(u'\n') + 1 << " lines" << Qt::endl;
    out << qSetFieldWidth(28) << Qt::left << "figure" << qSetFieldWidth(0)
        << "     ours        grep" << Qt::endl;

    const QStringList queries = {u"the"_s,          u" the"_s,  u"e"_s,      u"SEARCH"_s,
                                 u"the document"_s, u"ärger"_s, u"zyzzyva"_s};
    for (const QString &query : queries) {
        qsizetype hits = 0;
        const double ours = bestMs([&] { hits = findHits(text, query).size(); });
        double reference = 0;
        const qsizetype lines = timeGrep({u"-c"_s, u"-i"_s, query}, file.fileName(), &reference);
        report(out, u"findHits \"%1\""_s.arg(query), ours, reference, hits, lines);
    }

    return 0;
}
