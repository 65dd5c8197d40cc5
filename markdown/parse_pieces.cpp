// SPDX-License-Identifier: MIT
#include "parse_pieces.h"

#include "plain_text_document.h"

#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <time.h>

namespace markdown {
namespace {

// The budget is set for a release build; sanitizers and unoptimised builds are several times
// slower, and their tests would see ordinary text given up.
#if defined(__SANITIZE_ADDRESS__)
constexpr double budgetScale = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double budgetScale = 10;
#elif !defined(NDEBUG)
constexpr double budgetScale = 3;
#else
constexpr double budgetScale = 1;
#endif
#elif !defined(NDEBUG)
constexpr double budgetScale = 3;
#else
constexpr double budgetScale = 1;
#endif

double threadCpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

// Parses the pieces on the pool's threads while the calling thread watches them: a piece whose
// parse has used more processor time than the budget allows is given up and shown as plain text
// (plainTextDocument). cmark cannot be interrupted, so its thread runs on to the end and its
// result is dropped; the job owns the text so that such a thread never reads freed memory.
// Processor time, not elapsed time, so that a busy machine does not turn a document into plain
// text.
// The last piece's end is checked when the text goes on past it (checkLastEnd).
std::vector<Piece> parsePieces(QByteArray text, const std::vector<qsizetype> &starts,
                               const QByteArray &prelude, bool checkLastEnd, std::stop_token stop,
                               const ParseBudget &budget)
{
    // Never destroyed, so quitting does not wait for a piece still being parsed.
    static QThreadPool &pool = *new QThreadPool;
    enum class State { Waiting, Running, Done, GivenUp };
    struct Job {
        QByteArray text;
        std::vector<qsizetype> starts;
        QByteArray prelude;
        std::stop_token stop;
        ParseBudget budget;
        std::size_t count = 0;
        bool checkLastEnd = false;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable changed;
        // Guarded by mutex:
        std::vector<Piece> pieces;
        std::vector<State> states;
        std::vector<clockid_t> clocks;
        std::vector<double> startedAt; // processor time of the piece's thread at its start
        std::size_t done = 0;
        std::exception_ptr failure;

        bool overBudget(std::size_t i, double spentMs) const
        {
            return budget.limited &&
                   spentMs > budgetScale *
                                 (budget.baseMs + budget.msPerMb * double(slice(i).size()) / 1e6);
        }

        // With the mutex held.
        void giveUp(std::size_t i)
        {
            states[i] = State::GivenUp;
            pieces[i] = Piece();
            pieces[i].document = plainTextDocument(slice(i));
            pieces[i].document.piecesGivenUp = 1;
            ++done;
        }

        QByteArrayView slice(std::size_t i) const
        {
            const qsizetype begin = starts[i];
            const qsizetype end = i + 1 < count ? starts[i + 1] : text.size();
            return QByteArrayView(text).sliced(begin, end - begin);
        }

        void work()
        {
            clockid_t clock{};
            if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
                clock = CLOCK_THREAD_CPUTIME_ID;
            for (std::size_t i; (i = next++) < count;) {
                {
                    const std::lock_guard lock(mutex);
                    if (states[i] != State::Waiting)
                        continue;
                    states[i] = State::Running;
                    clocks[i] = clock;
                    startedAt[i] = threadCpuMs(clock);
                }
                Piece piece;
                std::exception_ptr error;
                try {
                    if (!stop.stop_requested())
                        piece = parsePiece(prelude, slice(i), i + 1 < count || checkLastEnd);
                } catch (...) {
                    error = std::current_exception();
                }
                // A piece that ran past its budget is given up even when it ends before the
                // watch saw it: what the reader gets does not depend on the watch's timing.
                const bool over = overBudget(i, threadCpuMs(clock) - startedAt[i]);
                const std::lock_guard lock(mutex);
                if (states[i] == State::GivenUp)
                    continue;
                if (over) {
                    giveUp(i);
                    changed.notify_all();
                    continue;
                }
                states[i] = State::Done;
                pieces[i] = std::move(piece);
                if (error)
                    failure = error;
                ++done;
                changed.notify_all();
            }
        }
    };
    auto job = std::make_shared<Job>();
    job->text = std::move(text);
    job->starts = starts;
    job->prelude = prelude;
    job->stop = std::move(stop);
    job->count = starts.size();
    job->checkLastEnd = checkLastEnd;
    job->budget = budget;
    job->pieces.resize(job->count);
    job->states.assign(job->count, State::Waiting);
    job->clocks.resize(job->count);
    job->startedAt.assign(job->count, 0);

    // Threads held by pieces given up still count against the pool's limit.
    const int helpers = qMin(QThread::idealThreadCount(), int(job->count));
    pool.setMaxThreadCount(qMax(pool.maxThreadCount(), pool.activeThreadCount() + helpers));
    for (int i = 0; i < helpers; ++i)
        pool.start([job] { job->work(); });

    std::unique_lock lock(job->mutex);
    while (job->done < job->count) {
        job->changed.wait_for(lock, std::chrono::milliseconds(10));
        if (job->stop.stop_requested()) {
            // The caller no longer wants the result: nothing is waited for.
            for (State &state : job->states)
                state = State::GivenUp;
            return {};
        }
        for (std::size_t i = 0; i < job->count; ++i) {
            if (job->states[i] == State::Running &&
                job->overBudget(i, threadCpuMs(job->clocks[i]) - job->startedAt[i]))
                job->giveUp(i);
        }
    }
    if (job->failure)
        std::rethrow_exception(job->failure);
    return std::move(job->pieces);
}

} // namespace markdown
