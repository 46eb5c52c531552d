#pragma once
// A bound of the test's own around a wait it expects to end (for another
// workstation's lock, a child process, a thread): should the wait outlast
// it, the test fails there instead of hanging the run.
//
// At the bound a watchdog thread calls `end`, which ends the wait from
// outside (the other workstation gives its lock up, the child is killed), and
// the test is marked failed, naming the wait. Should even that not end the
// wait within the grace time, the watchdog names the wait on stderr and
// aborts the test program: a failure, never a hang.
//
//   WaitBound bound("the save's wait for the lock", 10s, [&] { other->rollback(); });
//   EXPECT_FALSE(save());
//   bound.disarm();   // or at the end of the scope

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kr::test {

class WaitBound {
public:
    WaitBound(std::string what, std::chrono::milliseconds bound, std::function<void()> end = {},
              std::chrono::milliseconds grace = std::chrono::seconds(10))
        : what_(std::move(what))
    {
        watchdog_ = std::thread([this, bound, grace, end = std::move(end)] {
            std::unique_lock<std::mutex> lock(m_);
            if (changed_.wait_for(lock, bound, [this] { return disarmed_; }))
                return;
            fired_ = true;
            if (end) {
                lock.unlock();
                end();
                lock.lock();
            }
            if (changed_.wait_for(lock, grace, [this] { return disarmed_; }))
                return;
            std::fprintf(stderr, "FAILED: %s did not end within %lld ms, nor when it was ended from outside\n",
                         what_.c_str(), static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::abort();
        });
    }
    ~WaitBound() { disarm(); }
    WaitBound(const WaitBound &) = delete;
    WaitBound &operator=(const WaitBound &) = delete;

    // The wait is over: the watchdog stops; the test fails when it had to end the wait.
    void disarm()
    {
        if (!watchdog_.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_);
            disarmed_ = true;
        }
        changed_.notify_all();
        watchdog_.join();
        if (fired_)
            ADD_FAILURE() << what_ << " did not end by itself within its bound";
    }
    bool fired() const
    {
        std::lock_guard<std::mutex> lock(m_);
        return fired_;
    }

private:
    std::string what_;
    mutable std::mutex m_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    bool fired_ = false;
    std::thread watchdog_;
};

} // namespace kr::test
