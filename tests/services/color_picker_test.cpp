// The colour picker: its swatch file, and the window as the user drives it.

#include "app/ui_init.h"
#include "platform/folders.h"
#include "profiles/json_file.h"
#include "services/color_select_wnd.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test gets a fresh temporary folder. File() builds a new CColorSwatchFile from the two paths
// on every call, so a check after a save never reads members of the object that did the saving.
class SwatchFileTest : public ::testing::Test {
protected:
    // ASSERT stops the test when the temporary folder could not be made, before any path below
    // points into it.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    std::string Path(const char* name) const { return folder_.path().toStdString() + "/" + name; }
    CColorSwatchFile File() const { return {Path("user.config"), Path("default.config")}; }
    Json::Value User() const { return ReadJsonFile(Path("user.config")); }

    QTemporaryDir folder_;
};

// Colours are written as eight upper-case hex digits with leading zeros kept (0x0000000A gives
// "0000000A"). Parsing accepts lower case, and text that is not hex reads as 0.
TEST(ColorText, EightUpperCaseDigits)
{
    EXPECT_EQ(ColorToHexText(0xFF00FF00), "FF00FF00");
    EXPECT_EQ(ColorToHexText(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(ColorToHexText(0x0000000A), "0000000A");
    EXPECT_EQ(ColorFromHexText("ff00ff00"), 0xFF00FF00u);
    EXPECT_EQ(ColorFromHexText("zz"), 0u);
}

// With neither file present, the user file starts as styled JSON null and no preset is selected.
// Saving presets turns it into an object whose preset list is indexed by number, so entry 1 holds
// "FF00FF00".
TEST_F(SwatchFileTest, WithoutFilesTheUserFileStartsNullAndAPresetMakesItAnObject)
{
    File().PrepareUserFile();
    EXPECT_EQ(ReadWholeFile(Path("user.config")), StyledJsonText(Json::Value()));
    EXPECT_FALSE(File().SelectedPreset());
    ASSERT_TRUE(File().SavePresets({{0, 0xFFFF0000}, {1, 0xFF00FF00}}, 1));
    EXPECT_EQ(User()["coloroptioninfo"]["palletDialogcoloroption"][1]["color"].asString(), "FF00FF00");
    EXPECT_EQ(File().SelectedPreset(), 1);
}

// When the user file is missing, the default file's content seeds it, so the default's selection 7
// is the one read back.
TEST_F(SwatchFileTest, TheDefaultFileStartsAMissingUserFile)
{
    std::ofstream(Path("default.config")) << R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 7}})";
    File().PrepareUserFile();
    EXPECT_EQ(File().SelectedPreset(), 7);
}

// Saving swatches rewrites only the swatch part. The unrelated "mine" key and the preset selection
// 3 survive the save.
TEST_F(SwatchFileTest, UserSwatchesKeepTheRestOfTheFile)
{
    std::ofstream(Path("user.config")) << R"({"mine": 1, "coloroptioninfo": {"palletDialogcoloroption_selectitem": 3}})";
    ASSERT_TRUE(File().SaveUserSwatches({{2, {0xFF123456, "1"}}, {3, {0xFFFFFFFF, ""}}}, 2));
    EXPECT_EQ(User()["mine"].asInt(), 1);
    EXPECT_EQ(File().SelectedPreset(), 3);
    const std::map<int, UserSwatch> swatches = File().UserSwatches();
    EXPECT_EQ(swatches.at(2), (UserSwatch{0xFF123456, "1"}));
    EXPECT_EQ(swatches.at(3), (UserSwatch{0xFFFFFFFF, ""}));
    EXPECT_FALSE(swatches.count(0));  // null entries before the first stored one
    EXPECT_TRUE(File().HasUserSelection());
}

// The damaged shapes are a top-level array, a non-object section, an object where a list belongs,
// and list items of the wrong type. Each reads as no swatches, and a save replaces it with one
// that reads back. trunc rewrites the file for every case.
TEST_F(SwatchFileTest, DamagedShapesAreReplacedNotTrustedAndNeverThrow)
{
    for (const char* damaged : {"[1, 2]", R"({"coloroptioninfo": 5})",
                                R"({"coloroptioninfo": {"palletDialogcollectcoloroption": {"a": 1}}})",
                                R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [7, "x", {"color": 3}]}})"}) {
        std::ofstream(Path("user.config"), std::ios::trunc) << damaged;
        EXPECT_TRUE(File().UserSwatches().empty()) << damaged;
        ASSERT_TRUE(File().SaveUserSwatches({{1, {0xFF010203, "1"}}}, 1)) << damaged;
        EXPECT_EQ(File().UserSwatches().at(1).color, 0xFF010203u) << damaged;
    }
}

// The window, with its swatch file in a folder of its own.
class PickerTest : public SwatchFileTest {
protected:
    // The toolkit is prepared from the skin folder before the window is created. The start colour
    // 0xFF0A141E gives red, green and blue of 10, 20 and 30. The test raises windowinit itself, so
    // the window's init handling has run before any test step.
    void SetUp() override
    {
        SwatchFileTest::SetUp();
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        picker_ = new CColorSelectWnd(File());
        ASSERT_TRUE(picker_->Create(nullptr, QStringLiteral("PalletDialog")));
        picker_->SetColor(0xFF0A141E);
        Raise("windowinit", picker_->GetRoot());
    }
    // QPointer turns null once the window is destroyed, so this delete does nothing for a window a
    // test already deleted.
    void TearDown() override { delete picker_.data(); }

    CControlUI Control(const QString& name) const { return picker_->FindControl(name); }
    // Builds the same notification the toolkit sends and passes it to the window's dispatcher, so
    // handlers run without real input.
    void Raise(const char* type, QWidget* sender, WPARAM wParam = 0)
    {
        TNotifyUI msg;
        msg.sType = QString::fromLatin1(type);
        msg.pSender = sender;
        msg.wParam = wParam;
        picker_->DeliverNotify(msg);
    }
    // The control's state is set first, then selectchanged is raised with wParam 1, because the
    // handler reads the selection it is told about.
    void Select(const QString& name)
    {
        Control(name).SetSelected(true, false);
        Raise("selectchanged", Control(name).Widget(), 1);
    }
    // The value is taken on killfocus, so the text is set first and then focus loss is reported.
    void Type(const char* edit, const char* text)
    {
        Control(QString::fromLatin1(edit)).SetText(QString::fromLatin1(text));
        Raise("killfocus", Control(QString::fromLatin1(edit)).Widget());
    }

    QPointer<CColorSelectWnd> picker_;
};

// "300" is held at 255 and shown as "255", so green becomes FF: 0xFF0AFF1E. An empty blue shows
// "0", giving 0xFF0AFF00. The preview button shows the same colour.
TEST_F(PickerTest, TypedComponentsAreHeldAndComposed)
{
    Type("color_edit_g", "300");
    EXPECT_EQ(Control("color_edit_g").GetText(), "255");
    EXPECT_EQ(picker_->GetColor(), 0xFF0AFF1Eu);
    Type("color_edit_b", "");
    EXPECT_EQ(Control("color_edit_b").GetText(), "0");
    EXPECT_EQ(picker_->GetColor(), 0xFF0AFF00u);
    EXPECT_EQ(Control("color_show_btn").GetBkColor(), 0xFF0AFF00u);
}

// An empty user swatch that is selected first takes the preset chosen next. It is marked "1" and
// stored with that colour, while preset 7 becomes the saved selection and its list entry.
TEST_F(PickerTest, AnEmptyUserSwatchTakesThePresetChosenNext)
{
    Select("collect_color_option_3");
    Select("color_option_7");
    const uint32_t preset = Control("color_option_7").GetBkColor();
    EXPECT_EQ(picker_->GetColor(), preset);
    EXPECT_EQ(Control("collect_color_option_3").GetUserData(), "1");
    EXPECT_EQ(File().UserSwatches().at(3), (UserSwatch{preset, "1"}));
    EXPECT_EQ(File().SelectedPreset(), 7);
    EXPECT_EQ(User()["coloroptioninfo"]["palletDialogcoloroption"][7]["color"].asString(), ColorToHexText(preset));
}

// Red 1 over the start colour gives 0xFF01141E, and the reopened window shows it on swatch 3.
// Selecting swatch 0 without a notification and then typing must not mark swatch 0 as stored.
TEST_F(PickerTest, AReopenedPickerStoresIntoNoSwatchUntilOneIsChosen)
{
    Select("collect_color_option_3");
    Type("color_edit_r", "1");
    delete picker_.data();
    picker_ = new CColorSelectWnd(File());
    ASSERT_TRUE(picker_->Create(nullptr, QStringLiteral("PalletDialog")));
    Raise("windowinit", picker_->GetRoot());
    EXPECT_EQ(Control("collect_color_option_3").GetBkColor(), 0xFF01141Eu);  // shown again
    Control("collect_color_option_0").SetSelected(true, false);
    Type("color_edit_r", "2");
    EXPECT_NE(Control("collect_color_option_0").GetUserData(), "1");
}

// Red 200 is 0xC8. After OK the window is closed but still gives that colour.
TEST_F(PickerTest, ConfirmingHandsBackThePreview)
{
    Type("color_edit_r", "200");
    Raise("click", Control("okbtn").Widget());
    EXPECT_TRUE(picker_->IsClosed());
    EXPECT_EQ(picker_->GetColor(), 0xFFC8141Eu);
}

// Over a large owner the picker is one of the program's own frameless
// windows at the size its layout asks for, and its title bar's close
// button cancels.
TEST_F(PickerTest, OpensFramelessAtItsOwnSize)
{
    // PickStageColor does not return until the window closes. The zero-delay timer runs inside its
    // event loop, where handle already names the shown window. Clicking closebtn there ends the
    // pick, and false means cancelled.
    QWidget owner;
    owner.resize(1400, 900);
    QPointer<WindowImplBase> handle;
    bool frameless = false;
    QSize shown;
    QSize asked;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(handle);
        frameless = handle->windowFlags().testFlag(Qt::FramelessWindowHint);
        shown = handle->size();
        asked = handle->sizeHint();
        TNotifyUI msg;
        msg.sType = QStringLiteral("click");
        msg.pSender = handle->FindControl(QStringLiteral("closebtn")).Widget();
        handle->DeliverNotify(msg);
    });
    EXPECT_FALSE(PickStageColor(&owner, 96, 0xFF102030, handle));
    EXPECT_TRUE(frameless);
    EXPECT_EQ(shown, asked);
}

}  // namespace
