/*
 * Tests the settings window and the list of update rows it is given. WhileOpen queues a zero-delay
 * timer and then calls ShowSettingsWindow over an owner dialog. The timer runs while
 * ShowSettingsWindow is handling events, finds the window through the `settings` pointer that the
 * call fills in, runs the test's checks, and clicks "closebtn" so the call can return. The
 * callback given to ShowSettingsWindow connects the window's signals to the fixture's counters
 * before the checks run. SetUp prepares the toolkit, loads English, registers process messages and
 * creates the owner, in that order. UpdateRecordsOf is checked separately, on pages built without
 * any window.
 */
#include "app/set_wnd.h"

#include "app/device_list.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "platform/folders.h"
#include "ui/resource_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands for the main window.
class OwnerWnd : public CDialogWnd {
protected:
    // The owner reuses the about box's layout; it only has to exist as a parent.
    QString GetSkinFile() override { return QStringLiteral("AboutWnd.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("Owner"); }
};

// One device row in the Offered state, from version V0105 to V0107; the update checks below rely
// on these two versions.
UpdateRecord Offered()
{
    UpdateRecord record;
    record.state = UpdateState::Offered;
    record.name = QStringLiteral("ms_device_name_text");
    record.currentVersion = QStringLiteral("V0105");
    record.offeredVersion = QStringLiteral("V0107");
    return record;
}

}  // namespace

class SetWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        RegisterProcessMessages();
        ASSERT_TRUE(owner.Create(nullptr, QStringLiteral("owner")));
    }
    void WhileOpen(std::vector<UpdateRecord> records, const std::function<void(CSetWnd&)>& inside)
    {
        // Capturing by reference is sound because WhileOpen does not return until
        // ShowSettingsWindow returns, and that happens after this timer has run.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<CSetWnd*>(settings.data());
            ASSERT_TRUE(window);
            inside(*window);
            window->findChild<QPushButton*>("closebtn")->click();
        });
        // The callback connects the signals before the timer's checks act, so every choice made in
        // the checks is recorded.
        ShowSettingsWindow(&owner, 96, 1, std::move(records), true, settings, [&](CSetWnd& window) {
            QObject::connect(&window, &CSetWnd::LanguageChosen, [&](int index) { languages.append(index); });
            QObject::connect(&window, &CSetWnd::UpdatesSeen, [&] { ++updatesSeen; });
        });
    }

    OwnerWnd owner;
    QList<int> languages;  // as the window told them
    int updatesSeen = 0;
    // A QPointer becomes null if the window is deleted, which is why the end of the update test
    // accepts either null or a closed window.
    QPointer<WindowImplBase> settings;
};

TEST_F(SetWndTest, ChoosingALanguageTellsTheMainWindowAtOnce)
{
    WhileOpen({}, [&](CSetWnd& window) {
        auto* combo = window.findChild<QComboBox*>("Language_combox_info");
        ASSERT_GT(combo->count(), 2);
        // The combo starts at index 1; moving it to 2 must emit at once, and processEvents
        // delivers it before the window is closed.
        EXPECT_EQ(combo->currentIndex(), 1);
        combo->setCurrentIndex(2);
        QCoreApplication::processEvents();
    });
    // Exactly one signal, carrying 2, was emitted.
    EXPECT_EQ(languages, QList<int>{2});
}

TEST_F(SetWndTest, AnItemOnItsWayKeepsTheWindowOpenUntilTheUpdateProgramReportsItDone)
{
    WhileOpen({Offered()}, [&](CSetWnd& window) {
        auto* update = window.findChild<QPushButton*>("update_fw_and_ap");
        // The update button stays disabled until at least one row is checked.
        EXPECT_FALSE(update->isEnabled()) << "nothing checked";
        window.findChild<QCheckBox*>("check_name_select")->click();
        EXPECT_TRUE(update->isEnabled());
        window.findChild<QPushButton*>("update_OK_btn")->click();
        // Confirming queues the checked row rather than finishing it.
        EXPECT_EQ(window.Items().Records()[0].state, UpdateState::Queued);

        window.close();
        // While a row is queued, closing is refused and the window stays open.
        EXPECT_FALSE(window.IsClosed());
        // The finish event marks the queued row done: its current version becomes the offered
        // V0107, and UpdatesSeen fires once.
        window.OnUpdateEvent(CUpdateItems::kRelayFinished, 0);
        EXPECT_EQ(window.Items().Records()[0].currentVersion, QStringLiteral("V0107"));
        EXPECT_EQ(updatesSeen, 1);  // all up to date: the main window's badge goes
    });
    // The pending close goes through once the update is done.
    EXPECT_TRUE(!settings || settings->IsClosed());
}

// The list names each device family with a device present, in its own order
// whatever the order the pages came in, and the program last.
TEST(UpdateRecordsTest, OneRowPerFamilyPresentThenTheProgram)
{
    struct Case {
        std::vector<int> identitySlots;
        QStringList names;
    };
    const QString program = QStringLiteral("app_device_name_text");
    const Case cases[] = {
        {{}, {program}},
        {{8}, {program}},  // the mouse pad takes no firmware updates
        {{10, 4}, {QStringLiteral("ms_device_name_text"), QStringLiteral("hd_device_name_text"), program}},
        {{0, 8, 4, 10},
         {QStringLiteral("ms_device_name_text"), QStringLiteral("kb_device_name_text"),
          QStringLiteral("hd_device_name_text"), program}},
    };
    // Each slot indexes SupportedDeviceTable. Slot 8 gives no row, and slots {10, 4} give the
    // mouse before the headset, so the row order comes from the families, not from the order the
    // pages were added.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CVelmoraUSBDevice>> owned;
        CDevicePages pages;
        for (const int slot : c.identitySlots) {
            const DeviceRecord& identity = SupportedDeviceTable[static_cast<size_t>(slot)];
            auto page = std::make_unique<CVelmoraUSBDevice>();
            page->SetDeviceKind(identity.kind);
            page->SetIdentity(identity);
            // The page counts as present only when its channel is open.
            page->Channel().SetOpen(true);  // its device is present
            pages.Add(page.get());
            owned.push_back(std::move(page));
        }
        QStringList names;
        for (const UpdateRecord& record : UpdateRecordsOf(pages, QStringLiteral("2.3.0.2")))
            names.append(record.name);
        EXPECT_EQ(names, c.names) << c.identitySlots.size() << " pages";
    }
}
