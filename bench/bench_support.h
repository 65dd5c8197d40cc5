// SPDX-License-Identifier: MIT
#pragma once

// Small helpers shared by the whole-program benchmarks: figure lines, memory readings, frame
// waits and a heartbeat that measures how long the UI thread goes without running its timers.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

namespace bench {

// One monotonic clock for the whole process, in milliseconds.
inline double nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Time the calling thread has spent on a CPU, in milliseconds: set beside a frame's wall time, it
// tells our own work from time the thread spent waiting to run.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Time the calling thread has spent ready to run but waiting for a CPU, in milliseconds (the
// kernel's scheduler statistics); 0 where the kernel does not keep them.
inline double threadWaitMs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() / 1e6 : 0;
}

// A figure: what we measured, the reference measured in the same run, and whether the ratio
// meets its goal (a ratio limit of 0 means no goal).
inline void figure(const char *name, double ours, double reference, const char *unit,
                   const char *referenceName, double goalRatio = 0)
{
    const double ratio = reference > 0 ? ours / reference : 0;
    const char *verdict = goalRatio <= 0 ? "" : (ratio <= goalRatio ? "ok" : "MISSED");
    std::printf("%-40s %10.1f %-3s %10.1f %-3s x%6.2f  %-6s (reference: %s", name, ours, unit,
                reference, unit, ratio, verdict, referenceName);
    if (goalRatio > 0)
        std::printf("; goal x%.2f", goalRatio);
    std::printf(")\n");
    std::fflush(stdout);
}

// Kilobytes from a "Name:   1234 kB" line of /proc/<pid>/status; -1 when missing.
inline double statusKb(const QString &statusPath, const char *key)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

inline double rssMb()
{
    return statusKb(QStringLiteral("/proc/self/status"), "VmRSS") / 1024.0;
}

inline double peakRssMb()
{
    return statusKb(QStringLiteral("/proc/self/status"), "VmHWM") / 1024.0;
}

// Makes VmHWM start again from the current RSS (Linux 4.0 and later).
inline void resetPeakRss()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// Runs the event loop until done() holds or the time runs out; answers done().
// Runs the event loop until `done`, sleeping between events as the program's own loop does.
// (QCoreApplication::processEvents with a time limit drops WaitForMoreEvents and spins, which
// would take a core from the threads being measured.)
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void idle(int ms)
{
    const double end = nowMs() + ms;
    waitUntil([end] { return nowMs() >= end; }, ms + 1000);
}

// Calls back on the UI thread after every swapped frame with the time of the swap, whichever
// thread the render loop swaps on.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QQuickWindow *window) : m_window(window)
    {
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const double at = nowMs();
                if (QThread::currentThread() == thread())
                    swapped(at);
                else
                    QMetaObject::invokeMethod(
                        this, [this, at] { swapped(at); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    std::function<void(double at)> onFrame;
    int frames() const { return m_frames; }

    // Waits for the next frame after now; answers its time.
    double nextFrame(int timeoutMs = 60000)
    {
        const int before = m_frames;
        m_window->update();
        waitUntil([&] { return m_frames > before; }, timeoutMs);
        return m_last;
    }

private:
    void swapped(double at)
    {
        ++m_frames;
        m_last = at;
        if (onFrame)
            onFrame(at);
    }

    QQuickWindow *m_window;
    int m_frames = 0;
    double m_last = 0;
};

// Ticks every 5 ms and keeps the longest gap between ticks: the longest time the UI thread could
// not run its timers. Finer ticks would keep the UI thread waking up on a core that the parse
// threads need, and measure the harness rather than the program.
class Heartbeat : public QObject {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        m_longest = 0;
        m_last = nowMs();
        m_timer.start();
    }

    // Stops and answers the longest gap in ms, the time since the last tick included.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick()
    {
        const double now = nowMs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    double m_last = 0;
    double m_longest = 0;
};

// The first object under `root` (objects, items, a window's content) of type T that matches.
template <typename T> T *findIn(QObject *root, const std::function<bool(T *)> &match)
{
    if (auto *object = qobject_cast<T *>(root); object && match(object))
        return object;
    QObjectList next = root->children();
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems())
            next.append(child);
    }
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        next.append(window->contentItem());
    for (QObject *child : next) {
        if (T *found = findIn<T>(child, match))
            return found;
    }
    return nullptr;
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace bench
