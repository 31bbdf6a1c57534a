/*
 * Implements the inter-process lock. A per-object timed mutex first orders this object's threads.
 * Open-file-description write locks on two bytes of the file then order processes and other
 * objects. Lock takes the turn byte, then the lock byte, and drops the turn byte; Unlock drops the
 * lock byte and then the mutex. RuntimeLockPath places the file in a runtime folder that
 * UnsafeFolderReason accepts.
 */
#include "platform/interprocess_lock.h"

#include "platform/folder_safety.h"
#include "platform/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Open file description locks on two bytes of the file: a holder holds the
// lock byte; a waiter holds the turn byte while it waits for it.
constexpr off_t kTurnByte = 0;
constexpr off_t kLockByte = 1;
constexpr std::chrono::microseconds kRetryPause{250};

// One-byte range at an absolute offset: l_len 1 covers exactly `byte`.
struct flock ByteRange(short type, off_t byte)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0')
        return runtime;
    // The folder is made per user, mode 0700; an existing path is accepted here, and
    // RuntimeLockPath then checks it.
    const std::string fallback = "/tmp/kestrova-locks-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return fallback;
}

}  // namespace

std::string RuntimeLockPath(const std::string& name)
{
    const std::string folder = RuntimeFolder();
    const std::string problem = folder.empty() ? std::string("there is no runtime folder") : UnsafeFolderReason(folder);
    if (problem.empty())
        return folder + '/' + name;
    // call_once says this once per process, however many locks are refused; the empty path then
    // makes each lock order its own threads only.
    static std::once_flag said;
    std::call_once(said, [&problem] {
        std::fprintf(stderr, "%s: refusing the lock folder: %s; exchanges with devices are not kept apart from "
                             "other programs'\n",
                     program_invocation_short_name, problem.c_str());
    });
    return {};
}

CInterprocessLock::CInterprocessLock(std::string path) : path_(std::move(path))
{
    if (path_.empty())
        return;
    // O_NOFOLLOW refuses a symbolic link planted at the path; a newly created file is readable and
    // writable by the owner only.
    file_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file_ < 0)
        TraceF("lock file %s not opened (%s): it locks nothing against other programs", path_.c_str(),
               std::strerror(errno));
}

CInterprocessLock::~CInterprocessLock()
{
    // Closing releases what this object held.
    if (file_ >= 0 && ::close(file_) != 0)
        TraceF("lock file %s not closed", path_.c_str());
}

bool CInterprocessLock::Lock(Deadline deadline)
{
    // Open-file-description locks belong to the description, so threads sharing file_ would all
    // succeed; the mutex keeps them apart.
    if (!threads_.try_lock_until(deadline))
        return false;
    if (file_ < 0)
        return true;
    if (!LockByte(kTurnByte, deadline)) {
        threads_.unlock();
        return false;
    }
    // The turn byte is released whether or not the lock byte was taken. On failure the mutex is
    // released too, so nothing stays held.
    const bool locked = LockByte(kLockByte, deadline);
    UnlockByte(kTurnByte);
    if (!locked)
        threads_.unlock();
    return locked;
}

void CInterprocessLock::Unlock()
{
    if (file_ >= 0)
        UnlockByte(kLockByte);
    threads_.unlock();
}

// A file system without locks counts as locked: the program works on as it
// did without them.
bool CInterprocessLock::LockByte(off_t byte, Deadline deadline)
{
    struct flock range = ByteRange(F_WRLCK, byte);
    for (;;) {
        // F_OFD_SETLK does not block: EAGAIN or EACCES means another holder has the byte, so it
        // retries every 250 µs until the deadline.
        if (::fcntl(file_, F_OFD_SETLK, &range) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Any other error, such as a file system without record locks, counts as held.
        if (errno != EAGAIN && errno != EACCES) {
            TraceF("lock file %s not locked (%s)", path_.c_str(), std::strerror(errno));
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryPause);
    }
}

void CInterprocessLock::UnlockByte(off_t byte)
{
    struct flock range = ByteRange(F_UNLCK, byte);
    // A failed unlock is only traced; the caller goes on as if the byte were free.
    if (::fcntl(file_, F_OFD_SETLK, &range) != 0)
        TraceF("lock file %s: byte %lld not unlocked (%s)", path_.c_str(), static_cast<long long>(byte),
               std::strerror(errno));
}
