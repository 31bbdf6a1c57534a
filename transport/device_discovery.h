#pragma once
// Finds supported interfaces as they arrive and leave: it lists the HID
// interfaces while a slot is free, claims the matching ones, and releases the
// slots whose interfaces are gone. It looks when the folders the interfaces
// appear in change, then every 100 ms for a while (an interface may still be
// in the making), and every few seconds when nothing changes; where the
// folders can't be watched, every 100 ms.

#include "platform/stop_event.h"
#include "transport/device_table.h"
#include "transport/hid_device.h"

#include <chrono>

// Where the discovery thread reports. The owner decides how the reports reach
// its own thread.
class CDiscoverySink {
public:
    virtual ~CDiscoverySink() = default;
    // A slot was claimed. Returns once the arrival has been handled: the
    // thread scans on only afterwards.
    virtual void OnSlotArrived(int slot) = 0;
    // A slot was released (its interface is gone). Handled before return.
    virtual void OnSlotReleased(int slot) = 0;
    // The first scan is done, also when it found nothing. Must not block.
    virtual void OnFirstPass() = 0;
};

class CDeviceDiscovery {
public:
    CDeviceDiscovery(CSlotList& slots, CDiscoverySink& sink);

    // One period's work: the arrival scan (only while a slot is free), the
    // first-pass report once, then the departure check.
    void RunPass();
    // Runs passes until the stop event is set; returns 0.
    int Run(const CStopEvent& stop);

    static constexpr std::chrono::milliseconds kScanPeriod{100};
    // Passes at the scan period after a change of the folders.
    static constexpr int kSettlingPasses = 10;
    // The pass made when the folders told nothing for this long (an event
    // missed, a device server that ended without removing its interfaces).
    static constexpr std::chrono::milliseconds kQuietPassPeriod{2000};

private:
    void ScanForArrivals();
    void ProbeAndClaim(const char* path);
    void CheckDepartures();

    CSlotList& slots_;
    CDiscoverySink& sink_;
    CHidDevice probe_;
    bool firstPass_ = true;
};

// A probe record from what a path tells: vendor, product, interface and
// collection numbers, and the path itself.
DeviceRecord ProbeFromPath(const char* path);

// Thread entry point: the discovery loop until the stop event is set.
int DeviceDiscoveryThread(CSlotList& slots, CDiscoverySink& sink, const CStopEvent& stop);
