// The window's life: timers, modal runs, closing, DPI, skins, menus.
#include "ui_test_support.h"

#include "ui/dpi.h"
#include "ui/menu_wnd.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

// Fixture that waits for root's "windowinit" and then clears it, so timer tests see only their own
// notifications.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestSkin();
        ASSERT_TRUE(window.Create(nullptr, QStringLiteral("test")));
        ASSERT_TRUE(RunEventsUntil([this] { return !window.TypesFrom(QStringLiteral("root")).empty(); }));
        window.notifies.clear();  // "windowinit"
    }

    // wParams of the "timer" notifications, in arrival order.
    std::vector<WPARAM> TimerIds() const
    {
        std::vector<WPARAM> ids;
        for (const SeenNotify& seen : window.notifies)
            if (seen.type == QStringLiteral("timer"))
                ids.push_back(seen.wParam);
        return ids;
    }

    TestWindow window;
};

// The timer fires once with its id as wParam, from root; the extra run shows that no second expiry
// follows and that the timer has stopped.
TEST_F(WindowTest, TimerFiresOnceWithItsId)
{
    ASSERT_TRUE(window.SetTimer(1011, 1));
    EXPECT_TRUE(window.IsTimerRunning(1011));
    EXPECT_TRUE(RunEventsUntil([&] { return !TimerIds().empty(); }));
    ASSERT_TRUE(RunEventsFor(20));
    EXPECT_EQ(TimerIds(), std::vector<WPARAM>{1011});
    EXPECT_FALSE(window.IsTimerRunning(1011));
    EXPECT_EQ(window.notifies[0].sender, QStringLiteral("root"));
}

TEST_F(WindowTest, KilledTimerStaysSilentAndRestartedTimerFiresOnce)
{
    window.SetTimer(1032, 1);
    // Killing a live timer returns true, and killing it again returns false because it is gone.
    EXPECT_TRUE(window.KillTimer(1032));
    EXPECT_FALSE(window.KillTimer(1032));
    window.SetTimer(1055, 1, window.FindControl(QStringLiteral("closebtn")).Widget());
    // Setting the same id again replaces the pending timer, so one expiry arrives, and its sender
    // is root because this call names no control.
    window.SetTimer(1055, 5);  // restart: one expiry, the last control wins
    ASSERT_TRUE(RunEventsFor(40));
    EXPECT_EQ(TimerIds(), std::vector<WPARAM>{1055});
    EXPECT_EQ(window.notifies[0].sender, QStringLiteral("root"));
}

// The Notify override kills and re-arms the same timer from inside its own timer notification
// until fired reaches 3. The pointer is set before Create so that the first notification can use
// it.
TEST_F(WindowTest, HandlerMayRearmItsOwnTimer)
{
    int fired = 0;
    struct Rearming : TestWindow {
        int* fired;
        void Notify(TNotifyUI& msg) override
        {
            if (msg.sType == QStringLiteral("timer") && ++*fired < 3) {
                KillTimer(static_cast<UINT>(msg.wParam));
                SetTimer(static_cast<UINT>(msg.wParam), 1);
            }
        }
    } rearming;
    rearming.fired = &fired;
    rearming.Create(nullptr, QStringLiteral("rearm"));
    rearming.SetTimer(1033, 1);
    EXPECT_TRUE(RunEventsUntil([&] { return fired == 3; }));
}

TEST_F(WindowTest, ModalRunReturnsTheCloseCode)
{
    // The close is queued to run once the modal loop is spinning, and its code 42 becomes
    // ShowModal's result.
    QTimer::singleShot(0, &window, [this] { window.Close(42); });
    EXPECT_EQ(window.ShowModal(), 42);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.isVisible());
    // A closed window refuses another run and returns IDCANCEL at once.
    EXPECT_EQ(window.ShowModal(), IDCANCEL);  // a closed window does not run again
}

TEST_F(WindowTest, ModalRunOfADeletedWindowReturnsCancel)
{
    // The window is deleted from inside its own modal loop, which then ends with IDCANCEL.
    auto* doomed = new TestWindow;
    doomed->Create(nullptr, QStringLiteral("doomed"));
    QTimer::singleShot(0, [doomed] { delete doomed; });
    EXPECT_EQ(doomed->ShowModal(), IDCANCEL);
}

TEST_F(WindowTest, CloseButtonAsksTheWindowFirst)
{
    // Returning 1 for WM_CLOSE, with HandleMessage always marking the message handled, keeps the
    // window open.
    window.onMessage = [](UINT message, WPARAM, LPARAM) { return message == WM_CLOSE ? 1 : 0; };
    window.show();
    window.close();  // the window manager's close button
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages[0].message, WM_CLOSE);
    EXPECT_FALSE(window.IsClosed());  // handled: the window decides (hide to tray, say)
}

// The second Close is ignored: only one WM_DESTROY arrives, the pending timer never fires, and
// SetTimer fails afterwards.
TEST_F(WindowTest, CloseSendsDestroyOnceAndStopsTimers)
{
    window.SetTimer(1011, 1);
    window.Close(7);
    window.Close(8);
    ASSERT_TRUE(RunEventsFor(20));
    std::vector<UINT> seen;
    for (const SeenMessage& message : window.messages)
        seen.push_back(message.message);
    EXPECT_EQ(seen, std::vector<UINT>{WM_DESTROY});
    EXPECT_TRUE(TimerIds().empty());
    EXPECT_FALSE(window.SetTimer(1011, 1));
}

TEST(DpiTest, OnlyAllowedValuesPass)
{
    struct Case {
        int dpi;
        int expected;
    };
    // Only 48 to 192 in steps of 24 pass; 110, 0, -96 and 200 fall back to 96.
    for (const Case c : {Case{48, 48}, Case{72, 72}, Case{96, 96}, Case{120, 120}, Case{144, 144},
                         Case{168, 168}, Case{192, 192}, Case{110, 96}, Case{0, 96}, Case{-96, 96},
                         Case{200, 96}}) {
        EXPECT_EQ(ValidDpi(c.dpi), c.expected) << c.dpi;
    }
    // Scaling works from 96: 100 × 144 / 96 = 150. An invalid 110 counts as 96, so 100 stays 100.
    EXPECT_EQ(ScaleForDpi(100, 144), 150);
    EXPECT_EQ(ScaleForDpi(100, 110), 100);
}

TEST_F(WindowTest, DpiScalesTheLayoutSize)
{
    window.SetDPI(144);
    EXPECT_EQ(window.GetDPI(), 144);
    // At 144 the 400 x 300 layout becomes 600 x 450, a factor of 1.5; the invalid 110 returns it
    // to 96 and 400 x 300.
    EXPECT_EQ(window.size(), QSize(600, 450));
    window.SetDPI(110);
    EXPECT_EQ(window.GetDPI(), 96);
    EXPECT_EQ(window.size(), QSize(400, 300));
    // SetAllDPI also changes a window that already exists.
    WindowImplBase::SetAllDPI(72);
    EXPECT_EQ(window.GetDPI(), 72);
}

TEST_F(WindowTest, StyleSheetFileIsApplied)
{
    ASSERT_TRUE(window.ApplyStyleSheet(QStringLiteral("test_style.qss")));
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("closebtn")));
    // A missing file returns false and leaves the sheet applied before in place.
    EXPECT_FALSE(window.ApplyStyleSheet(QStringLiteral("missing.qss")));
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("closebtn")));  // kept
}

TEST_F(WindowTest, MenuChoiceReachesTheCallbackWhileTheOwnerLives)
{
    QString chosen;
    QString userData;
    const auto choose = [&](const MenuCmd& command) {
        // The callback receives the chosen action's name and user data, here "exit" and "bye" from
        // the menu layout.
        chosen = command.szName;
        userData = command.szUserData;
    };
    CMenuWnd menu;
    ASSERT_TRUE(menu.Init(&window, QStringLiteral("XML_TEST_MENU"), QPoint(10, 10), choose));
    ASSERT_NE(menu.Menu(), nullptr);
    auto* exit = menu.Menu()->findChild<QAction*>(QStringLiteral("exit"));
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_EQ(chosen, QStringLiteral("exit"));
    EXPECT_EQ(userData, QStringLiteral("bye"));

    auto owner = std::make_unique<TestWindow>();
    ASSERT_TRUE(owner->Create(nullptr, QStringLiteral("owner")));
    chosen.clear();
    ASSERT_TRUE(menu.Init(owner.get(), QStringLiteral("XML_TEST_MENU"), QPoint(10, 10), choose));
    QPointer<QAction> later = menu.Menu()->findChild<QAction*>(QStringLiteral("exit"));
    // Once the owner is gone, either the action is deleted, so the QPointer is null, or triggering
    // it must not reach the callback.
    owner.reset();
    if (later)
        later->trigger();
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(WindowTest, MenuFromAMissingOrWrongLayoutIsRefused)
{
    CMenuWnd menu;
    // Both a missing layout and a layout that is not a menu are refused, and the menu stays
    // closed.
    EXPECT_FALSE(menu.Init(&window, QStringLiteral("XML_NOT_THERE"), QPoint(), [](const MenuCmd&) {}));
    EXPECT_FALSE(menu.Init(&window, QStringLiteral("XML_TEST_MAIN"), QPoint(), [](const MenuCmd&) {}));
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(WindowTest, TrayActionsReachTheOwnerAsMouseMessages)
{
    constexpr UINT kTrayMessage = WM_USER + 1;
    CTrayIcon tray;
    ASSERT_TRUE(tray.CreateTrayIcon(&window, QIcon(), QStringLiteral("tip"), kTrayMessage, 3));
    auto* icon = window.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        LPARAM mouse;
    };
    // Each activation reason reaches the owner as kTrayMessage, with wParam 3 as the id given to
    // CreateTrayIcon and the matching mouse message as lParam.
    for (const Case c : {Case{QSystemTrayIcon::Trigger, WM_LBUTTONUP}, Case{QSystemTrayIcon::Context, WM_RBUTTONUP},
                         Case{QSystemTrayIcon::DoubleClick, WM_LBUTTONDBLCLK}}) {
        window.messages.clear();
        emit icon->activated(c.reason);
        ASSERT_EQ(window.messages.size(), 1u) << c.reason;
        EXPECT_EQ(window.messages[0].message, kTrayMessage);
        EXPECT_EQ(window.messages[0].wParam, 3u);
        EXPECT_EQ(window.messages[0].lParam, c.mouse);
    }
    // Deleting the tray icon removes the QSystemTrayIcon child from the window.
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsCreated());
    EXPECT_EQ(window.findChild<QSystemTrayIcon*>(), nullptr);
}
