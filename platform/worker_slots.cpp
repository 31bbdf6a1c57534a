/*
 * Runs one worker thread per slot and hands each worker its slot's stop event. Start resets both
 * of a slot's events before it launches the thread, and the thread sets its finished event once
 * the worker returns. StopAll sets every stop event first, then joins the slots one by one and
 * reports for each whether it ended within the bound.
 */
#include "platform/worker_slots.h"

#include "platform/trace.h"

struct CWorkerSlots::Slot {
    CStopEvent stop;
    CStopEvent finished;
    std::thread thread;
};

CWorkerSlots::CWorkerSlots(int slotCount)
{
    for (int i = 0; i < slotCount; ++i)
        slots_.push_back(std::make_unique<Slot>());
}

CWorkerSlots::~CWorkerSlots()
{
    StopAll();
}

int CWorkerSlots::SlotCount() const
{
    return static_cast<int>(slots_.size());
}

bool CWorkerSlots::IsRunning(int slot) const
{
    if (slot < 0 || slot >= SlotCount())
        return false;
    const Slot& s = *slots_[slot];
    // A worker that has returned but whose thread is not yet joined counts as not running, so
    // Start may reuse its slot.
    return s.thread.joinable() && !s.finished.IsSet();
}

bool CWorkerSlots::Start(int slot, Worker worker)
{
    if (slot < 0 || slot >= SlotCount() || IsRunning(slot))
        return false;
    Slot& s = *slots_[slot];
    if (s.thread.joinable())
        s.thread.join();  // finished already
    // Reset here, not in the worker: a stop that comes before the worker has
    // run its first line must not be lost.
    s.stop.Reset();
    s.finished.Reset();
    // Capturing the slot by reference holds because each Slot lives behind a unique_ptr and never
    // moves.
    s.thread = std::thread([&s, work = std::move(worker)] {
        work(s.stop);
        s.finished.Set();
    });
    return true;
}

std::vector<CWorkerSlots::EndResult> CWorkerSlots::StopAll(std::chrono::milliseconds bound)
{
    // Every stop event is set before any join, so all workers wind down together instead of one
    // after another.
    for (auto& slot : slots_)
        slot->stop.Set();
    std::vector<EndResult> results;
    for (int i = 0; i < SlotCount(); ++i)
        results.push_back(Join(i, bound));
    return results;
}

void CWorkerSlots::OnOverrun(std::function<void(int slot)> observer)
{
    onOverrun_ = std::move(observer);
}

CWorkerSlots::EndResult CWorkerSlots::Join(int index, std::chrono::milliseconds bound)
{
    Slot& s = *slots_[index];
    if (!s.thread.joinable())
        return EndResult::NotStarted;
    EndResult result = EndResult::Ended;
    if (!s.finished.Wait(bound)) {
        TraceF("worker %d did not end within %lld ms; waiting for it", index,
               static_cast<long long>(bound.count()));
        result = EndResult::Overran;
        if (onOverrun_)
            onOverrun_(index);
    }
    s.thread.join();
    return result;
}
