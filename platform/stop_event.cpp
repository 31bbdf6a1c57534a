/*
 * A flag under a mutex and condition variable, mirrored in a nonblocking eventfd so that
 * poll-based waiters see it too. Set and Reset keep the descriptor's count at one while set and
 * zero otherwise; every wait reads set_ and woken_ under the same lock.
 */
#include "platform/stop_event.h"

#include "platform/trace.h"

#include <sys/eventfd.h>
#include <unistd.h>

CStopEvent::CStopEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CStopEvent::~CStopEvent()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void CStopEvent::Set()
{
    {
        std::lock_guard lock(mutex_);
        // One count stays in the descriptor while set.
        if (!set_ && fd_ >= 0 && ::eventfd_write(fd_, 1) != 0)
            Trace("stop event: its descriptor could not be raised");
        set_ = true;
    }
    changed_.notify_all();
}

void CStopEvent::Reset()
{
    std::lock_guard lock(mutex_);
    eventfd_t count = 0;
    // Read only while set, since at count zero the nonblocking read would fail; a repeated Reset
    // leaves the descriptor alone.
    if (set_ && fd_ >= 0 && ::eventfd_read(fd_, &count) != 0)
        Trace("stop event: its descriptor could not be lowered");
    set_ = false;
}

bool CStopEvent::IsSet() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

bool CStopEvent::Wait(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

void CStopEvent::Wait() const
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

void CStopEvent::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

bool CStopEvent::WaitOrWake(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return set_ || woken_; });
    return TakeWake();
}

bool CStopEvent::WaitOrWake()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_ || woken_; });
    return TakeWake();
}

// Under the lock.
bool CStopEvent::TakeWake()
{
    // The wake-up is used up even when the event is also set: after Wake and then Set, WaitOrWake
    // returns true and the next one waits again.
    woken_ = false;
    return set_;
}
