/*
 * Records each discovery callback as an Event under a mutex, since callbacks may come from the
 * discovery thread. Take hands back the events and clears the list. WaitFor blocks until a given
 * event is present or kTestPatience runs out. Sorted orders events by letter and then by slot, so
 * a pass's events can be compared without fixing their order.
 */
#pragma once
// A discovery sink that records what it is told, in order.

#include "test_waits.h"
#include "transport/device_discovery.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

struct Event {
    char what;  // 'A' arrived, 'R' released, 'F' first pass
    int slot;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << event.what << event.slot;
}

class RecordingSink : public CDiscoverySink {
public:
    void OnSlotArrived(int slot) override { Record({'A', slot}); }
    void OnSlotReleased(int slot) override { Record({'R', slot}); }
    void OnFirstPass() override { Record({'F', -1}); }

    std::vector<Event> Take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

    bool WaitFor(const Event& event)
    {
        std::unique_lock lock(mutex_);
        // Only events not yet taken are searched, so an event already removed by Take is not
        // found.
        return recorded_.wait_for(lock, kTestPatience, [&] {
            return std::find(events_.begin(), events_.end(), event) != events_.end();
        });
    }

private:
    void Record(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        recorded_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable recorded_;
    std::vector<Event> events_;
};

inline std::vector<Event> Sorted(std::vector<Event> events)
{
    // By character code 'A' sorts before 'F' and 'F' before 'R', so a first pass's arrivals come
    // before its 'F'.
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return std::tie(a.what, a.slot) < std::tie(b.what, b.slot); });
    return events;
}

