// SPDX-License-Identifier: MIT
// Hostile shapes in the program's real window: each shape of hostile_shapes.h is written to a
// file and opened by bench_open --shape in a process of its own, which is stopped after 90 s.
// Prints one row per shape: size, open time and the goal of 1 s per MB (1 s below a MB), the
// longest UI stall while opening, scroll frame p50, p95 and max, and the longest stall while
// scrolling (goals: 100 ms stalls, p95 16 ms), and the p95 of the toolkit's floor: the shape's
// first screens of text drawn as plain Text items and scrolled alike, with no blocks to make
// ("-" where its opening blocks hold no text).
//
// Usage: bench_hostile [NAME_PART]   (only the shapes whose name contains NAME_PART). Offscreen.

#include "hostile_shapes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // QGuiApplication: the PNG writer of the image shapes needs the image plugins.
    QGuiApplication app(argc, argv);
    const QString filter = app.arguments().value(1);
    const QString openBench =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"bench_open"_s);
    if (!QFileInfo::exists(openBench))
        qFatal("bench_open is not beside bench_hostile");
    QTemporaryDir work;

    std::printf("%-42s %7s %9s %6s %8s %7s %7s %8s %8s %7s %7s\n", "shape", "MB", "open ms", "goal",
                "stall", "p50", "p95", "max", "stall", "blocks", "floor");
    for (const hostile::Shape &shape : hostile::shapes()) {
        if (!filter.isEmpty() && !QString::fromUtf8(shape.name).contains(filter))
            continue;
        const QByteArray bytes = shape.make();
        const QString path = QDir(work.path()).filePath(u"shape.md"_s);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
        }
        const double mb = double(bytes.size()) / 1e6;
        const double goalMs = std::max(1000.0, 1000.0 * mb);

        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(openBench, {u"--shape"_s, path});
        const bool finished = process.waitForFinished(90000);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        const QByteArray output = process.readAllStandardOutput();
        QByteArray line;
        for (const QByteArray &candidate : output.split('\n')) {
            if (candidate.startsWith("shape "))
                line = candidate;
        }
        if (line.isEmpty()) {
            const QByteArray why =
                !finished ? "stopped after 90 s" : output.trimmed().split('\n').value(0).left(60);
            std::printf("%-42s %7.2f %9s %6.0f  %s\n", shape.name, mb, "-", goalMs, why.data());
            std::fflush(stdout);
            continue;
        }
        const QList<QByteArray> f = line.split(' ');
        const double openMs = f.value(1).toDouble();
        const double floorP95 = f.value(9, "-1").toDouble();
        const QByteArray floor = floorP95 < 0 ? "-" : QByteArray::number(floorP95, 'f', 1);
        std::printf("%-42s %7.2f %9.0f %6.0f %8.0f %7.1f %7.1f %8.1f %8.0f %7d %7s %s\n",
                    shape.name, mb, openMs, goalMs, f.value(2).toDouble(), f.value(3).toDouble(),
                    f.value(4).toDouble(), f.value(5).toDouble(), f.value(6).toDouble(),
                    f.value(7).toInt(), floor.data(),
                    openMs <= goalMs && f.value(2).toDouble() <= 100 &&
                            f.value(4).toDouble() <= 16 && f.value(6).toDouble() <= 100
                        ? "ok"
                        : "MISSED");
        std::fflush(stdout);
    }
    return 0;
}
