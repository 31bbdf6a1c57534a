/*
 * Watches the HID interface folders through one non-blocking inotify descriptor and tells whether
 * an interface entry in them was made, removed, moved or given other attributes. Watches are kept
 * in watched_ by watch descriptor; the constructor adds them, and each Wait adds them again so
 * that a folder made later is picked up. TakeEvents drains the queue, checks entry names with each
 * folder's own test, and drops the watch of a folder that went away.
 */
#include "transport/hid_folder_watch.h"

#include "transport/hid_backend.h"

#include <algorithm>
#include <array>
#include <climits>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

}  // namespace

// If inotify_init1 fails, fd_ stays negative, no watch is added and IsWatching reports false.
CHidFolderWatch::CHidFolderWatch() : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
{
    WatchFolders();
}

CHidFolderWatch::~CHidFolderWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void CHidFolderWatch::WatchFolders()
{
    if (fd_ < 0)
        return;
    for (const HidInterfaceFolder& folder : {VirtualHidFolder(), HidrawFolder()}) {
        if (folder.path.empty())
            continue;
        // Watching a path that is already watched gives back its existing descriptor, so repeated
        // calls keep one map entry per folder.
        const int watch = ::inotify_add_watch(fd_, folder.path.c_str(), kEntryEvents | kFolderGone);
        if (watch >= 0)
            watched_[watch] = {folder.path, folder.isInterfaceEntry};
    }
}

CHidFolderWatch::Wake CHidFolderWatch::Wait(const CStopEvent& stop, std::chrono::milliseconds timeout)
{
    WatchFolders();  // a bus folder made since, or made again
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::array<pollfd, 2> waits{{{fd_, POLLIN, 0}, {stop.Fd(), POLLIN, 0}}};
        // A deadline already past gives a zero time-out, so poll only looks once; a very long one
        // is capped at INT_MAX.
        const int ready = ::poll(waits.data(), waits.size(), static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX)));
        if (stop.IsSet())
            return Wake::Stopped;
        // Events about other entries wake poll but not the caller, and the loop waits on for the
        // time that is left.
        if (ready > 0 && (waits[0].revents & POLLIN) != 0 && TakeEvents())
            return Wake::Changed;
        if (ready == 0 || std::chrono::steady_clock::now() >= deadline)
            return Wake::TimedOut;
    }
}

bool CHidFolderWatch::TakeEvents()
{
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool changed = false;
    ssize_t length = 0;
    while ((length = ::read(fd_, buffer.data(), buffer.size())) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Each record is the fixed header plus len name bytes, so at steps to the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                changed = true;  // what the lost events told is not known
                continue;
            }
            const auto folder = watched_.find(event->wd);
            if (folder == watched_.end())
                continue;
            if ((event->mask & kFolderGone) != 0) {
                // Its interfaces went with it; it is watched again once it is back.
                watched_.erase(folder);
                changed = true;
            } else if (event->len > 0 && folder->second.isInterfaceEntry(event->name)) {
                changed = true;
            }
        }
    }
    return changed;  // the read ends with EAGAIN once nothing more is queued
}
