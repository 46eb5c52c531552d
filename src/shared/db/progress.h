#pragma once
// Long work telling how far it has come, and being asked to stop.
//
// The work itself knows no window: it takes a Progress callback, calls it
// between its steps and rows, and stops when the callback answers false. The
// screens pass a callback that drives their progress window
// (shared/ui/progress_window.h). Stopping is only offered before the commit:
// work that stops throws WorkCancelled, its transaction rolls back and any
// file it was writing is removed, so nothing is left half done.

#include "database.h"

#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace kr {

// done of total (rows, tables, bytes, ...; total 0 when the step has no
// count). False asks the work to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;
// The same with the step the work is at ("バックアップ中").
using StepProgress = std::function<bool(const QString &step, qint64 done, qint64 total)>;

// Thrown by work that was asked to stop, before it commits anything.
class WorkCancelled : public std::runtime_error {
public:
    WorkCancelled() : std::runtime_error("cancelled") {}
};

// Calls progress (when there is one) and throws WorkCancelled when it asks to stop.
void ReportProgress(const Progress &progress, qint64 done, qint64 total);
void ReportProgress(const StepProgress &progress, const QString &step, qint64 done, qint64 total);

// RunAlongside (database.h) for work whose caller keeps reporting: once
// `here` has ended, `waiting` runs on the caller's thread about every 30 ms
// until `aside` has ended too. `aside` sees a request to stop through
// stopRequested() (set by requestStop(), from `here` or `waiting`) and ends
// itself by throwing WorkCancelled at a point where it leaves nothing behind.
class AlongsideWork {
public:
    void run(const std::function<void()> &aside, const std::function<void()> &here,
             const std::function<void()> &waiting);
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }
    // For `aside`: throws WorkCancelled once a stop was requested.
    void stopPoint() const;

private:
    std::atomic<bool> stop_{false};
};

// While it lives, a statement that runs long on the connection calls tick()
// every few thousand steps of the engine, on the thread that runs it: the
// screen repaints meanwhile. The tick must not use the connection.
//
// Work that only reads may also be stopped in the middle of a statement: once
// stopAsked() answers true the statement ends and throws WorkCancelled. (The
// engine would roll back a transaction it stopped, so work that writes stops
// between its statements instead, through its Progress.)
class StatementTicks {
public:
    StatementTicks(Database &db, std::function<void()> tick, std::function<bool()> stopAsked = {});
    ~StatementTicks();
    StatementTicks(const StatementTicks &) = delete;
    StatementTicks &operator=(const StatementTicks &) = delete;

private:
    Database &db_;
    std::function<void()> tick_;
    std::function<bool()> stopAsked_;
    static int onTick(void *self);
};

} // namespace kr
