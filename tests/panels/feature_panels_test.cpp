// The lighting and recoil panels on a small mouse page of their own, against
// the simulated mouse on its cable: what the user does in a panel reaches the
// mouse's settings block and recoil memory.

// First: the simulated mouse's helpers name a variable "slots", which the Qt
// headers below take as a keyword.
#include "protocol/recording_sink.h"
#include "protocol/simulated_mouse.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"

#include "app/ui_init.h"
#include "devices/mouse/mouse_device_core.h"
#include "features/macro_image.h"
#include "panels/light_control_ui.h"
#include "panels/shoot_control_ui.h"
#include "platform/folders.h"
#include "profiles/json_file.h"
#include "profiles/profile_paths.h"
#include "qt_waits.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using devsim::Device;
using devsim::MemoryArea;

// The mouse page as far as the panels need it: its light state lives in its
// profile, and WriteSettings sends the profile's block.
class CLitMousePage : public CVelmoraUSBDevice {
public:
    // Builds a mouse-cable page whose profile is loaded from profilePath before any panel exists,
    // so the ApplyProfileLighting call in SetUp reads a filled profile. Both panels and the layout
    // are parented to the page, so resetting page_ in TearDown deletes them with it.
    explicit CLitMousePage(const std::string& profilePath)
    {
        SetDeviceKind(kKindMouseCable);
        SetFamilyName(QString::fromLatin1(kMouseFamilyName));
        profile.SetDefaultProfilePath(DefaultProfilePath(kMouseFamilyName));
        profile.SetProfilePath(profilePath);
        profile.LoadProfile(profilePath);
        auto* box = new QVBoxLayout(this);
        light = new CLightControlUI(this);
        light->setObjectName(QStringLiteral("LightControlItem"));
        shoot = new CShootControlUI(this);
        shoot->setObjectName(QStringLiteral("ShootControlItem"));
        box->addWidget(light);
        box->addWidget(shoot);
    }
    // Stops the page's threads before core and profile are destroyed; the recoil save runs on a
    // worker thread, as WaitForWorker shows.
    ~CLitMousePage() override { StopThreads(); }

    // Gives the fixture access to BindFeaturePanels. SetUp calls it once after the block is read,
    // and RecoilFilesAreRestoredAndImportsChecked calls it again to build the page anew.
    void Bind() { BindFeaturePanels(); }
    // After the base class applies the options, the preview state is copied into the profile. This
    // is why a swatch click shows up in profile.ReadLightInfo() as well as on the mouse.
    void SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override
    {
        CVelmoraUSBDevice::SetLightOptions(a, b, c, d);
        profile.WriteLightInfo(Preview().State());
    }
    void SaveProfile() override { profile.Save(); }
    // Loads the profile's light record into the preview without writing to the mouse. It always
    // reports 1.
    int ApplyProfileLighting() override
    {
        Preview().SetState(profile.ReadLightInfo());
        return 1;
    }
    // Counts each call, so a test can prove that an event sent nothing. It then sends the whole
    // block built from the profile, not from core.
    int WriteSettings() override
    {
        ++writes;
        return core.WriteValues(ProfileBlockValues(profile), 0, 0);
    }
    // Takes every field of the block core currently holds and replaces only the light record. The
    // other settings therefore go back to the mouse unchanged. Game lighting uses this path, so it
    // reaches the block without touching the profile.
    int WriteLightState(const LightInfoRecord& state) override
    {
        CVelmoraUSBDevice::WriteLightState(state);
        MouseBlockValues values;
        core.TakeBlockInto(values, {}, BlockFields::kAll);
        values.light = state;
        return core.WriteValues(values, 0, 0);
    }

    CMouseProfiledata profile;
    // core talks over the page's own channel. The base class is constructed before this
    // initializer runs, so Channel() already exists.
    CMouseDeviceCore core{Channel()};
    CLightControlUI* light = nullptr;
    CShootControlUI* shoot = nullptr;
    int writes = 0;
};

// Each test gets a fresh temporary profile folder and a simulator on a temporary bus. It also gets
// a mouse opened on the page's channel, a block already read, bound panels and filled light modes.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(folder_.isValid());
        defaults_ = GetDefaultDataDirectory();
        // Profiles go to the temporary folder, with defaults from the real default data. TearDown
        // sets both back to empty so later tests start clean.
        SetProfileFolders(folder_.path().toStdString(), defaults_);
        // The simulator must be running before OpenSimulatedMouse can find the mouse on the bus.
        ASSERT_TRUE(sim_.Start());
        page_ = std::make_unique<CLitMousePage>(GetProfileDirectory(kMouseFamilyName) + "p.Json");
        OpenSimulatedMouse(sim_, discovery_, slots_, page_->Channel(), false);
        // Reading the block here fills core. WriteLightState later copies from core, and the
        // panels show these values once bound.
        ASSERT_EQ(page_->core.ReadDeviceData(), DeviceDataOutcome::kComplete);
        ASSERT_EQ(page_->core.ReadBlock(), kResultSuccess);
        page_->ApplyProfileLighting();
        page_->Bind();
        const DefaultLightNames names = ReadDefaultLightNames(DefaultLightNamesPath(), kMouseSlot);
        QStringList modes;
        for (const std::wstring& name : names.modeNames)
            modes << QString::fromStdWString(name);
        // At least eight names are required because the tests select modes up to 7.
        ASSERT_GE(modes.size(), 8);
        page_->light->FillLightModes(modes, names.modeVisible, kMouseBrightnessMax, kMouseSpeedMax);
    }
    void TearDown() override
    {
        page_.reset();
        SetProfileFolders({}, {});
    }

    // Reads one byte of the simulated mouse's settings memory, so assertions check what reached
    // the device rather than what the page believes.
    uint8_t Block(size_t offset) const { return sim_.ReadArea(Device::Mouse, MemoryArea::Settings, offset, 1)->at(0); }
    CControlUI In(QWidget* panel, const char* name) const { return FindSubControlByName(panel, QString::fromLatin1(name)); }
    // Wraps a panel action as a PageEvent with its feature and control index, and returns the
    // page's answer. The tests take 1 to mean acted on and 0 to mean ignored.
    int Send(PageFeature feature, const char* type, const char* name, int64_t value = 0, int index = -1)
    {
        PageEvent event = PageEvent::Of(QString::fromLatin1(type), QString::fromLatin1(name), value);
        event.feature = feature;
        event.index = index;
        return page_->HandleFeatureEvent(event);
    }
    // Pumps events until the page's worker is idle. It then processes events once more so that
    // signals queued on completion are delivered before the test reads results.
    void WaitForWorker()
    {
        ASSERT_TRUE(RunEventsUntil([this] { return page_->IsWorkerIdle(); }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder_;
    std::string defaults_;
    TempBus bus_;
    // Declaration order matters here. The simulator uses bus_'s directory, and discovery_ uses
    // slots_ and sink_, so each must be declared after what it depends on.
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
    std::unique_ptr<CLitMousePage> page_;
};

TEST_F(PanelTest, LightingControlsChangeTheMouse)
{
    // Synchronisation is turned on first so the test can see that choosing a mode turns it off.
    page_->SetLightingSync(1);
    ASSERT_EQ(Send(PageFeature::Lighting, "itemselect", "light_combo_modeSelect", 2), 1);
    EXPECT_EQ(Block(kBlockLightEffect), 2);
    EXPECT_EQ(page_->GetLightingSync(), 0);
    EXPECT_EQ(In(page_->light, "light_combo_modeSelect").GetCurSel(), 2);
    EXPECT_FALSE(In(page_->light, kLightColorSection).IsEnabled());  // mode 2 has no colour

    Send(PageFeature::Lighting, "valuechanged", "deng_light_slider", 3);
    Send(PageFeature::Lighting, "valuechanged", "deng_speed_slider", 1);
    EXPECT_EQ(Block(kBlockBrightness), 3);
    // Speed is stored reversed against the slider: slider 1 gives 3 in the block, as 4 - 1.
    EXPECT_EQ(Block(kBlockSpeed), 4 - 1);

    page_->SetLightingSync(1);
    // The swatch colour is ARGB: red 0xFF, green 0x80, blue 0x00. Green shows in the G edit as
    // decimal 128.
    In(page_->light, "color_option_1").SetBkColor(0xFFFF8000);
    Send(PageFeature::Lighting, "click", "color_option_1", 0, 1);
    EXPECT_EQ(page_->GetLightingSync(), 1);  // a swatch keeps synchronisation
    EXPECT_EQ((std::array{Block(kBlockRed), Block(kBlockGreen), Block(kBlockBlue)}),
              (std::array<uint8_t, 3>{0xFF, 0x80, 0x00}));
    EXPECT_EQ(In(page_->light, "deng_edit_G").GetText(), "128");
    EXPECT_EQ(page_->profile.ReadLightInfo().green, 0x80);  // kept in the profile too
}

// Typing a colour ends multi-colour in both the block and the check box. A typed green of 300 is
// brought down to 255 when the edit loses focus.
TEST_F(PanelTest, TypedColourIsHeldAndEndsMultiColour)
{
    Send(PageFeature::Lighting, "selectchanged", "deng_7color_check", 1);
    EXPECT_EQ(Block(kBlockMultiColor), 1);
    In(page_->light, "deng_edit_G").SetText(QStringLiteral("300"));
    Send(PageFeature::Lighting, "killfocus", "deng_edit_G");
    EXPECT_EQ(In(page_->light, "deng_edit_G").GetText(), "255");
    EXPECT_EQ(Block(kBlockGreen), 255);
    EXPECT_EQ(Block(kBlockMultiColor), 0);
    EXPECT_FALSE(In(page_->light, "deng_7color_check").IsSelected());
}

// FXL and FXR behave as partners: selecting one deselects the other, and that deselection also
// arrives as an event. Only an event with value 1 acts. The unchanged write count shows that the
// deselection returned 0 and sent nothing.
TEST_F(PanelTest, OnlyTheDirectionCheckThatBecameSelectedCounts)
{
    Send(PageFeature::Lighting, "selectchanged", "deng_FXL_check", 1);
    EXPECT_EQ(page_->Preview().State().fx, 1);
    const int writes = page_->writes;
    EXPECT_EQ(Send(PageFeature::Lighting, "selectchanged", "deng_FXR_check", 0), 0);  // the partner's deselection
    EXPECT_EQ(page_->writes, writes);
    Send(PageFeature::Lighting, "selectchanged", "deng_FXR_check", 1);
    EXPECT_EQ(page_->Preview().State().fx, 0);
    EXPECT_FALSE(In(page_->light, "deng_FXL_check").IsSelected());
}

TEST_F(PanelTest, MouseLayoutFollowsTheMode)
{
    // Modes 6 and 7 both keep the effect section and disable colour. Brightness is enabled only in
    // mode 7, and deng_same_mode is visible only in mode 6.
    for (int mode : {6, 7}) {
        Send(PageFeature::Lighting, "itemselect", "light_combo_modeSelect", mode);
        EXPECT_TRUE(In(page_->light, kLightEffectSection).IsEnabled()) << mode;
        EXPECT_EQ(In(page_->light, kLightBrightnessSection).IsEnabled(), mode == 7) << mode;
        EXPECT_FALSE(In(page_->light, kLightColorSection).IsEnabled()) << mode;
        EXPECT_EQ(In(page_->light, "deng_same_mode").IsVisible(), mode == 6) << mode;
    }
}

// A game start changes the mouse's effect to 3. The profile, both in memory and in the saved file,
// still holds mode 1. The end timer puts mode 1 back in the block and the combo.
TEST_F(PanelTest, GameLightingIsNotKeptInTheProfile)
{
    Send(PageFeature::Lighting, "itemselect", "light_combo_modeSelect", 1);
    PageEvent game = PageEvent::Of(QStringLiteral("message"), QStringLiteral("Game_Start"), 1, 3);
    game.feature = PageFeature::GameEvents;
    page_->HandleFeatureEvent(game);
    EXPECT_EQ(Block(kBlockLightEffect), 3);
    EXPECT_EQ(page_->profile.ReadLightInfo().selectItem, 1);
    CMouseProfiledata saved;
    saved.LoadProfile(page_->profile.GetProfilePath());
    EXPECT_EQ(saved.ReadLightInfo().selectItem, 1);

    Send(PageFeature::GameEvents, "timer", "game_event_end");
    EXPECT_EQ(Block(kBlockLightEffect), 1);
    EXPECT_EQ(In(page_->light, "light_combo_modeSelect").GetCurSel(), 1);
}

// Bullets are numbered from 0 but shown from 1. Selection stays within 0..29: stepping back from 0
// stays on 0, and stepping forward from 29 stays on 29 (shown as "30").
TEST_F(PanelTest, RecoilBulletsAreEditedAndSent)
{
    CShootControlUI& shoot = *page_->shoot;
    EXPECT_EQ(shoot.SelectedBullet(), 0);
    shoot.SelectPreviousBullet();
    EXPECT_EQ(In(&shoot, "bullet_select_index").GetText(), "1");
    shoot.SelectBullet(29);
    shoot.SelectNextBullet();
    EXPECT_EQ(shoot.SelectedBullet(), 29);
    EXPECT_EQ(In(&shoot, "bullet_select_index").GetText(), "30");

    // Bullet 4 is selected. Its x, y and delay are typed in, and the delay edit losing focus reads
    // them all in. A delay of 70000 is brought down to 65535.
    Send(PageFeature::Recoil, "selectchanged", "bullet_op_4", 1, 4);
    In(&shoot, "bullet_x_eidt").SetText(QStringLiteral("3"));
    In(&shoot, "bullet_y_eidt").SetText(QStringLiteral("12"));
    In(&shoot, "bullet_delay_eidt").SetText(QStringLiteral("70000"));
    In(&shoot, "bullet_x_check").SetSelected(true, false);
    Send(PageFeature::Recoil, "killfocus", "bullet_delay_eidt");
    EXPECT_EQ(In(&shoot, "bullet_delay_eidt").GetText(), "65535");  // what the mouse can keep
    EXPECT_EQ(In(&shoot, "bullet_x_check").Widget()->property("textId"), "mouse_move_to_left_text");
    EXPECT_EQ(shoot.Patterns().ReadBullet(0, 4), (RecoilBullet{3, 12, 65535, true, false}));

    // Another pattern shows its own bullet 5.
    Send(PageFeature::Recoil, "selectchanged", "shoot_gun_op_2", 1, 2);
    // Changing pattern keeps bullet index 4 but refills the edits from pattern 2's own bullet. It
    // also switches the image stack to page 2.
    EXPECT_EQ(shoot.SelectedBullet(), 4);
    EXPECT_EQ(In(&shoot, "bullet_x_eidt").GetText(), QString::number(shoot.Patterns().ReadBullet(2, 4).x));
    EXPECT_EQ(In(&shoot, "shoot_image_display_switch").As<QStackedWidget>()->currentIndex(), 2);

    // The save runs on the worker. Only after WaitForWorker does the simulator's recoil memory
    // match the image built from the patterns.
    ASSERT_EQ(Send(PageFeature::Recoil, "click", "shootdate_save_btn"), 1);
    WaitForWorker();
    const std::optional<std::vector<uint8_t>> image = shoot.Patterns().BuildImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(sim_.ReadArea(Device::Mouse, MemoryArea::Recoil, 0, image->size()), image);
    const auto sent = UnpackMacroImage(*image);
    ASSERT_TRUE(sent);
    // Index 4 * 6 + 3 is taken from bullet 4's group of events; the expected event carries the 12
    // typed as y.
    EXPECT_EQ(sent->blocks[0][4 * 6 + 3], (DeviceMacroEvent{0xFFFF, 0x05, 12}));
}

// A pattern's working file holding invalid JSON is replaced by a readable one when the page is
// bound again. An import whose JSON is not a pattern is answered with kNotAPattern and leaves
// pattern 0's working file byte for byte as it was.
TEST_F(PanelTest, RecoilFilesAreRestoredAndImportsChecked)
{
    CShootControlUI& shoot = *page_->shoot;
    const std::string working = shoot.Patterns().WorkingPath(1);
    std::ofstream(working, std::ios::trunc) << "not json";
    page_->Bind();  // the page is built again
    EXPECT_FALSE(ReadJsonFile(working).isNull());

    const std::string bad = folder_.path().toStdString() + "/bad.shoot";
    std::ofstream(bad) << "{\"Events\": 5}";
    const std::string before = ReadWholeFile(shoot.Patterns().WorkingPath(0));
    PageEvent import = PageEvent::Of(QStringLiteral("command"), QStringLiteral("shootdate_import_btn"), 0, 0,
                                     QString::fromStdString(bad));
    import.feature = PageFeature::Recoil;
    EXPECT_EQ(page_->HandleFeatureEvent(import), RecoilImportAnswer(RecoilImport::kNotAPattern));
    EXPECT_EQ(ReadWholeFile(shoot.Patterns().WorkingPath(0)), before);
}

}  // namespace
