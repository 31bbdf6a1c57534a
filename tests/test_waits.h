#pragma once
// Waiting in tests without sleeping for a guessed time and without hanging.
// A test waits for a condition it can observe, up to a bound far above what
// a loaded machine needs: a passing test never waits that long, a failing
// one ends instead of hanging until CTest's time-out.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

constexpr std::chrono::milliseconds kTestPatience{10000};

// Checks the condition every millisecond until it holds or the bound passes.
inline bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kTestPatience)
{
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the rescue once if it is still armed when the bound passes. The rescue
// ends a call that the code under test should have ended (it sends the report
// a blocked read waits for, or drops the connection), so a broken wake-up
// fails the test instead of leaving a thread that a destructor waits for.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue, std::chrono::milliseconds bound = kTestPatience)
        : thread_([this, rescue = std::move(rescue), bound] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (changed_.wait_for(lock, bound, [this] { return disarmed_; }))
                  return;
              fired_ = true;
              lock.unlock();
              rescue();
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            disarmed_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool Fired() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return fired_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    bool fired_ = false;
    std::thread thread_;
};
