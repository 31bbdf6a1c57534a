// The main window's router and message table, driven with a recording page
// and a window whose questions to the user and the system are answered here.

#include "app/exchange_rules.h"
#include "app/main_messages.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "features/macro_event.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/message_socket.h"
#include "platform/product.h"
#include "qt_waits.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records every hand-off and every routed notification the window gives the page, and answers with
// whatever the test put in answer and routeResult, so a test can both inspect what arrived and
// steer what the window does next.
class RecordingPage : public CVelmoraUSBDevice {
public:
    using CVelmoraUSBDevice::CVelmoraUSBDevice;
    // The returned answer is read by the window: a test sets it to kHookMacroBefore,
    // kMacroCaptureEnded or a ProfileCommandAnswer to pick the window's next step.
    int HandleFeatureEvent(const PageEvent& event) override
    {
        events.push_back(event);
        return answer;
    }
    // Returning TakenThenWriteKeys makes the window arm a delayed key write instead of writing at
    // once; Taken leaves nothing pending.
    RouteResult Route(const PageEvent& event) override
    {
        routed.push_back(event);
        return routeResult;
    }
    // Counts writes so a test can wait for the window's write timer to fire, by polling keyWrites
    // until it reaches 1.
    int WriteCurrentKeys() override
    {
        ++keyWrites;
        return 1;
    }
    std::vector<PageEvent> events;  // the window's hand-offs
    std::vector<PageEvent> routed;  // notifications the window has no row for
    // Defaults to 1, which the profile tests read as the panel having accepted the command.
    int answer = 1;
    RouteResult routeResult = RouteResult::Taken;
    int keyWrites = 0;
};

// Answers the window's questions to the user and the system in memory: each message box is
// recorded and answered with userAnswer, the file dialog returns chosenFile, and starting or
// ending the program only sets fields.
class TestMainWnd : public CMainWnd {
public:
    // One recorded ShowMessage call, kept so tests can check which title and text were asked and
    // whether a cancel button was offered.
    struct Question {
        QString titleId;
        QString text;
        bool withCancel;
    };
    std::vector<Question> questions;
    // 1 accepts and 0 declines; tests set 0 to take the refusing branch.
    int userAnswer = 1;
    // Empty means the dialog was cancelled.
    QString chosenFile;
    QStringList started;  // program, then its arguments and folder
    bool ended = false;

protected:
    // The unnamed bool argument is not recorded.
    int ShowMessage(const QString& titleId, const QString& text, bool, bool withCancel) override
    {
        questions.push_back({titleId, text, withCancel});
        return userAnswer;
    }
    QString ChooseFile(FileDialogMode, FileKind) override { return chosenFile; }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        started = QStringList{program} + arguments + QStringList{folder};
        return true;
    }
    void EndProgram() override { ended = true; }
};

}  // namespace

// Each test gets a new temporary home, its own window and one RecordingPage that is current, so no
// state crosses from one test to the next.
class MainWndRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data, runtime and device bus folders all point into the temporary home before the
        // toolkit and the window are prepared.
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        setenv("XDG_RUNTIME_DIR", home.path().toUtf8().constData(), 1);
        setenv("KESTROVA_VHID_DIR", home.filePath("bus").toUtf8().constData(), 1);
        QDir(home.path()).mkdir(kLogFolderName);
        QDir(home.path()).mkdir("bus");
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        // Tests later look up these messages by name with FindRegisteredMessage, so they are
        // registered before the window exists.
        ASSERT_TRUE(RegisterInstanceMessage());
        RegisterProcessMessages();
        ASSERT_TRUE(window.Create(nullptr, kProductTitle));
        page = new RecordingPage(window.GetRoot());
        page->SetDeviceKind(kKindMouseCable);
        // TrayClickTogglesTheWindow reads the page's window-hidden flag, which stays 0 unless the
        // power display is on.
        page->SetPowerDisplay(1);  // pages keep the window-hidden flag only with their power display on
        window.Pages().Add(page);
        window.Pages().current = page;
        // Tests start from a visible window; TrayClickTogglesTheWindow asserts Shown() first.
        RunEventsUntil([&] { return window.isVisible(); });
    }

    // A notification from a control of that name inside the window.
    void Notify(const QString& type, const QString& sender, WPARAM wParam = 0)
    {
        // The window routes by the sender's object name, so a bare widget with that name stands
        // for the control when the skin has none; it stays owned by the root.
        auto* control = window.findChild<QWidget*>(sender);
        if (!control) {
            control = new QWidget(window.GetRoot());
            control->setObjectName(sender);
        }
        SendNotify(control, type, wParam);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendWindowMessage(window.GetHWND(), message, wParam, lParam);
    }
    // The user chooses an item of the macro editor's action menu.
    void ChooseMacroAction(const char* item)
    {
        // The action menu exists only after the itemactivate notification from macro_action, so
        // that is sent first; item is the action's object name.
        Notify("itemactivate", "macro_action");
        ASSERT_NE(window.MacroActionMenu(), nullptr);
        auto* action = window.MacroActionMenu()->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    bool Shown() const { return window.isVisible() && !window.isMinimized(); }
    // isVisibleTo(&window) judges the layout relative to the window, so the answer does not depend
    // on whether the window itself is shown or hidden.
    bool ErrorLayoutShown() const { return window.findChild<QWidget*>("Error_device_Link")->isVisibleTo(&window); }

    QTemporaryDir home;
    TestMainWnd window;
    RecordingPage* page = nullptr;
};

// A sender name for a route: an index for prefixes, a tail for "begins with".
static QString SenderFor(const NotifyRoute& route)
{
    // The route name is taken by data and size, since it need not end in a null character.
    const QString name = QString::fromLatin1(route.name.data(), static_cast<qsizetype>(route.name.size()));
    // Indexed routes match a name followed by an index, so a prefix "abc_" becomes "abc_2";
    // StartsWith routes get a tail added, and the rest must match exactly.
    if (route.match == NameMatch::Indexed || route.match == NameMatch::IndexedCase)
        return name + "2";
    return route.match == NameMatch::StartsWith ? name + "some_edit" : name;
}

TEST_F(MainWndRouterTest, NotificationsWithoutAWindowRowGoToTheCurrentPage)
{
    struct Case {
        const char* type;
        const char* sender;
        int index;
    };
    // Each case expects exactly one routed event carrying the same type and name; only
    // DPI_select_check_2 carries an index (2), the rest carry -1.
    for (const Case& c : std::initializer_list<Case>{
             {"click", "macro_btn_save", -1},
             {"selectchanged", "DPI_select_check_2", 2},
             {"killfocus", "keyset_macro_cycle_edit", -1},
             {"click", "errordevice_connect_btn", -1},
             {"menu", "left_click", -1},
         }) {
        // routed accumulates across sends, so it is cleared for each case.
        page->routed.clear();
        if (QLatin1String(c.type) == QLatin1String("menu"))
            ChooseMacroAction(c.sender);
        else
            Notify(c.type, c.sender, 1);
        ASSERT_EQ(page->routed.size(), 1u) << c.sender;
        EXPECT_EQ(page->routed[0].type, c.type);
        EXPECT_EQ(page->routed[0].name, c.sender);
        EXPECT_EQ(page->routed[0].index, c.index) << c.sender;
        // Notifications are sent with value 1, while a menu choice arrives with value 0, as
        // ChooseMacroAction sends its notification with wParam 0.
        EXPECT_EQ(page->routed[0].value, QLatin1String(c.type) == QLatin1String("menu") ? 0 : 1);
    }
    // Rows of the window itself are not the page's.
    page->routed.clear();
    Notify("click", "key_butt_prosave");
    Notify("selectchanged", "key_Op_tab", 1);
    EXPECT_TRUE(page->routed.empty());
}

TEST_F(MainWndRouterTest, AMacroChangeIsHandledBeforeTheKeyWriteThatFollowsIt)
{
    // The page's answer asks for a key write after the macro change; the write must not happen
    // inside the same call.
    page->routeResult = RouteResult::TakenThenWriteKeys;
    Notify("click", "macro_btn_save");
    ASSERT_EQ(page->routed.size(), 1u);
    EXPECT_EQ(page->keyWrites, 0);
    EXPECT_TRUE(window.IsKeyWritePending());
    // The write happens later, from the event loop, once the window's pending write fires.
    EXPECT_TRUE(RunEventsUntil([&] { return page->keyWrites == 1; }));

    page->routeResult = RouteResult::Taken;
    Notify("click", "macro_btn_name_add");
    EXPECT_FALSE(window.IsKeyWritePending());
}

TEST_F(MainWndRouterTest, RoutesForAnotherKindOfPageOrNoPageDoNothing)
{
    // A mouse pad is not a mouse or keyboard page, so the key_3 route must not hand anything to
    // it.
    page->SetDeviceKind(kKindMousePad);
    Notify("click", "key_3");  // mouse and keyboard pages only
    EXPECT_TRUE(page->events.empty());

    // With no current page, every route type is sent once with a name built by SenderFor, and none
    // may reach the page or close the window.
    window.Pages().current = nullptr;
    for (const NotifyRoute& route : NotifyRoutes()) {
        // Menus, closing and the settings window (modal) are not routes to a page.
        if (route.type != "menu" && route.action != RouteAction::Exit && route.action != RouteAction::WindowInit &&
            route.action != RouteAction::OpenSettingsAtEdge)
            Notify(QString::fromLatin1(route.type.data(), static_cast<qsizetype>(route.type.size())),
                   SenderFor(route), 1);
    }
    // A notification with no window row, which would normally be routed to the page, goes nowhere
    // without a current page.
    Notify("click", "macro_btn_save");
    EXPECT_TRUE(page->events.empty());
    EXPECT_TRUE(page->routed.empty());
    EXPECT_FALSE(window.IsClosed());
}

TEST_F(MainWndRouterTest, WindowRoutesActOnTheWindowAndTheCurrentPage)
{
    // A selected macro tab switches the page to function panel 3.
    Notify("selectchanged", "macro_Op_tab", 1);
    EXPECT_EQ(page->GetFunctionPanel(), 3);
    Notify("selectchanged", "key_Op_tab", 0);  // a tab losing its selection changes nothing
    EXPECT_EQ(page->GetFunctionPanel(), 3);

    // Each click flips the lighting flag on the window and the page together: it starts at 1, goes
    // to 0, then back to 1.
    Notify("click", "control_light_status");
    EXPECT_EQ(window.GetLightingControl(), 0);
    EXPECT_EQ(page->GetLightingControl(), 0);
    Notify("click", "control_light_status");
    EXPECT_EQ(page->GetLightingControl(), 1);

    auto* edit = new QLineEdit(window.GetRoot());
    edit->setObjectName("kelvo_DPI_edit_2");
    // The slider with index 2 writes its value, here 1600, into the edit with the same index,
    // kelvo_DPI_edit_2.
    Notify("movevaluechanged", "kelvo_DPI_slider_2", 1600);
    EXPECT_EQ(edit->text(), "1600");

    // The save click leads to a key write through the delayed timer, not during the click.
    Notify("click", "key_butt_prosave");
    EXPECT_TRUE(RunEventsUntil([&] { return page->keyWrites == 1; }));
}

TEST_F(MainWndRouterTest, TrayClickTogglesTheWindow)
{
    ASSERT_TRUE(Shown());
    // A left-button release on the tray hides a shown window and sets the page's hidden flag to 1;
    // a second one shows it and clears the flag.
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(page->GetWindowHidden(), 1);
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(page->GetWindowHidden(), 0);
    // A minimised window counts as not shown, so the tray click restores it rather than hiding it.
    window.showMinimized();
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(Shown());
}

// A key typed into the window while a capture is armed, as the window system
// delivers it (X11 key code 38 is A).
static void TypeA(CMainWnd& window)
{
    // Sends a press and then a release to the window's native window with scan code 38, so a
    // capture sees a key down and a key up.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
        QCoreApplication::sendEvent(window.windowHandle(), &key);
    }
}

TEST_F(MainWndRouterTest, WhileSuspendedOnlyDeviceMessagesAreHandled)
{
    // A key capture is armed before suspending, to check that typing while suspended hands nothing
    // to the page.
    Notify("setfocus", "keyset_keyboard_text_edit");
    page->events.clear();
    // Suspending turns the lighting flag to 0; tray clicks, typed keys, game messages and the
    // key-write timer are then all ignored.
    Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
    EXPECT_TRUE(window.IsSuspended());
    EXPECT_EQ(page->GetLightingControl(), 0);
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(Shown());
    TypeA(window);  // the key capture armed before takes nothing
    Send(FindRegisteredMessage("Game_Start"), 1, 2);
    EXPECT_TRUE(page->events.empty());
    Notify("click", "key_butt_prosave");
    // The pending write is cleared once its time passes, but the page's write count stays 0.
    ASSERT_TRUE(RunEventsUntil([&] { return !window.IsKeyWritePending(); }));
    EXPECT_EQ(page->keyWrites, 0);  // the write timer's expiry was ignored
    // The discovery's slot changes are still followed.
    window.OnDeviceDataChecked(false);
    EXPECT_TRUE(ErrorLayoutShown());

    // Resuming restores the lighting flag to 1, and tray clicks and game messages act again.
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    EXPECT_EQ(page->GetLightingControl(), 1);
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_FALSE(Shown());
    Send(FindRegisteredMessage("Game_Start"), 1, 2);
    ASSERT_EQ(page->events.size(), 1u);
    EXPECT_EQ(page->events[0].feature, PageFeature::GameEvents);
}

// A game message lights the devices for five seconds from the last one; then
// the page is told, once, that the event ended.
TEST_F(MainWndRouterTest, GameEventLightingLastsFiveSecondsFromTheLastMessage)
{
    using std::chrono::milliseconds;
    // 5000 ms is the length the rest of the test relies on.
    EXPECT_EQ(CMainWnd::kGameEventDuration, milliseconds(5000));
    // Counts game_event_end hand-offs, so the test can check the end is told exactly once.
    const auto ends = [&] {
        return std::count_if(page->events.begin(), page->events.end(),
                             [](const PageEvent& event) { return event.name == "game_event_end"; });
    };
    EXPECT_EQ(window.GameEventLeft(), milliseconds(0));
    Send(FindRegisteredMessage("Game_Start"), 1, 2);
    EXPECT_GT(window.GameEventLeft(), milliseconds(0));
    // Beyond the timer's coarseness, which may move its end by 5 %.
    ASSERT_TRUE(RunEventsUntil([&] { return window.GameEventLeft() < milliseconds(4500); }));
    const milliseconds left = window.GameEventLeft();
    Send(FindRegisteredMessage("Game_Kill"), 1, 2);
    EXPECT_GT(window.GameEventLeft(), left) << "a later event starts the five seconds again";
    EXPECT_EQ(ends(), 0);

    // The full five seconds may still remain after the restart, so this waits up to twice the
    // usual patience.
    ASSERT_TRUE(RunEventsUntil([&] { return ends() > 0; }, 2 * kTestPatience.count()));
    EXPECT_EQ(window.GameEventLeft(), milliseconds(0));
    // 100 ms more of events must not bring a second end.
    ASSERT_TRUE(RunEventsFor(100));
    EXPECT_EQ(ends(), 1);
}

TEST_F(MainWndRouterTest, KeyEditFocusCapturesKeysForTheKeyPanelOnly)
{
    // Other programs may send the capture messages by name: nothing is read.
    Send(FindRegisteredMessage("WM_HOOK_KEY_SINGLEKEY_MSG"), 256, 2);
    EXPECT_TRUE(page->events.empty());

    // Focus on the keyboard text edit arms a single-key hook; one typed A then gives two Capture
    // hand-offs, down and up.
    Notify("setfocus", "keyset_keyboard_text_edit");
    EXPECT_EQ(window.Hook().Mode(), kHookSingleKey);
    page->events.clear();
    TypeA(window);
    ASSERT_EQ(page->events.size(), 2u);
    EXPECT_EQ(page->events[0].feature, PageFeature::Capture);
    EXPECT_EQ(page->events[0].name, "WM_HOOK_KEY_SINGLEKEY_MSG");
    EXPECT_EQ(page->events[1].value, kKeyUpMessage);

    // Losing focus uninstalls the hook, so later keys reach no one.
    Notify("killfocus", "keyset_keyboard_text_edit");
    EXPECT_FALSE(window.Hook().IsInstalled());
    page->events.clear();
    TypeA(window);
    EXPECT_TRUE(page->events.empty());
}

TEST_F(MainWndRouterTest, MacroCaptureLocksTheInterfaceUntilItEnds)
{
    // The device list is disabled while a capture runs and enabled again when it ends.
    const auto deviceList = [&] { return window.findChild<QWidget*>("device_select_layout"); };
    ASSERT_NE(deviceList(), nullptr);
    // Each way the capture ends, and how the editor learns it stopped: by its
    // own button, or told by the window.
    const std::pair<std::function<void()>, const char*> endings[] = {
        {[&] {
             // The stop button ends the capture only when the page answers kMacroCaptureEnded; the
             // page then learns of the end through the button's own hand-off.
             page->answer = kMacroCaptureEnded;
             Notify("click", "macro_btn_stopredio");
         },
         "macro_btn_stopredio"},
        {[&] { window.hide(); }, "capture_ended"},
        {[&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(&window, &deactivate);
         },
         "capture_ended"},
        // The list followed an entry's link; the recording page's device is not open.
        {[&] { emit window.DeviceList().EntryLinkChanged(0, 0); }, "capture_ended"},
    };
    // Each ending is tried from a fresh start: the window is shown again, since one ending hides
    // it, and the answer is put back, since the first ending changes it.
    for (const auto& [end, told] : endings) {
        window.show();
        // The page's answer to the start click is the hook mode the window is expected to take.
        page->answer = kHookMacroBefore;
        page->events.clear();
        page->keyWrites = 0;
        Notify("click", "macro_btn_starredio");
        ASSERT_EQ(window.Hook().Mode(), kHookMacroBefore);
        EXPECT_FALSE(deviceList()->isEnabled());
        TypeA(window);
        // Three hand-offs follow the start and the typed A; the second is the key-down under the
        // macro name.
        ASSERT_EQ(page->events.size(), 3u);
        EXPECT_EQ(page->events[1].feature, PageFeature::Macros);
        EXPECT_EQ(page->events[1].name, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG");
        EXPECT_EQ(page->events[1].value, kKeyDownMessage);

        page->events.clear();
        // After any ending the hook is gone, the list is enabled again, and the last hand-off
        // tells the page how the capture stopped.
        end();
        EXPECT_FALSE(window.Hook().IsInstalled()) << told;
        EXPECT_TRUE(deviceList()->isEnabled()) << told;
        ASSERT_FALSE(page->events.empty()) << told;
        EXPECT_EQ(page->events.back().name, told);
    }
}

TEST_F(MainWndRouterTest, FirmwareBelow0x106AsksAndDecliningEndsTheProgram)
{
    // Declining the update question for firmware 0x105, below 0x106, ends the program and leaves
    // the no-device layout shown.
    window.userAnswer = 0;
    window.OnFirmwareVersion(page, 0x105);
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0].titleId, "UpdateTiShi");
    EXPECT_EQ(window.questions[0].text, "UpdateTiShiText");
    EXPECT_TRUE(window.questions[0].withCancel);
    EXPECT_TRUE(window.ended);
    EXPECT_FALSE(window.IsFirmwareUpdateRunning());
    EXPECT_TRUE(window.IsNoDeviceShown());
}

TEST_F(MainWndRouterTest, DataBlocksFillOnlyTheirBuffers)
{
    // A sound block must be exactly kSoundDataBytes long; one byte more, or only 16 bytes, is
    // refused and the earlier block stays.
    const QByteArray sound(kSoundDataBytes, '\x11');
    SendCopyData(window.GetHWND(), 0, kSoundDataKind, sound);
    EXPECT_EQ(window.CopyDataBuffer(kSoundDataKind), sound);
    SendCopyData(window.GetHWND(), 0, kSoundDataKind, QByteArray(kSoundDataBytes + 1, '\x22'));
    SendCopyData(window.GetHWND(), 0, kSoundDataKind, QByteArray(16, '\x22'));
    EXPECT_EQ(window.CopyDataBuffer(kSoundDataKind), sound);  // refused, the last good block stays

    // A style colour block shorter than kStyleColorBytes is refused; a 100-byte one is cut to its
    // first kStyleColorBytes bytes.
    SendCopyData(window.GetHWND(), 0, kStyleColorKind, QByteArray(kStyleColorBytes - 1, '\x33'));
    EXPECT_TRUE(window.CopyDataBuffer(kStyleColorKind).isEmpty());
    SendCopyData(window.GetHWND(), 0, kStyleColorKind, QByteArray(100, '\x44'));
    EXPECT_EQ(window.CopyDataBuffer(kStyleColorKind), QByteArray(kStyleColorBytes, '\x44'));
}

TEST_F(MainWndRouterTest, ProfileNamesAreCheckedBeforeTheRename)
{
    // The rename reads the name edit from the page, so the edit is made a child of the page.
    auto* edit = new QLineEdit(page);
    edit->setObjectName("device_profile_name_edit");
    struct Case {
        QString name;
        const char* message;  // nullptr: handed to the profile panel, else the edit is put back
    };
    // The length limit counts UTF-8 bytes: 16 letters or 5 CJK characters (15 bytes) pass, while
    // 17 letters or 6 CJK characters (6 × 3 = 18 bytes) are refused.
    for (const Case& c : std::initializer_list<Case>{
             {"", "message_text_5_1"},
             {"ABCDEFGHIJKLMNOPQ", "message_text_34"},          // 17 letters
             {QString::fromUtf8("配置文件名称"), "message_text_34"},  // 6 CJK: 18 bytes
             {"fps=1", "message_text_35"},
             {"My Mouse", "message_text_35"},
             {"ABCDEFGHIJKLMNOP", nullptr},  // 16 letters
             {QString::fromUtf8("配置文件名"), nullptr},  // 15 bytes
         }) {
        window.questions.clear();
        page->events.clear();
        edit->setText(c.name);
        Notify("click", "device_profile_edit_save_btn");
        // A refused name brings one message and a device_profile_name_revert hand-off; an accepted
        // one is handed to the page with the text as typed.
        if (c.message) {
            ASSERT_EQ(window.questions.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(window.questions[0].text, c.message) << c.name.toStdString();
            ASSERT_EQ(page->events.size(), 1u);
            EXPECT_EQ(page->events[0].name, "device_profile_name_revert");
        } else {
            ASSERT_EQ(page->events.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(page->events[0].text, c.name);
            EXPECT_TRUE(window.questions.empty());  // the panel answered 1: renamed
        }
    }
}

TEST_F(MainWndRouterTest, ProfileImportHandsTheFileToThePanelAndTellsItsAnswer)
{
    // A cancelled dialog hands nothing to the page.
    window.chosenFile.clear();  // the dialog was cancelled
    Notify("click", "device_import_btn");
    EXPECT_TRUE(page->events.empty());

    window.chosenFile = home.filePath("game.json");
    struct Case {
        int answer;
        const char* message;  // nullptr: none
    };
    // Whatever the panel answers, it always receives the chosen path; its answer then picks the
    // message shown, and an answer of 0 shows none.
    for (const Case& c : std::initializer_list<Case>{
             {0, nullptr},  // no profile panel answered
             {ProfileCommandAnswer(ProfileResult::Done), "message_text_32"},
             {ProfileCommandAnswer(ProfileResult::ListFull), "message_profile_list_full"},
             {ProfileCommandAnswer(ProfileResult::NotAProfile), "message_profile_not_a_profile"},
             {ProfileCommandAnswer(ProfileResult::NameTooLong), "message_text_34"},
         }) {
        window.questions.clear();
        page->events.clear();
        page->answer = c.answer;
        Notify("click", "device_import_btn");
        ASSERT_EQ(page->events.size(), 1u);
        EXPECT_EQ(page->events[0].text, window.chosenFile);
        if (c.message) {
            ASSERT_EQ(window.questions.size(), 1u) << c.answer;
            EXPECT_EQ(window.questions[0].text, c.message);
        } else {
            EXPECT_TRUE(window.questions.empty()) << c.answer;
        }
    }
}

TEST_F(MainWndRouterTest, ProfileCommandsAskFirst)
{
    // Declining the delete question hands nothing to the page.
    window.userAnswer = 0;
    Notify("click", "device_sub_btn");
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0].text, "message_text_30");
    EXPECT_TRUE(page->events.empty());

    window.userAnswer = 1;
    // Accepted, the add command reaches the page under the button's name.
    Notify("click", "device_add_btn");
    ASSERT_EQ(page->events.size(), 1u);
    EXPECT_EQ(page->events[0].name, "device_add_btn");

    window.questions.clear();
    window.userAnswer = 0;
    // Declining the reset shows message_text_22 and adds nothing; the one event left is the
    // earlier add.
    Notify("click", "device_reset_btn");
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0].text, "message_text_22");
    EXPECT_EQ(page->events.size(), 1u);
}

TEST_F(MainWndRouterTest, LongMacroFileNamesAreRefused)
{
    // The long macro file name is refused with message_text_37 before anything is handed to the
    // page; short.mac goes through.
    window.chosenFile = home.filePath("fifteen_chars.mac");
    Notify("click", "macro_btn_import");
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0].text, "message_text_37");
    EXPECT_TRUE(page->events.empty());
    window.chosenFile = home.filePath("short.mac");
    Notify("click", "macro_btn_import");
    EXPECT_EQ(page->events.size(), 1u);
}

TEST_F(MainWndRouterTest, WorkToolGetsTheStatusBlock)
{
    // A second window of class WorkTool that keeps the data of any WM_COPYDATA block of
    // kWorkToolStatusKind.
    class StatusTool : public WindowImplBase {
    public:
        QByteArray block;
        std::uintptr_t kind = 0;

    protected:
        QString GetSkinFile() override { return QString(); }
        QString GetWindowClassName() const override { return "WorkTool"; }
        LRESULT HandleMessage(UINT message, WPARAM, LPARAM lParam, bool& handled) override
        {
            handled = message == WM_COPYDATA;
            // data is read only once handled shows the message is WM_COPYDATA.
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (handled && data->dwData == kWorkToolStatusKind) {
                kind = data->dwData;
                block = QByteArray(static_cast<const char*>(data->lpData), data->cbData);
            }
            return 0;
        }
    } tool;
    tool.Create(nullptr, "WorkTool");
    // With no server listening under WorkTool, the query is skipped.
    Send(UWM_WORKTOOL_QUERY_MSG);  // nobody listens yet: skipped
    CMessageServer server;
    // Once the server listens, the same query makes the status block reach the tool, equal to
    // WorkToolStatusBlock().
    ASSERT_TRUE(server.Listen("WorkTool"));
    Send(UWM_WORKTOOL_QUERY_MSG);
    EXPECT_TRUE(RunEventsUntil([&] { return !tool.block.isEmpty(); }));
    EXPECT_EQ(tool.block, WorkToolStatusBlock());
}

TEST_F(MainWndRouterTest, OtherProgramsMessagesWithAnyParametersAreHarmless)
{
    // Each message registered under these names must exist, and any parameters, with or without a
    // 3-byte data block, must leave the window open.
    const QStringList names = {kProductTitle,          kSetWndRelayMessageName, kLightClaimMessageName,
                               kLightStateMessageName, kWorkToolQueryMessageName, kAudioCtrlMessageName,
                               "WM_HOOK_KEY_SINGLEKEY_MSG", "WM_HOOK_KEY_MSMACRO_MSG", "Game_Kill"};
    // The last pair pushes both parameters to their extremes; the -1 in lParam becomes all ones
    // when cast for the data variant.
    const std::pair<WPARAM, LPARAM> parameters[] = {{0, 0}, {1, 2}, {1, -1}, {~WPARAM{0}, 0x7fffffff}};
    for (const QString& name : names) {
        const UINT message = FindRegisteredMessage(name);
        ASSERT_NE(message, 0u) << name.toStdString();
        for (const auto& [wParam, lParam] : parameters) {
            Send(message, wParam, lParam);
            SendWindowMessageData(window.GetHWND(), message, wParam, static_cast<std::uintptr_t>(lParam),
                                  QByteArray(3, '\xff'));
        }
    }
    // Copy-data blocks of unknown kinds and odd sizes fill no buffer; the sound buffer stays
    // empty.
    for (const auto& [kind, size] : std::initializer_list<std::pair<std::uintptr_t, int>>{
             {1, 0}, {1, 7}, {2, 1}, {~std::uintptr_t{0}, 5000}}) {
        SendCopyData(window.GetHWND(), 0, kind, QByteArray(size, '\x7f'));
    }
    Send(WM_COPYDATA, 0, 0);  // no data record at all
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.CopyDataBuffer(kSoundDataKind).isEmpty());
}

TEST_F(MainWndRouterTest, ActivityAndLightingOwnershipReachThePages)
{
    // WM_ACTIVATE's wParam sets the page's active flag, and a mouse hover sets it to 1.
    Send(WM_ACTIVATE, 1);
    EXPECT_EQ(page->GetWindowActive(), 1);
    Send(WM_ACTIVATE, 0);
    EXPECT_EQ(page->GetWindowActive(), 0);
    Send(WM_MOUSEHOVER);
    EXPECT_EQ(page->GetWindowActive(), 1);

    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        int lighting;  // the flag afterwards
    };
    // Only wParam 1 with lParam 0 or 1 changes the flag: after {1,1} it is 1, {0,0} and {1,5}
    // leave it at 1, {1,0} makes it 0, and {2,1} leaves it at 0.
    for (const Case& c : std::initializer_list<Case>{
             {1, 0, 0}, {1, 1, 1}, {0, 0, 1}, {1, 5, 1}, {1, 0, 0}, {2, 1, 0}}) {
        Send(UWM_LIGHT_STATE_MSG, c.wParam, c.lParam);
        EXPECT_EQ(window.GetLightingControl(), c.lighting) << c.wParam << "," << c.lParam;
        EXPECT_EQ(page->GetLightingControl(), c.lighting);
    }
}

TEST_F(MainWndRouterTest, DeviceDataCheckShowsAndHidesTheNotReadyLayout)
{
    // The not-ready layout follows each result: shown on a failed check, hidden on a good one.
    window.OnDeviceDataChecked(false);
    EXPECT_TRUE(ErrorLayoutShown());
    window.OnDeviceDataChecked(true);
    EXPECT_FALSE(ErrorLayoutShown());
}
