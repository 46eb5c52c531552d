#include "progress.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kr {

void ReportProgress(const Progress &progress, qint64 done, qint64 total)
{
    if (progress && !progress(done, total))
        throw WorkCancelled();
}

void ReportProgress(const StepProgress &progress, const QString &step, qint64 done, qint64 total)
{
    if (progress && !progress(step, done, total))
        throw WorkCancelled();
}

void AlongsideWork::run(const std::function<void()> &aside, const std::function<void()> &here,
                        const std::function<void()> &waiting)
{
    std::mutex m;
    std::condition_variable ended;
    bool asideEnded = false;
    auto markEnded = [&] {
        {
            std::lock_guard<std::mutex> lock(m);
            asideEnded = true;
        }
        ended.notify_all();
    };
    RunAlongside(
        [&] {
            try {
                aside();
            } catch (...) {
                markEnded();
                throw;
            }
            markEnded();
        },
        [&] {
            try {
                here();
                // The wait ends the moment the other thread does.
                std::unique_lock<std::mutex> lock(m);
                while (!asideEnded) {
                    if (ended.wait_for(lock, std::chrono::milliseconds(30), [&] { return asideEnded; }))
                        break;
                    if (waiting) {
                        lock.unlock();
                        waiting();
                        lock.lock();
                    }
                }
            } catch (...) {
                // The other thread stops at its next chance: its work is of no use now.
                stop_ = true;
                throw;
            }
        });
}

void AlongsideWork::stopPoint() const
{
    if (stop_)
        throw WorkCancelled();
}

namespace {

// Engine steps between two ticks: a few thousand steps take well under a
// millisecond, and the tick itself returns at once between its repaints.
constexpr int kStepsPerTick = 4000;

} // namespace

int StatementTicks::onTick(void *self)
{
    auto *t = static_cast<StatementTicks *>(self);
    if (t->tick_)
        t->tick_();
    // Non-zero ends the statement with SQLITE_INTERRUPT, which the data
    // layer reports as WorkCancelled.
    return t->stopAsked_ && t->stopAsked_() ? 1 : 0;
}

StatementTicks::StatementTicks(Database &db, std::function<void()> tick, std::function<bool()> stopAsked)
    : db_(db), tick_(std::move(tick)), stopAsked_(std::move(stopAsked))
{
    if (tick_ || stopAsked_)
        sqlite3_progress_handler(db_.handle(), kStepsPerTick, &StatementTicks::onTick, this);
}

StatementTicks::~StatementTicks()
{
    if (tick_ || stopAsked_)
        sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

} // namespace kr
