// The computer's sleep and resume as the program lives them: a stand-in
// login manager on a bus of the test's own announces them, the main window
// follows, and the simulated devices are what the pages read.

#include "devices/mouse/mouse_lighting.h"
#include "devices/mouse/mouse_memory_map.h"
#include "pages/simulated_program.h"
#include "pages/velmora_mouse_device.h"
#include "tests/platform/logind_stand_in.h"

#include <gtest/gtest.h>

namespace {

using devsim::Device;
using devsim::Port;

class SleepRoadTest : public SimulatedProgram<::testing::TestWithParam<Port>> {
protected:
    void SetUp() override
    {
        SimulatedProgram::SetUp();
        ASSERT_TRUE(systemBus.IsRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(logind.IsRegistered());
        window.FollowSleep(systemBus.Connect("program"));
        ASSERT_TRUE(RunEventsUntil([&] { return logind.HeldInhibitors() == 1; }));
    }

    CVelmoraMouseDevice* Mouse() { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); }
    CVelmoraUSBDevice* Keyboard() { return window.Pages().keyboards.value(0); }
    bool Settled(CVelmoraUSBDevice* page, int loads)
    {
        const CDeviceOptionUI* entry = page ? window.DeviceList().EntryOf(page) : nullptr;
        return entry && entry->IsEntryVisible() && page->LoadCount() >= loads && page->IsWorkerIdle();
    }
    // The mouse's light effect in its current profile, as the simulator holds it.
    uint8_t SimulatedEffect()
    {
        const auto profile = sim->ReadArea(Device::Mouse, devsim::MemoryArea::Settings, kMouseCurrentProfile, 1);
        const auto effect = sim->ReadArea(Device::Mouse, devsim::MemoryArea::Settings,
                                          profile->front() * kMouseProfileSpan + kBlockLightEffect, 1);
        return effect->front();
    }
    void SetSimulatedEffect(uint8_t effect)
    {
        const auto profile = sim->ReadArea(Device::Mouse, devsim::MemoryArea::Settings, kMouseCurrentProfile, 1);
        ASSERT_TRUE(sim->WriteArea(Device::Mouse, devsim::MemoryArea::Settings,
                                   profile->front() * kMouseProfileSpan + kBlockLightEffect, {effect}));
    }
    void Sleep()
    {
        ASSERT_TRUE(logind.AnnounceSleep(true));
        ASSERT_TRUE(RunEventsUntil([&] { return window.IsSuspended(); }));
        // The machine sleeps once the program let its inhibitor go.
        ASSERT_TRUE(RunEventsUntil([&] { return logind.HeldInhibitors() == 0; }));
    }
    void Wake()
    {
        ASSERT_TRUE(logind.AnnounceSleep(false));
        ASSERT_TRUE(RunEventsUntil([&] { return !window.IsSuspended(); }));
        ASSERT_TRUE(RunEventsUntil([&] { return logind.HeldInhibitors() == 1; })) << "ready for the next sleep";
    }

    CPrivateBus systemBus;
    CLogindStandIn logind{systemBus};
};

std::string PortName(const ::testing::TestParamInfo<Port>& info)
{
    return info.param == Port::MouseCable ? "cable" : "receiver";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Mouse, SleepRoadTest, ::testing::Values(Port::MouseCable, Port::MouseReceiver), PortName);

TEST_P(SleepRoadTest, AfterResumeThePagesShowWhatTheDevicesHoldAndTheirLightingRunsAgain)
{
    ASSERT_TRUE(sim->Plug(GetParam()));
    ASSERT_TRUE(sim->Plug(Port::Keyboard));
    ASSERT_TRUE(RunEventsUntil([&] { return Settled(Mouse(), 1) && Settled(Keyboard(), 0); }));
    CVelmoraMouseDevice* mouse = Mouse();
    ASSERT_TRUE(RunEventsUntil([&] { return mouse->IsLightingRunning(); }));
    // What the program drives on the keyboard (a streamed frame).
    const std::array<uint8_t, 6> frame{1, 2, 3, 4, 5, 6};
    ASSERT_EQ(Keyboard()->Channel().StreamLightFrame(frame.data(), frame.size()), kResultSuccess);
    ASSERT_TRUE(sim->HostDrivesLighting(Device::Keyboard));
    const int loads = mouse->LoadCount();
    CVelmoraUSBDevice* shown = window.CurrentPage();

    Sleep();
    EXPECT_FALSE(mouse->IsLightingRunning());
    EXPECT_EQ(mouse->GetLightingControl(), 0);
    const uint8_t asleep = SimulatedEffect() == kEffectBreathing ? kEffectStatic : kEffectBreathing;
    SetSimulatedEffect(asleep);  // changed on the device while the computer sleeps
    RunEventsFor(300);
    EXPECT_EQ(mouse->LoadCount(), loads) << "nothing is read while asleep";

    Wake();
    ASSERT_TRUE(RunEventsUntil([&] { return Settled(mouse, loads + 1); }));
    EXPECT_EQ(mouse->Preview().State().selectItem, asleep);
    EXPECT_TRUE(mouse->IsLightingRunning());
    EXPECT_EQ(mouse->GetLightingControl(), 1);
    EXPECT_TRUE(RunEventsUntil([&] { return !sim->HostDrivesLighting(Device::Keyboard); })) << "lighting given back";
    EXPECT_EQ(window.CurrentPage(), shown);
}

TEST_P(SleepRoadTest, AResumeReadsNeitherADeviceGoneMeanwhileNorOneBeingUpdated)
{
    ASSERT_TRUE(sim->Plug(GetParam()));
    ASSERT_TRUE(RunEventsUntil([&] { return Settled(Mouse(), 1); }));
    CVelmoraMouseDevice* mouse = Mouse();
    const int loads = mouse->LoadCount();

    // Being updated: the update program has the mouse, and keeps it.
    mouse->SetUpdating(true);
    mouse->Channel().SetSuspended(true);
    Sleep();
    Wake();
    RunEventsFor(1500);
    EXPECT_TRUE(mouse->Channel().IsSuspended());
    EXPECT_EQ(mouse->LoadCount(), loads);
    mouse->SetUpdating(false);
    mouse->Channel().SetSuspended(false);

    // Gone while the computer slept: nothing is there to read after resume.
    Sleep();
    sim->Unplug(GetParam());
    ASSERT_TRUE(RunEventsUntil([&] { return !mouse->Channel().IsOpen(); }));
    Wake();
    RunEventsFor(1500);
    EXPECT_EQ(mouse->LoadCount(), loads);
    EXPECT_EQ(window.DeviceList().VisibleCount(), 0);
    EXPECT_TRUE(window.IsNoDeviceShown());
}
