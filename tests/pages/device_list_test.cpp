// The device list against the simulator: arrivals and departures reach the
// main window from its discovery thread, as they do in the program.

#include "app/main_wnd.h"
#include "app/message_box_answer.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "devices/mouse/mouse_lighting.h"
#include "devices/mouse/mouse_memory_map.h"
#include "pages/simulated_program.h"
#include "pages/velmora_mouse_device.h"
#include "panels/macro_control_ui.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "qt_waits.h"
#include "ui/controls/device_key_button.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using devsim::Device;
using devsim::Port;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class DeviceListTest : public SimulatedProgram<> {
protected:
    CDeviceList& List() { return window.DeviceList(); }
    CVelmoraUSBDevice* MousePage() { return window.Pages().mice.value(0); }
    CDeviceOptionUI* EntryOf(CVelmoraUSBDevice* page) { return List().EntryOf(page); }
    bool Shows(CVelmoraUSBDevice* page)
    {
        const CDeviceOptionUI* entry = EntryOf(page);
        return entry && entry->IsEntryVisible();
    }
    bool IsCurrent(CVelmoraUSBDevice* page) { return page && window.CurrentPage() == page; }
    void SetMouseEffect(uint8_t effect)
    {
        const auto profile = sim->ReadArea(Device::Mouse, devsim::MemoryArea::Settings, kMouseCurrentProfile, 1);
        ASSERT_TRUE(profile);
        ASSERT_TRUE(sim->WriteArea(Device::Mouse, devsim::MemoryArea::Settings,
                                   profile->front() * kMouseProfileSpan + kBlockLightEffect, {effect}));
    }
    // The mouse on its cable, read, on screen and settled, with its lights and battery display watched.
    CVelmoraUSBDevice* ShownMouse(PaintCounter& paints)
    {
        if (!sim->Plug(Port::MouseCable))
            return nullptr;
        CVelmoraUSBDevice* page = nullptr;
        const bool shown = RunEventsUntil([&] {
            page = MousePage();
            return Loaded(page) && page->IsOnScreen() && page->IsWorkerIdle() &&
                   EntryOf(page)->Power()->LevelText() == "80%";
        });
        if (!shown)
            return nullptr;
        RunEventsFor(500);  // what the load asked to paint is painted
        for (CDeviceKeyButtonUI* light : page->LightControls())
            paints.Watch(light);
        paints.Watch(EntryOf(page)->Power());
        for (QWidget* part : EntryOf(page)->Power()->findChildren<QWidget*>())
            paints.Watch(part);
        return page;
    }
    bool Loaded(CVelmoraUSBDevice* page, int times = 1) { return page && page->LoadCount() >= times; }
    void Click(const char* name)
    {
        auto* button = window.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

}  // namespace

TEST_F(DeviceListTest, AMouseOnItsCableAppearsSelectedAndIsRead)
{
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(MousePage()) && MousePage()->IsNotificationOpen(kKindMouseCable); }));
    CVelmoraUSBDevice* page = MousePage();
    EXPECT_NE(qobject_cast<CVelmoraMouseDevice*>(page), nullptr);
    EXPECT_TRUE(Shows(page));
    EXPECT_TRUE(IsCurrent(page));
    EXPECT_FALSE(window.IsNoDeviceShown());
    EXPECT_EQ(page->IsReceiver(), 0);
    EXPECT_EQ(page->InfoBlock()[0], 0xAA);  // the information block's magic
    // The entry's name selects it as its icon does.
    auto* name = EntryOf(page)->findChild<QLabel*>("device_select_name");
    ASSERT_NE(name, nullptr);
    int clicked = -1;
    QObject::connect(EntryOf(page), &CDeviceOptionUI::Clicked, [&](int index) { clicked = index; });
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(2, 2), name->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(name, &click);
    }
    EXPECT_EQ(clicked, EntryOf(page)->Index());
    // The battery: on its cable the mouse charges.
    ASSERT_TRUE(RunEventsUntil([&] { return EntryOf(page)->Power()->LevelText() == "80%"; }));
    EXPECT_EQ(page->GetPowerStatus().power, kPowerCharging);

    sim->Unplug(Port::MouseCable);
    ASSERT_TRUE(RunEventsUntil([&] { return !Shows(page); }));
    EXPECT_EQ(window.CurrentPage(), nullptr);
    EXPECT_TRUE(window.IsNoDeviceShown());
    EXPECT_FALSE(page->Channel().IsOpen());
}

TEST_F(DeviceListTest, CableAndReceiverShareOnePage)
{
    ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
    ASSERT_TRUE(RunEventsUntil([&] { return Shows(MousePage()) && Loaded(MousePage()); }));
    CVelmoraUSBDevice* page = MousePage();
    EXPECT_EQ(page->IsReceiver(), 1);
    EXPECT_TRUE(IsCurrent(page));

    ASSERT_TRUE(sim->MoveMouse(Port::MouseCable));  // the cable goes in, the receiver stays
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsReceiver() == 0 && Loaded(page, 2); }));
    EXPECT_EQ(window.Pages().all.size(), 1);
    EXPECT_TRUE(Shows(page));
    EXPECT_TRUE(IsCurrent(page));

    ASSERT_TRUE(sim->MoveMouse(Port::MouseReceiver));  // the cable comes out
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsReceiver() == 1 && Loaded(page, 3); }));
    EXPECT_EQ(window.Pages().all.size(), 1);
    EXPECT_TRUE(Shows(page));
}

TEST_F(DeviceListTest, PullingTheCableWaitsForTheRadioInsteadOfHidingTheMouse)
{
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(MousePage()) && MousePage()->IsNotificationOpen(kKindMouseReceiver); }));
    CVelmoraUSBDevice* page = MousePage();
    const int loads = page->LoadCount();

    // The radio comes up 700 ms after the cable is out: later than the first
    // connection check, sooner than the mouse's 25 tries give up.
    ASSERT_TRUE(sim->MoveMouse(Port::MouseReceiver));
    sim->SetLinked(false);  // before the program sees the cable go
    QTimer::singleShot(700, &window, [&] { sim->SetLinked(true); });
    bool everHidden = false;
    EXPECT_TRUE(RunEventsUntil([&] {
        everHidden = everHidden || !Shows(page);
        return page->IsReceiver() == 1 && Loaded(page, loads + 1);
    }));
    EXPECT_FALSE(everHidden);
}

TEST_F(DeviceListTest, PluggingTheReceiverWhileTheCableIsInKeepsTheCable)
{
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(MousePage()); }));
    ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
    ASSERT_TRUE(RunEventsUntil([&] { return MousePage()->IsNotificationOpen(kKindMouseReceiver); }));
    EXPECT_EQ(MousePage()->IsReceiver(), 0);
    EXPECT_TRUE(MousePage()->Channel().IsOpen());
    EXPECT_TRUE(Shows(MousePage()));
}

TEST_F(DeviceListTest, AMouseSwitchedOffHidesItsEntryAndComesBackReadAgain)
{
    ASSERT_TRUE(sim->Plug(Port::MousePad));
    ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
    ASSERT_TRUE(RunEventsUntil([&] { return Shows(MousePage()) && Loaded(MousePage()); }));
    CVelmoraUSBDevice* mouse = MousePage();
    CVelmoraUSBDevice* pad = window.Pages().mousePads.value(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(IsCurrent(pad));  // the first device visible keeps the selection
    EntryOf(mouse)->SelectButton()->click();
    ASSERT_TRUE(IsCurrent(mouse));

    const int loads = mouse->LoadCount();
    sim->SetLinked(false);
    ASSERT_TRUE(RunEventsUntil([&] { return !Shows(mouse); }));
    EXPECT_TRUE(IsCurrent(pad));

    sim->SetLinked(true);
    ASSERT_TRUE(RunEventsUntil([&] { return Shows(mouse) && Loaded(mouse, loads + 1); }));
    EXPECT_TRUE(IsCurrent(pad));  // another device is visible: the selection stays there
}

TEST_F(DeviceListTest, PreviousAndNextWithOneDeviceChangeNothing)
{
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(RunEventsUntil([&] { return IsCurrent(MousePage()); }));
    Click("device_select_prev");
    Click("device_select_next");
    EXPECT_TRUE(IsCurrent(MousePage()));
    EXPECT_EQ(List().VisibleCount(), 1);
}

TEST_F(DeviceListTest, AStillLightAndAnUnchangedBatteryAskForNoRepaint)
{
    SetMouseEffect(kEffectStatic);
    PaintCounter paints;
    CVelmoraUSBDevice* page = ShownMouse(paints);
    ASSERT_NE(page, nullptr);
    int reads = 0;
    QObject::connect(page, &CVelmoraUSBDevice::DeviceDataChanged, [&] { ++reads; });
    EntryOf(page)->ReadBatteryIn(0);  // the same level and state again
    ASSERT_TRUE(RunEventsUntil([&] { return reads > 0; }));
    RunEventsFor(1000);
    EXPECT_EQ(paints.count, 0);

    // A change is painted at once.
    sim->SetBattery(Device::Mouse, 35, devsim::kCharging);
    EntryOf(page)->ReadBatteryIn(0);
    EXPECT_TRUE(RunEventsUntil([&] { return EntryOf(page)->Power()->LevelText() == "35%"; }));
}

TEST_F(DeviceListTest, AHiddenWindowPaintsNoLightsAndShowsThemAgainWhenBack)
{
    SetMouseEffect(kEffectStatic);
    PaintCounter paints;
    CVelmoraUSBDevice* page = ShownMouse(paints);
    ASSERT_NE(page, nullptr);
    window.close();  // the close button: to the tray, or minimised where there is none
    ASSERT_TRUE(RunEventsUntil([&] { return !page->IsOnScreen(); }));

    // Breathing now, read from the mouse: nothing steps or paints while hidden.
    SetMouseEffect(kEffectBreathing);
    ASSERT_TRUE(sim->Notify(Device::Mouse, CVelmoraUSBDevice::kSyncRequestCode));
    ASSERT_TRUE(RunEventsUntil([&] { return page->Preview().State().selectItem == kEffectBreathing; }));
    const uint32_t changes = page->Preview().Changes();
    paints.count = 0;
    RunEventsFor(1000);
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(page->Preview().Changes(), changes);

    window.showNormal();
    EXPECT_TRUE(RunEventsUntil([&] { return page->IsOnScreen() && paints.count > 0; }));
    EXPECT_TRUE(RunEventsUntil([&] { return page->Preview().Changes() != changes; })) << "the breathing goes on";
}

// Also where closing only minimises the window (no tray): back from the task
// bar, the battery is read again.
TEST_F(DeviceListTest, TheBatteryIsReadOnlyWhileTheWindowIsShown)
{
    PaintCounter paints;
    CVelmoraUSBDevice* page = ShownMouse(paints);
    ASSERT_NE(page, nullptr);
    window.close();
    ASSERT_TRUE(RunEventsUntil([&] { return page->GetWindowHidden() == 1; }));
    sim->SetBattery(Device::Mouse, 35, devsim::kCharging);
    std::ostringstream traffic;
    sim->SetTrafficLogStream(&traffic);
    EntryOf(page)->ReadBatteryIn(0);
    ASSERT_TRUE(RunEventsFor(100));  // the battery timer has run
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsWorkerIdle(); }));
    sim->SetTrafficLogStream(nullptr);
    EXPECT_EQ(traffic.str().find(" ReadStatus("), std::string::npos) << traffic.str();
    EXPECT_EQ(EntryOf(page)->Power()->LevelText(), "80%");

    window.showNormal();
    EntryOf(page)->ReadBatteryIn(0);
    EXPECT_TRUE(RunEventsUntil([&] { return EntryOf(page)->Power()->LevelText() == "35%"; }));
}

TEST(DeviceEntryTest, TheKeepAliveComesTenSecondsBeforeTheSleepAndNotOftenerThanEveryFiftySeconds)
{
    const std::pair<int, int> cases[] = {{0, 50000},   {1, 50000},       {2, 110000},
                                         {60, 3590000}, {1 << 30, INT32_MAX}};
    for (const auto& [minutes, interval] : cases)
        EXPECT_EQ(CDeviceOptionUI::KeepAliveMs(minutes), interval) << minutes;
}

// Through the receiver the keep-alive starts 50 ms after the link, then comes
// before the shorter sleep time runs out, and follows it when it changes.
TEST_F(DeviceListTest, TheKeepAliveFollowsTheMousesSleepTime)
{
    ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
    ASSERT_TRUE(RunEventsUntil([&] { return Shows(MousePage()) && Loaded(MousePage()) && MousePage()->IsWorkerIdle(); }));
    CDeviceOptionUI* entry = EntryOf(MousePage());
    ASSERT_TRUE(RunEventsUntil([&] { return entry->KeepAliveArmedMs() >= CDeviceOptionUI::kMinKeepAliveMs; }));
    const auto choose = [&](const char* combo, int index) {
        auto* control = MousePage()->findChild<QComboBox*>(combo);
        ASSERT_NE(control, nullptr) << combo;
        control->setCurrentIndex(index);
    };
    choose("device_sleep1_combo", 4);  // 10 minutes; the other sleep time is 10 too
    EXPECT_EQ(entry->KeepAliveArmedMs(), 590000);
    choose("device_sleep2_combo", 3);  // 5 minutes, now the shorter one
    EXPECT_EQ(entry->KeepAliveArmedMs(), 290000);
}

// The mouse pulled while a macro is recorded: the recording ends as if its
// stop button was pressed, and the window takes clicks again.
TEST_F(DeviceListTest, PullingTheMouseEndsAMacroRecording)
{
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(MousePage()) && IsCurrent(MousePage()) && window.isVisible(); }));
    CVelmoraUSBDevice* page = MousePage();
    auto* macros = page->findChild<CMacroControlUI*>(QStringLiteral("MacroControlItem"));
    ASSERT_NE(macros, nullptr);
    {
        CMessageBoxAnswer answer("confirm_btn");
        PageEvent add = PageEvent::Of("click", "macro_btn_name_add");
        add.feature = PageFeature::Macros;
        ASSERT_EQ(page->HandleFeatureEvent(add), 1);
    }
    auto* start = macros->findChild<QPushButton*>(QStringLiteral("macro_btn_starredio"));
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(IsMacroHookMode(window.Hook().Mode()));
    ASSERT_TRUE(macros->Recorder().IsCapturing());
    auto* deviceList = window.findChild<QWidget*>(QStringLiteral("device_select_layout"));
    ASSERT_NE(deviceList, nullptr);
    EXPECT_FALSE(deviceList->isEnabled());

    sim->Unplug(Port::MouseCable);
    ASSERT_TRUE(RunEventsUntil([&] { return !Shows(page); }));
    EXPECT_FALSE(window.Hook().IsInstalled());
    EXPECT_FALSE(macros->Recorder().IsCapturing());
    EXPECT_TRUE(deviceList->isEnabled());
}
