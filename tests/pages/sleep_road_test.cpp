// The computer's sleep and resume as the program lives them: a stand-in
// login manager on a bus of the test's own announces them, the main window
// follows, and the simulated devices are what the pages read.

#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "devices/mouse/mouse_lighting.h"
#include "devices/mouse/mouse_memory_map.h"
#include "pages/velmora_mouse_device.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "tests/platform/logind_stand_in.h"
#include "tools/devsim/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using devsim::Device;
using devsim::Port;

bool WaitFor(const std::function<bool()>& condition, int ms = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class SleepRoadTest : public ::testing::TestWithParam<Port> {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        const QString bus = home.filePath("bus");
        setenv("KESTROVA_VHID_DIR", bus.toUtf8().constData(), 1);
        QDir(home.path()).mkdir(kLogFolderName);
        QDir(home.path()).mkdir("bus");
        sim = std::make_unique<devsim::CDeviceSimulator>(bus.toStdString());
        ASSERT_TRUE(sim->Start());
        ASSERT_TRUE(systemBus.IsRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(logind.IsRegistered());
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(RegisterInstanceMessage());
        ASSERT_TRUE(window.Create(nullptr, kProductTitle));
        window.FollowSleep(systemBus.Connect("program"));
        ASSERT_TRUE(WaitFor([&] { return logind.HeldInhibitors() == 1; }));
    }
    void TearDown() override
    {
        window.Close(IDCANCEL);
        sim->Stop();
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
        ASSERT_TRUE(WaitFor([&] { return window.IsSuspended(); }));
        // The machine sleeps once the program let its inhibitor go.
        ASSERT_TRUE(WaitFor([&] { return logind.HeldInhibitors() == 0; }));
    }
    void Wake()
    {
        ASSERT_TRUE(logind.AnnounceSleep(false));
        ASSERT_TRUE(WaitFor([&] { return !window.IsSuspended(); }));
        ASSERT_TRUE(WaitFor([&] { return logind.HeldInhibitors() == 1; })) << "ready for the next sleep";
    }
    void RunFor(int ms)
    {
        WaitFor([] { return false; }, ms);
    }

    QTemporaryDir home;
    std::unique_ptr<devsim::CDeviceSimulator> sim;
    CPrivateBus systemBus;
    CLogindStandIn logind{systemBus};
    CMainWnd window;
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
    ASSERT_TRUE(WaitFor([&] { return Settled(Mouse(), 1) && Settled(Keyboard(), 0); }));
    CVelmoraMouseDevice* mouse = Mouse();
    ASSERT_TRUE(WaitFor([&] { return mouse->IsLightingRunning(); }));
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
    RunFor(300);
    EXPECT_EQ(mouse->LoadCount(), loads) << "nothing is read while asleep";

    Wake();
    ASSERT_TRUE(WaitFor([&] { return Settled(mouse, loads + 1); }));
    EXPECT_EQ(mouse->Preview().State().selectItem, asleep);
    EXPECT_TRUE(mouse->IsLightingRunning());
    EXPECT_EQ(mouse->GetLightingControl(), 1);
    EXPECT_TRUE(WaitFor([&] { return !sim->HostDrivesLighting(Device::Keyboard); })) << "lighting given back";
    EXPECT_EQ(window.CurrentPage(), shown);
}

TEST_P(SleepRoadTest, AResumeReadsNeitherADeviceGoneMeanwhileNorOneBeingUpdated)
{
    ASSERT_TRUE(sim->Plug(GetParam()));
    ASSERT_TRUE(WaitFor([&] { return Settled(Mouse(), 1); }));
    CVelmoraMouseDevice* mouse = Mouse();
    const int loads = mouse->LoadCount();

    // Being updated: the update program has the mouse, and keeps it.
    mouse->SetUpdating(true);
    mouse->Channel().SetSuspended(true);
    Sleep();
    Wake();
    RunFor(1500);
    EXPECT_TRUE(mouse->Channel().IsSuspended());
    EXPECT_EQ(mouse->LoadCount(), loads);
    mouse->SetUpdating(false);
    mouse->Channel().SetSuspended(false);

    // Gone while the computer slept: nothing is there to read after resume.
    Sleep();
    sim->Unplug(GetParam());
    ASSERT_TRUE(WaitFor([&] { return !mouse->Channel().IsOpen(); }));
    Wake();
    RunFor(1500);
    EXPECT_EQ(mouse->LoadCount(), loads);
    EXPECT_EQ(window.DeviceList().VisibleCount(), 0);
    EXPECT_TRUE(window.IsNoDeviceShown());
}
