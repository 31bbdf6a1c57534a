#include "app/lighting_sync_thread.h"

#include "pages/velmora_usb_device.h"

#include <chrono>

namespace {

uint32_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void CLightingSync::AddPage(CVelmoraUSBDevice* page)
{
    std::lock_guard<std::mutex> guard(mutex_);
    pages_.push_back(page);
}

void CLightingSync::SetEffect(const SyncState& state)
{
    std::lock_guard<std::mutex> guard(mutex_);
    effect_.emplace(state);
}

bool CLightingSync::AnyPageDriving()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!effect_)
        return false;
    for (CVelmoraUSBDevice* page : pages_) {
        if (page->Channel().IsOpen() && page->GetLightingSync())
            return true;
    }
    return false;
}

void CLightingSync::Push(uint32_t color)
{
    for (CVelmoraUSBDevice* page : pages_)
        page->SetSyncColor(color);
}

void CLightingSync::Run(const CStopEvent& stop)
{
    bool stopped = stop.IsSet();
    while (!stopped)
        stopped = stop.Wait(Step(SteadyMs()));
}

std::chrono::milliseconds CLightingSync::Step(uint32_t nowMs)
{
    if (!AnyPageDriving())
        return std::chrono::milliseconds(kIdleLookMs);
    std::lock_guard<std::mutex> guard(mutex_);
    Push(effect_->Step(nowMs));
    if (!effect_->Animates())
        return std::chrono::milliseconds(kIdleLookMs);
    return std::chrono::milliseconds(effect_->IntervalTicks() * kPreviewTickMs);
}
