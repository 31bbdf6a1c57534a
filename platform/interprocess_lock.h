#pragma once
// A lock that every process of the user naming the same file shares:
// advisory locks (open file description record locks) on the file. Each
// object is a holder of its own, also against another object of the same
// process; the threads of one object take turns through it. The system
// releases what a process held when it ends, however it ends; the file stays,
// since removing a file others may be locking would split them.
//
// Waiting is bounded, and fair between holders that take the lock again and
// again: a waiter first takes the file's turn byte, which a holder coming
// back for the lock has to take too, so the two alternate.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>

class CInterprocessLock {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // The file is created when missing. Without a path, or a file that can't
    // be opened, the lock orders this object's threads only.
    explicit CInterprocessLock(std::string path);
    ~CInterprocessLock();
    CInterprocessLock(const CInterprocessLock&) = delete;
    CInterprocessLock& operator=(const CInterprocessLock&) = delete;

    // False, and nothing held, when another holder kept it past `deadline`.
    bool Lock(Deadline deadline);
    void Unlock();
    const std::string& Path() const { return path_; }

private:
    bool LockByte(off_t byte, Deadline deadline);
    void UnlockByte(off_t byte);

    std::timed_mutex threads_;
    std::string path_;
    int file_ = -1;
};

// A file `name` of the user's private runtime folder: $XDG_RUNTIME_DIR, else
// "/tmp/kestrova-locks-<uid>", made when missing and used only while it is a
// folder of this user's that nobody else may write to. Empty (said once on
// standard error) when there is no such folder.
std::string RuntimeLockPath(const std::string& name);
