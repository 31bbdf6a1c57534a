// The mouse page as a user drives it, against the simulated mouse on its
// cable and through its receiver: every settings control changes the
// mouse's settings block, and a re-plugged mouse shows what was set.

// First: it names a parameter "slots", which Qt's headers make a keyword.
#include "protocol/simulated_mouse.h"

#include "app/message_box_answer.h"
#include "devices/mouse/mouse_memory_map.h"
#include "features/macro_device.h"
#include "pages/simulated_program.h"
#include "pages/velmora_mouse_device.h"
#include "profiles/profile_paths.h"
#include "qt_waits.h"
#include "tools/devsim/simulator.h"
#include "ui/notify.h"
#include "ui/resource_manager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using devsim::Device;
using devsim::MemoryArea;
using devsim::Port;

// Each run takes a MouseConnection parameter. The helpers below share the `sim` simulator and
// `window` from SimulatedProgram, and branch on GetParam().receiver, so every TEST_P reads the
// same on the cable and through the receiver.
class MousePageTest : public SimulatedProgram<::testing::TestWithParam<MouseConnection>> {
protected:
    // For receiver runs the receiver is plugged here. Later, Plug and Unplug only switch the radio
    // link with SetLinked. Cable runs plug nothing here, and Plug puts the cable in.
    void PlugBeforeStart() override
    {
        if (GetParam().receiver) {
            ASSERT_TRUE(sim->Plug(Port::MouseReceiver));
        }
    }

    Port MousePort() const { return GetParam().receiver ? Port::MouseReceiver : Port::MouseCable; }
    // value(0) gives null when there is no mouse page, and qobject_cast gives null when the page
    // is not a CVelmoraMouseDevice. Every helper that calls Page() has to allow for null.
    CVelmoraMouseDevice* Page() { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); }
    // Waits also need the worker idle, not just the load count reached, so the checks that follow
    // do not race a load still writing to the page or the mouse.
    bool LoadedTimes(int times) { return Page() && Page()->LoadCount() >= times && Page()->IsWorkerIdle(); }
    // False when the list has no entry for the page, as well as when its entry is hidden. The
    // tests wait on this after Unplug so that the next Plug is seen as a new arrival.
    bool Shows()
    {
        const CDeviceOptionUI* entry = window.DeviceList().EntryOf(Page());
        return entry && entry->IsEntryVisible();
    }
    void Plug()
    {
        if (GetParam().receiver) {
            sim->SetLinked(true);
        } else {
            ASSERT_TRUE(sim->Plug(Port::MouseCable));
        }
    }
    // The receiver stays in on receiver runs: only the link drops, which the page must treat like
    // a pulled cable.
    void Unplug()
    {
        if (GetParam().receiver)
            sim->SetLinked(false);
        else
            sim->Unplug(Port::MouseCable);
    }
    // Looks the control up by object name on the current page. A missing control is logged with
    // its name as a non-fatal failure and null is returned, so callers that need it ASSERT before
    // using it.
    template <class T>
    T* Control(const char* name)
    {
        T* control = Page() ? Page()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The current profile number selects the block: start = profile × kMouseProfileSpan, then `at`
    // is added. A failed profile read falls back to block 0. A failed byte read gives 0xEE, which
    // no expected value in kActions uses, so the failure shows up as a mismatch.
    uint8_t BlockByte(size_t at) const
    {
        const auto profile = sim->ReadArea(Device::Mouse, MemoryArea::Settings, kMouseCurrentProfile, 1);
        const size_t start = profile ? profile->front() * kMouseProfileSpan : 0;
        const auto byte = sim->ReadArea(Device::Mouse, MemoryArea::Settings, start + at, 1);
        return byte ? byte->front() : 0xEE;
    }
    // The :: qualifier calls the namespace-scope Perform with this page, not this member again.
    void Perform(const Action& action) { ::Perform(Page(), action); }

    // The mouse family's macro list, as the page reads it.
    static CMacroLibrary MouseMacros()
    {
        CMacroLibrary library;
        // The folder is the mouse family's profile directory, so macros added and saved through
        // this library are the ones the page finds when it writes keys.
        library.SetFolder(GetProfileDirectory(kMouseFamilyName));
        library.Load();
        return library;
    }
    // The page's profile takes the key list and is then saved. A later WriteCurrentKeys sends
    // whatever the profile holds.
    void StoreKeys(const std::vector<KeyListEntry>& keys)
    {
        Page()->Profile().WriteKeyList(keys);
        Page()->SaveProfile();
    }
};

// Offset of one field of a DPI stage within the settings block. For example, StageByte(2,
// kStageCodeX) is the X code byte of stage 2.
constexpr size_t StageByte(size_t stage, size_t field)
{
    return DpiStageOffset(stage) + field;
}

// Each row gives a control name, the index or position to set, the text typed into an edit, the
// block offset, and the byte expected there. The slider at 63 and the edit typed "3200" both land
// as code 63. DPI_select_check_4 comes after stage 5 is disabled, so that selecting stage 4 is the
// last change.
const Action kActions[] = {
    {"polling_rate_option_1", 0, "", kBlockReportRate, 1},
    {"Silent_Altitude_option_1", 0, "", kBlockLiftOff, 1},
    {"Linear_Calibration_option_1", 0, "", kBlockLinearCalibration, 1},
    {"Ripple_option_1", 0, "", kBlockRipple, 1},
    {"Anti_Shake_combo_timeSelect", 3, "", kBlockDebounce, 3},
    {"device_sleep1_combo", 4, "", kBlockSleep1, 10},
    {"device_sleep2_combo", 6, "", kBlockSleep2, 30},
    {"ble_sleep1_combo", 0, "", kBlockBleSleep1, 1},
    {"ble_sleep2_combo", 7, "", kBlockBleSleep2, 60},
    {"logo_led_mode_combo", 2, "", kBlockLogoLightMode, 2},
    {"DPI_slider_2", 63, "", StageByte(2, kStageCodeX), 63},
    {"DPI_edit_3", 0, "3200", StageByte(3, kStageCodeX), 63},
    {"DPI_enable_check_5", 0, "", StageByte(5, kStageEnabled), 0},
    {"DPI_select_check_4", 0, "", kBlockActiveDpiStage, 4},
};

}  // namespace

// Each action is checked on the mouse as soon as it is made. After a full unplug and re-plug, the
// page must show the same values read back from the mouse.
TEST_P(MousePageTest, EveryControlReachesTheMouseAndComesBackAfterReplugging)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    for (const Action& action : kActions) {
        Perform(action);
        EXPECT_EQ(BlockByte(action.blockByte), action.expected) << action.control;
    }
    EXPECT_EQ(Page()->LastWriteResult(), kResultSuccess);

    // Counting from the loads so far makes the wait below need a fresh read after the re-plug, not
    // the first one.
    const int loads = Page()->LoadCount();
    Unplug();
    ASSERT_TRUE(RunEventsUntil([&] { return !Shows(); }));
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(loads + 1); }));
    EXPECT_TRUE(Control<QAbstractButton>("polling_rate_option_1")->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>("Ripple_option_1")->isChecked());
    EXPECT_EQ(Control<QComboBox>("Anti_Shake_combo_timeSelect")->currentIndex(), 3);
    EXPECT_EQ(Control<QComboBox>("device_sleep2_combo")->currentIndex(), 6);
    EXPECT_EQ(Control<QComboBox>("ble_sleep2_combo")->currentIndex(), 7);
    EXPECT_EQ(Control<QComboBox>("logo_led_mode_combo")->currentIndex(), 2);
    EXPECT_EQ(Control<QSlider>("DPI_slider_2")->value(), 63);
    EXPECT_EQ(Control<QLineEdit>("DPI_edit_3")->text(), "3200");
    EXPECT_FALSE(Control<QAbstractButton>("DPI_enable_check_5")->isChecked());
    // Turning stage 5 off disables its whole row, not just its check box.
    EXPECT_FALSE(Control<QWidget>("DPI_layout_5")->isEnabled());
    EXPECT_TRUE(Control<QAbstractButton>("DPI_select_check_4")->isChecked());
    // The active stage (4, selected last in kActions) cannot be switched off, so its enable box is
    // disabled.
    EXPECT_FALSE(Control<QAbstractButton>("DPI_enable_check_4")->isEnabled()) << "the active stage stays on";
}

TEST_P(MousePageTest, ADraggedDpiSliderMovesTheMouseAndTheReleaseKeepsItInTheProfile)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* slider = Control<QSlider>("DPI_slider_1");
    ASSERT_NE(slider, nullptr);
    // With the slider held down, every position from 10 to 40 is sent to the mouse as the drag
    // goes. The mouse ends on the last one, 40, and the edit shows that code converted to a DPI
    // value.
    slider->setSliderDown(true);
    for (int code = 10; code <= 40; ++code)
        slider->setSliderPosition(code);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(BlockByte(StageByte(1, kStageCodeX)), 40) << "the mouse follows the drag";
    EXPECT_EQ(Control<QLineEdit>("DPI_edit_1")->text(), QString::number(Page()->Dpi().CodeToValue(40)));

    // Only the release saves to the profile file. ShownCode turns the saved dpiX back into the
    // slider's code, which must also be 40.
    slider->setSliderDown(false);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    CMouseProfiledata saved;
    saved.LoadProfile(Page()->GetProfilePathText().toStdString());
    EXPECT_EQ(Page()->Dpi().ShownCode(saved.ReadDpiStages().at(1).dpiX), 40);
    EXPECT_EQ(BlockByte(StageByte(1, kStageCodeX)), 40);
}

TEST_P(MousePageTest, TheMousesOwnDpiButtonShowsOnThePage)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    // The simulated mouse switches to stage 2 itself. The page has to pick that up, check stage 2
    // and lock its enable box, as for a stage chosen on the page.
    ASSERT_TRUE(sim->PressDpiButton(2));
    EXPECT_TRUE(RunEventsUntil([&] { return Control<QAbstractButton>("DPI_select_check_2")->isChecked(); }));
    EXPECT_FALSE(Control<QAbstractButton>("DPI_enable_check_2")->isEnabled());
}

// Every TEST_P of MousePageTest in this file, including those defined below this line, runs once
// per entry of kMouseConnections and is named by ConnectionName.
INSTANTIATE_TEST_SUITE_P(Connections, MousePageTest, kMouseConnections, ConnectionName);

TEST_P(MousePageTest, AMouseNotSetUpIsReportedAndAFreshOneIsSetUp)
{
    struct Case {
        uint8_t marker;
        bool errorShown;
        uint8_t markerAfter;
    };
    // The 0x42 marker shows the link error and is left unchanged. The 0x00 marker shows no error,
    // and the mouse is set up, leaving kInfoSetUpDone.
    const Case cases[] = {{0x42, true, 0x42}, {0x00, false, kInfoSetUpDone}};
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* error = window.findChild<QWidget*>(QStringLiteral("Error_device_Link"));
    ASSERT_NE(error, nullptr);
    for (const Case& c : cases) {
        Unplug();
        ASSERT_TRUE(RunEventsUntil([&] { return !Shows(); }));
        ASSERT_TRUE(sim->WriteArea(Device::Mouse, MemoryArea::Info, kInfoSetUpMarker, {c.marker}));
        auto* slider = Control<QSlider>("DPI_slider_0");
        {
            // The blocker keeps this change off the mouse. The slider is moved only so that the
            // wait below proves the page set it again from the profile on arrival.
            const QSignalBlocker quiet(slider);
            slider->setValue(slider->value() + 1);  // the profile's value comes back with the page
        }
        Plug();
        // `isHidden() != errorShown` holds when the error is visible exactly in the case that
        // expects it.
        EXPECT_TRUE(RunEventsUntil([&] { return Shows() && Page()->IsWorkerIdle() && error->isHidden() != c.errorShown; }))
            << int{c.marker};
        EXPECT_TRUE(RunEventsUntil([&] { return slider->value() == Page()->DpiStages().front().dpiX; })) << int{c.marker};
        const auto marker = sim->ReadArea(Device::Mouse, MemoryArea::Info, kInfoSetUpMarker, 1);
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->front(), c.markerAfter) << int{c.marker};
    }
}

TEST_P(MousePageTest, DefaultsComeBackOnThePageAndTheMouse)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    const MouseSettings before = Page()->Settings();
    auto* brightness = Control<QSlider>("deng_light_slider");
    ASSERT_NE(brightness, nullptr);
    const int brightnessBefore = brightness->value();
    // 1 becomes 2 and anything else becomes 1, so the brightness always changes and the default
    // has something to restore.
    Perform({"deng_light_slider", brightnessBefore == 1 ? 2 : 1, "", kBlockBrightness, 0});
    Perform({"polling_rate_option_0", 0, "", kBlockReportRate, 0});
    Perform({"DPI_slider_0", 99, "", StageByte(0, kStageCodeX), 99});
    ASSERT_EQ(BlockByte(kBlockReportRate), 0);

    // Defaults restore page and mouse together: report rate, the DPI stage 0 code and brightness
    // must all match their values from before the three changes.
    EXPECT_EQ(Page()->HandleFeatureEvent(PageEvent::Of("command", "default_btn")), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(Page()->Settings()[kReportRate], before[kReportRate]);
    EXPECT_EQ(BlockByte(kBlockReportRate), before[kReportRate]);
    EXPECT_EQ(Control<QSlider>("DPI_slider_0")->value(), Page()->DpiStages().front().dpiX);
    EXPECT_NE(BlockByte(StageByte(0, kStageCodeX)), 99);
    EXPECT_EQ(brightness->value(), brightnessBefore);  // the lighting panel shows the defaults too
    EXPECT_EQ(BlockByte(kBlockBrightness), brightnessBefore);
}

TEST_P(MousePageTest, AKeyBoundToAMacroCarriesItToTheMouse)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    CMacroLibrary library = MouseMacros();
    // Two Add calls create macros 0 and 1. Only macro 1 gets events: a press and a release.
    ASSERT_TRUE(library.Add());
    ASSERT_TRUE(library.Add());
    ASSERT_EQ(library.SaveEvents(1, {{true, 4, 1, 20}, {false, 4, 1, 0}}), MacroSave::kSaved);

    std::vector<KeyListEntry> keys = Page()->Profile().ReadKeyList();
    ASSERT_GE(keys.size(), kMouseKeyCount);
    keys[3].assigned = {kKeyTypeMacroRepeatMode, 1, 2};   // macro 1: the first the keys use
    keys[4].assigned = {kKeyTypeMacroRepeatCount, 7, 1};  // there is no macro 7
    StoreKeys(keys);
    ASSERT_EQ(Page()->WriteCurrentKeys(), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(Page()->LastKeyWriteResult(), kResultSuccess);
    EXPECT_EQ(Page()->LastMacroWriteResult(), kMacroImageSent);

    // Keys 3 and 4 lie at positions 4 and 3 of the simulated mouse's table.
    const auto table = sim->ReadArea(Device::Mouse, MemoryArea::KeyTable, 0, 5 * kKeyCodeSize);
    ASSERT_TRUE(table);
    // Entries are three bytes each, so position 4 is bytes 12–14 and position 3 is bytes 9–11.
    EXPECT_EQ(std::vector<uint8_t>(table->begin() + 12, table->begin() + 15),
              (std::vector<uint8_t>{kKeyTypeMacroRepeatMode, 0, 2}));
    EXPECT_EQ(std::vector<uint8_t>(table->begin() + 9, table->begin() + 12),
              (std::vector<uint8_t>{0x10, 0x08, 0x00}))
        << "a key naming a missing macro gets its default code";
    const auto image = sim->ReadArea(Device::Mouse, MemoryArea::Macro, 0, 16);
    ASSERT_TRUE(image);
    EXPECT_NE(*image, std::vector<uint8_t>(16, 0)) << "the macro image reached the mouse";
}

TEST_P(MousePageTest, AMacroTheMouseCannotHoldIsToldAndItsKeyKeepsItsDefault)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    CMacroLibrary library = MouseMacros();
    ASSERT_TRUE(library.Add());
    std::vector<MacroEvent> events;
    // Sixty-one events, alternating press and release, are one over the mouse's limit.
    for (int i = 0; i < 61; ++i)  // one more than a mouse macro holds
        events.push_back({i % 2 == 0, 4, 1, 20});
    ASSERT_EQ(library.SaveEvents(0, events), MacroSave::kSaved);

    std::vector<KeyListEntry> keys = Page()->Profile().ReadKeyList();
    ASSERT_GE(keys.size(), kMouseKeyCount);
    keys[3].assigned = {kKeyTypeMacroRepeatMode, 0, 1};
    StoreKeys(keys);
    // The answer object presses confirm_btn on the message box and records what was shown. The
    // test waits until a box has appeared.
    CMessageBoxAnswer answer("confirm_btn");
    ASSERT_EQ(Page()->WriteCurrentKeys(), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle() && !answer.shown.empty(); }));
    // The macro result is the offending event count, 61, and the message names it. The key write
    // itself still succeeds.
    EXPECT_EQ(Page()->LastMacroWriteResult(), 61);
    EXPECT_EQ(Page()->LastKeyWriteResult(), kResultSuccess);
    EXPECT_TRUE(answer.shown.front().text.contains("61")) << answer.shown.front().text.toStdString();
    // Key 3 lies at position 4 of the simulated mouse's table: it keeps its default, not a macro the mouse lacks.
    const auto table = sim->ReadArea(Device::Mouse, MemoryArea::KeyTable, 4 * kKeyCodeSize, kKeyCodeSize);
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, (std::vector<uint8_t>{keys[3].defaultCode.type, keys[3].defaultCode.value1,
                                            keys[3].defaultCode.value2}));
}

TEST_P(MousePageTest, AGameEventLightsTheMouseAndLeavesTheProfileAlone)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    const LightInfoRecord own = Page()->Profile().ReadLightInfo();
    LightInfoRecord flash = own;
    // Brightness 4 or 1, whichever differs from the profile's, and red inverted with XOR 0xFF, so
    // both bytes surely differ from the profile.
    flash.light = own.light == 4 ? 1 : 4;
    flash.red = static_cast<uint8_t>(own.red ^ 0xFF);

    ASSERT_EQ(Page()->WriteLightState(flash), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(BlockByte(kBlockBrightness), flash.light);
    EXPECT_EQ(BlockByte(kBlockRed), flash.red);
    // The light state goes only to the mouse: the profile's lighting bytes are untouched. The
    // WriteSettings below then puts the profile's red back on the mouse.
    EXPECT_EQ(Page()->Profile().ReadLightInfo().Bytes(), own.Bytes());

    ASSERT_EQ(Page()->WriteSettings(), 1);  // the profile's lighting comes back
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(BlockByte(kBlockRed), own.red);
}

TEST_P(MousePageTest, TheSameModeButtonSharesTheLightingAndHandsItToTheSyncThread)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* same = Control<QWidget>("deng_same_mode");
    LightInfoRecord shared = Page()->Preview().State();
    shared.selectItem = 1;  // breathing: every family has it
    shared.light = 3;
    shared.red = 0x12;
    Page()->TakeSharedLighting(shared);
    // Sync starts off, so the click must turn it on (1) and store the shared lighting in the
    // profile and on the mouse.
    Page()->SetLightingSync(0);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));

    SendNotify(same, QStringLiteral("click"), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return Page()->IsWorkerIdle(); }));
    EXPECT_EQ(Page()->GetLightingSync(), 1);
    EXPECT_EQ(Page()->Profile().ReadLightInfo().Bytes(), shared.Bytes());
    EXPECT_EQ(BlockByte(kBlockBrightness), 3);
    EXPECT_EQ(BlockByte(kBlockRed), 0x12);
}

// What the connection makes no difference to runs once, on the cable.
class MousePageOnCableTest : public MousePageTest {};

TEST_P(MousePageOnCableTest, SettingsTabsTurnWithTheirOptions)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* tabs = Control<QStackedWidget>("mouse_device_seting_layout");
    // Tabs are clicked in reverse order, so each click has to move the stack away from the tab
    // before it.
    for (int tab : {2, 1, 0}) {
        Control<QAbstractButton>(QStringLiteral("mouse_device_seting_option_%1").arg(tab).toLatin1().constData())
            ->click();
        EXPECT_EQ(tabs->currentIndex(), tab);
    }
    // Index 9 is beyond the stack's pages. The page falls back to tab 0 and checks its option
    // button.
    Page()->ShowSettingsTab(9);
    EXPECT_EQ(tabs->currentIndex(), 0) << "a tab beyond the layout's shows the first";
    EXPECT_TRUE(Control<QAbstractButton>("mouse_device_seting_option_0")->isChecked());
}

TEST_P(MousePageOnCableTest, TheSensorLineStaysWhenTheTextsAreLoadedAgain)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* info = Control<QLabel>("mouse_info_text");
    ASSERT_TRUE(info->text().contains("3395")) << info->text().toStdString();
    // Reloading the texts must not replace the sensor model in the info line with the bare
    // template.
    CResourceManager::GetInstance().ReloadText(&window);
    EXPECT_TRUE(info->text().contains("3395")) << info->text().toStdString();
}

TEST_P(MousePageOnCableTest, AnAssignedKeyIsListedAndSavedAtOnce)
{
    Plug();
    ASSERT_TRUE(RunEventsUntil([&] { return LoadedTimes(1); }));
    auto* list = Control<QTableWidget>("device_setkeyinfo_list");
    ASSERT_GT(list->rowCount(), 3);
    const QString before = list->item(3, 1)->text();

    std::vector<KeyListEntry> keys = Page()->GetKeyList();
    ASSERT_GT(keys.size(), 3u);
    // Key 3 gets the same code as key 2, the middle button, so its row must show the same name as
    // row 2.
    keys[3].assigned = {0x10, 0x04, 0x00};  // the middle button
    Page()->SetKeyList(keys);

    EXPECT_NE(list->item(3, 1)->text(), before);
    EXPECT_EQ(list->item(3, 1)->text(), list->item(2, 1)->text()) << "key 2 is the middle button";
    CMouseProfiledata saved;
    // The profile file is read back right after SetKeyList, with no save call, to show the
    // assignment was saved at once.
    saved.LoadProfile(Page()->GetProfilePathText().toStdString());
    EXPECT_EQ(saved.ReadKeyList().at(3).assigned, keys[3].assigned);
}

INSTANTIATE_TEST_SUITE_P(Cable, MousePageOnCableTest, ::testing::Values(MouseConnection{"cable", false}),
                         ConnectionName);
