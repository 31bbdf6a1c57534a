#pragma once
// Tells when HID interfaces may have come or gone, without listing them: the
// folders they appear in (the device nodes' folder, the virtual bus folder)
// are watched for interface entries made, removed or given other
// permissions. A folder that is not there yet is watched once it is.

#include "platform/stop_event.h"

#include <chrono>
#include <map>
#include <string>

class CHidFolderWatch {
public:
    enum class Wake { Changed, Stopped, TimedOut };

    CHidFolderWatch();
    ~CHidFolderWatch();
    CHidFolderWatch(const CHidFolderWatch&) = delete;
    CHidFolderWatch& operator=(const CHidFolderWatch&) = delete;

    // False when no folder can be watched (the caller then looks for itself).
    bool IsWatching() const { return !watched_.empty(); }
    // Waits until an interface entry changed, the stop event is set or the
    // time is up; what the folders told is used up.
    Wake Wait(const CStopEvent& stop, std::chrono::milliseconds timeout);

private:
    struct Folder {
        std::string path;
        bool (*isInterfaceEntry)(const std::string& name);
    };
    void WatchFolders();
    // Reads what the folders told; true when an interface entry changed.
    bool TakeEvents();

    int fd_;
    std::map<int, Folder> watched_;  // by watch descriptor
};
