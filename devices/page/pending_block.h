#pragma once
// A settings block waiting for the device, merged as the user drags: at most
// one block waits, a newer one replaces it, and one send job takes whatever
// waits when it runs, so the last value always ends on the device. Kept by a
// session on its thread; taken by the send job on the worker.

#include <chrono>
#include <mutex>
#include <optional>

// The shortest time between two settings blocks sent to a device.
inline constexpr std::chrono::milliseconds kSettingsWriteInterval{50};

template <typename Block>
class CPendingBlock {
public:
    // Keeps `block` as the one to send. True when no send job is queued yet:
    // the caller queues one, which calls Take.
    bool Replace(Block block)
    {
        std::lock_guard<std::mutex> guard(lock_);
        pending_ = std::move(block);
        if (sendQueued_)
            return false;
        sendQueued_ = true;
        return true;
    }
    // The block waiting (none when a send took it), and the next Replace queues a job again.
    std::optional<Block> Take()
    {
        std::lock_guard<std::mutex> guard(lock_);
        sendQueued_ = false;
        std::optional<Block> taken;
        taken.swap(pending_);
        return taken;
    }
    // The wait before the next send, so that blocks are kSettingsWriteInterval apart (worker only).
    std::chrono::milliseconds WaitBeforeSend() const
    {
        const auto since = std::chrono::steady_clock::now() - lastSent_;
        return since < kSettingsWriteInterval
                   ? std::chrono::ceil<std::chrono::milliseconds>(kSettingsWriteInterval - since)
                   : std::chrono::milliseconds(0);
    }
    void MarkSent() { lastSent_ = std::chrono::steady_clock::now(); }

private:
    std::mutex lock_;
    std::optional<Block> pending_;  // under lock_
    bool sendQueued_ = false;       // under lock_
    std::chrono::steady_clock::time_point lastSent_;  // worker only
};
