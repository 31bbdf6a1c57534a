#pragma once
// A manual-reset event that tells a worker thread to end. Set wakes every
// waiter at once and stays set until Reset. A thread that also waits for
// news (a changed state to show) waits with WaitOrWake, which Wake ends
// without setting the event; one that waits on descriptors as well polls Fd.

#include <chrono>
#include <condition_variable>
#include <mutex>

class CStopEvent {
public:
    CStopEvent();
    ~CStopEvent();
    CStopEvent(const CStopEvent&) = delete;
    CStopEvent& operator=(const CStopEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True as soon as the event is set; false when the time ran out first.
    bool Wait(std::chrono::milliseconds timeout) const;
    void Wait() const;

    // Ends the WaitOrWake under way, or else the next one.
    void Wake();
    // True as soon as the event is set; false when woken (the wake-up is
    // used up) or, with a time-out, when the time ran out first.
    bool WaitOrWake(std::chrono::milliseconds timeout);
    bool WaitOrWake();

    // A descriptor that is readable while the event is set (-1 when the
    // system gave none: then only the waits above tell).
    int Fd() const { return fd_; }

private:
    bool TakeWake();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
    bool woken_ = false;
    int fd_;
};
