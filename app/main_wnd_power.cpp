// The main window's part in the computer's sleep and resume. Before the
// machine sleeps the window marks itself suspended (the message table then
// ignores what the user and other programs send), takes the lighting from
// the pages and stops the device list's timers; the machine sleeps once the
// exchanges under way are done. Back from sleep every device still connected
// is read again, so the page shows what the device holds, and what the
// program drives on the devices starts again.

#include "app/main_messages.h"
#include "app/main_wnd.h"

#include <memory>

LRESULT CMainWnd::OnPowerBroadcast(WPARAM wParam, LPARAM)
{
    if (wParam == PBT_APMRESUMEAUTOMATIC)
        Resume();
    else if (wParam == PBT_APMSUSPEND)
        Suspend();
    return 0;
}

void CMainWnd::Suspend()
{
    suspended_ = true;
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetLightingControl(0);
    deviceList_.PauseForSleep();
    sleepStepsBound_.start(kSleepStepsBound);
    // A settings block still waiting for its turn reaches the device first.
    WhenDevicesIdle([this] { ReadyForSleep(); });
}

void CMainWnd::ReadyForSleep()
{
    sleepStepsBound_.stop();
    sleepWatch_.SleepReady();
}

void CMainWnd::WhenDevicesIdle(const std::function<void()>& then)
{
    auto waiting = std::make_shared<int>(0);
    for (CVelmoraUSBDevice* page : pages_.all) {
        if (!page->Channel().IsOpen())
            continue;
        ++*waiting;
        page->RunOnDevice([] { return 1; }, [waiting, then](int) {
            if (--*waiting == 0)
                then();
        });
    }
    if (*waiting == 0)
        then();
}

void CMainWnd::Resume()
{
    if (!suspended_)
        return;
    suspended_ = false;
    sleepStepsBound_.stop();
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetLightingControl(lightingControl_);
    deviceList_.ReadAgainAfterSleep();
}
