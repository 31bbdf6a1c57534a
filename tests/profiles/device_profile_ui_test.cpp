// The profile panel on a small page of its own: the combo box follows the
// list, and the page reloads (and writes the device) whenever another profile
// becomes current, whoever made it so.

#include "app/ui_init.h"
#include "panels/device_profile_ui.h"
#include "platform/folders.h"
#include "profiles/operation_tabs.h"
#include "profiles/profile_paths.h"
#include "ui/control.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A page that only records: the current profile id at each reload and a count of each device
// write, returned as the running total.
class FollowingPage : public CVelmoraUSBDevice {
public:
    void ReloadProfile() override { loaded.push_back(Profiles().GetCurrentProfileId()); }
    int WriteSettings() override { return ++settingsWrites; }
    int WriteCurrentKeys() override { return ++keyWrites; }
    std::vector<std::string> loaded;
    int settingsWrites = 0;
    int keyWrites = 0;
};

// Returns whatever front holds at the time of the call, so a test can change the program in front
// between polls.
class StandInWindowSource : public IActiveWindowSource {
public:
    explicit StandInWindowSource(bool supported, ProgramNames* front) : supported_(supported), front_(front) {}
    bool IsSupported() const override { return supported_; }
    // front must outlive this source.
    ProgramNames ActiveProgram() override { return *front_; }

private:
    bool supported_;
    ProgramNames* front_;
};

}  // namespace

class DeviceProfileUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The toolkit is prepared with the shipped skin before any control is made.
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        // Profiles go in the temporary home and come from the shipped defaults.
        SetProfileFolders(home.path().toStdString() + "/", ResourceFolder("DefaultData"));
        page.SetFamilyName(QString::fromLatin1(kMouseFamilyName));
        page.SetDeviceKind(2);
        // The page is the panel's Qt parent and deletes it.
        panel = new CDeviceProfileUI(&page);
        panel->setObjectName("DeviceProfileItem");
        panel->SetPage(&page);
        panel->SetActiveWindowSource(std::make_unique<StandInWindowSource>(true, &front));
        // Clears whatever setup loaded, so that only reloads caused by the tests are counted.
        page.loaded.clear();
    }
    void TearDown() override { SetProfileFolders({}, {}); }

    int Command(const char* name, const QString& text = {})
    {
        // Each command is tagged for the profiles feature and sent through the page, as the window
        // sends it; the page's answer comes back.
        PageEvent event = PageEvent::Of("command", name, 0, 0, text);
        event.feature = PageFeature::Profiles;
        return page.HandleFeatureEvent(event);
    }
    // Finds a control by name anywhere under the panel.
    CControlUI Control(const char* name) { return FindSubControlByName(panel, QString::fromLatin1(name)); }
    QStringList ComboTexts()
    {
        QStringList texts;
        const CControlUI combo = Control("device_profile_combo");
        for (int i = 0; i < combo.GetCount(); ++i)
            texts << combo.GetItemText(i);
        return texts;
    }

    QTemporaryDir home;
    ProgramNames front;
    FollowingPage page;
    CDeviceProfileUI* panel = nullptr;
};

TEST_F(DeviceProfileUITest, CommandsKeepTheComboAndThePageInStep)
{
    // A fresh folder starts with one profile.
    EXPECT_EQ(ComboTexts(), QStringList{"Profile1"});
    const int done = ProfileCommandAnswer(ProfileResult::Done);

    // Adding makes the new profile current, which reloads the page once and writes its settings
    // and keys once each.
    EXPECT_EQ(Command("device_add_btn"), done);  // the new profile is current at once
    EXPECT_EQ(ComboTexts(), (QStringList{"Profile1", "Profile2"}));
    EXPECT_EQ(Control("device_profile_combo").GetCurSel(), 1);
    EXPECT_EQ(page.loaded, std::vector<std::string>{page.Profiles().GetCurrentProfileId()});
    EXPECT_EQ(page.settingsWrites, 1);
    EXPECT_EQ(page.keyWrites, 1);

    // Copying adds an entry but does not change the current profile, so the page is not reloaded.
    EXPECT_EQ(Command("device_copy_btn"), done);  // the copy stays behind
    EXPECT_EQ(ComboTexts(), (QStringList{"Profile1", "Profile2", "Profile2 copy"}));
    EXPECT_EQ(Control("device_profile_combo").GetCurSel(), 1);
    EXPECT_EQ(page.loaded.size(), 1u);

    // A name already in use is refused, and the edit field goes back to the current profile's
    // name.
    EXPECT_EQ(Command("device_profile_edit_save_btn", "Profile1"), ProfileCommandAnswer(ProfileResult::NameInUse));
    EXPECT_EQ(Control("device_profile_name_edit").GetText(), "Profile2");  // the refused name goes
    Control("device_profile_name_edit").SetText("a name the window refused");
    // Revert drops unsaved text from the edit field.
    Command("device_profile_name_revert");
    EXPECT_EQ(Control("device_profile_name_edit").GetText(), "Profile2");
    EXPECT_EQ(Command("device_profile_edit_save_btn", "Shooter"), done);
    EXPECT_EQ(Control("device_profile_combo").GetItemText(1), "Shooter");

    // Deleting the current profile, now named Shooter, makes Profile1 current and reloads the page
    // with it.
    EXPECT_EQ(Command("device_sub_btn"), done);  // the page moves to the one before
    EXPECT_EQ(ComboTexts(), (QStringList{"Profile1", "Profile2 copy"}));
    EXPECT_EQ(Control("device_profile_name_edit").GetText(), "Profile1");
    EXPECT_EQ(page.loaded.back(), page.Profiles().Entries()[0].id);

    Control("device_profile_combo").SelectItem(1, false);
    PageEvent chosen = PageEvent::Of("itemselect", "device_profile_combo", 1);
    chosen.feature = PageFeature::Profiles;
    // The item select is taken at once (answer 1), but the switch itself is queued.
    EXPECT_EQ(page.HandleFeatureEvent(chosen), 1);
    QCoreApplication::processEvents();  // the switch runs once the combo box is done telling
    EXPECT_EQ(page.loaded.back(), page.Profiles().Entries()[1].id);
    EXPECT_EQ(Control("device_profile_name_edit").GetText(), "Profile2 copy");
    // A path that does not exist is refused as not a profile.
    EXPECT_EQ(Command("device_import_btn", home.filePath("missing.json")),
              ProfileCommandAnswer(ProfileResult::NotAProfile));
}

TEST_F(DeviceProfileUITest, ABoundProgramInFrontSelectsItsProfileUntilItLeaves)
{
    // The binding applies to the current profile, Profile2.
    Command("device_add_btn");  // Profile2, current
    auto* programs = panel->findChild<QLineEdit*>("profile_bind_programs_edit");
    ASSERT_TRUE(programs && programs->isEnabled());
    programs->setText(" game.exe ,, game.exe");
    // On editing finished the list is tidied: spaces trimmed, and empty and repeated names
    // dropped.
    emit programs->editingFinished();
    EXPECT_EQ(programs->text(), "game.exe");
    // Profile1 is made current again, so the poll below must switch to Profile2 itself.
    page.Profiles().SelectProfile(0);
    page.loaded.clear();

    front = {"game.exe", "game.exe"};
    // With the bound program in front, a poll selects its profile and reloads the page.
    panel->Bindings()->Poll();
    EXPECT_EQ(Control("device_profile_combo").GetCurSel(), 1);
    EXPECT_EQ(page.loaded, std::vector<std::string>{page.Profiles().Entries()[1].id});
    front = {"editor", "editor"};
    // Once another program is in front, the profile from before comes back.
    panel->Bindings()->Poll();
    EXPECT_EQ(Control("device_profile_combo").GetCurSel(), 0);
}

TEST_F(DeviceProfileUITest, WhereTheDesktopDoesNotTellTheOptionSaysSoAndStaysOff)
{
    // A source that reports no support turns the option off and shows why.
    panel->SetActiveWindowSource(std::make_unique<StandInWindowSource>(false, &front));
    EXPECT_FALSE(Control("profile_bind_check").IsEnabled());
    EXPECT_FALSE(Control("profile_bind_check").IsSelected());
    EXPECT_FALSE(Control("profile_bind_programs_edit").IsEnabled());
    EXPECT_TRUE(Control("profile_bind_unsupported_text").IsVisible());
}

TEST_F(DeviceProfileUITest, AShownPageUnderlinesItsOwnFunctionTab)
{
    for (const OperationTab& tab : OperationTabs().first(2)) {  // the window's tab row
        auto* button = new QPushButton(&page);
        button->setObjectName(QString::fromLatin1(tab.name));
        button->setCheckable(true);
        button->setAutoExclusive(true);
    }
    const auto tabChecked = [&](int number) {
        // Tab numbers start at 1, so number 1 is element 0.
        const OperationTab& tab = OperationTabs()[static_cast<size_t>(number - 1)];
        auto* button = qobject_cast<QAbstractButton*>(FindSubControlByName(&page, tab.name).Widget());
        return button && button->isChecked();
    };
    page.show();
    page.ShowFunctionPanel(2);
    // Checks tab 1 while page 2's panel is shown, as another page's panel would.
    panel->SelectOperationTab(1);  // as another page's panel left the window's tab row
    page.hide();
    // Showing the page again checks the tab of its own panel, 2, once more.
    page.show();
    EXPECT_TRUE(tabChecked(2));
    EXPECT_FALSE(tabChecked(1));
}

TEST(OperationTabs, EachKindHidesAndShowsItsTabs)
{
    struct Case {
        int kind;
        int tab;
        bool shown;
    };
    // Each row gives a device kind, a tab number and whether that tab is shown for that kind.
    for (const Case& c : std::initializer_list<Case>{
             {1, 5, false}, {1, 2, true}, {1, 6, false},
             {2, 5, true}, {6, 2, true}, {2, 7, false}, {6, 8, false},
             {3, 2, false}, {3, 4, false}, {3, 9, false}, {3, 1, true},
             {4, 4, true}, {4, 3, false},
             {7, 6, true}, {7, 8, true}, {7, 2, false}, {7, 9, true},
             {0, 5, true}, {0, 6, false},
         })
        EXPECT_EQ(OperationTabShown(c.kind, c.tab), c.shown) << c.kind << " " << c.tab;
}
