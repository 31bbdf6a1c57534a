/*
 * Runs the whole main window as the program starts it, with its real discovery worker, in a
 * temporary home. The fixture registers the instance message, creates the window and waits until
 * the discovery slot's worker runs. Tests use tray messages, button clicks and a broadcast
 * UWM_INSTANCE_MSG (a second start of the program), then check visibility, the program menu, the
 * workers and the log file. A last test prepares the toolkit with an empty skin folder and then
 * restores the real one.
 */
#include "app/main_wnd.h"

#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "qt_waits.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        setenv("KESTROVA_VHID_DIR", home.filePath("bus").toUtf8().constData(), 1);
        QDir(home.path()).mkdir(kLogFolderName);
        QDir(home.path()).mkdir("bus");
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(RegisterInstanceMessage());
        ASSERT_TRUE(window.Create(nullptr, kProductTitle));
        // Every test starts with discovery already running, which later tests expect to keep
        // running after a close.
        ASSERT_TRUE(RunEventsUntil([&] { return window.IsWorkerRunning(CMainWnd::kDiscoverySlot); }));
    }
    bool Shown() const { return window.isVisible() && !window.isMinimized(); }
    QString Log() const
    {
        QFile file(QString::fromStdString(LogFilePath()));
        // A log that cannot be opened reads as empty, so a missing file fails the check rather
        // than the fixture.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void Click(const char* name)
    {
        auto* button = window.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    QTemporaryDir home;
    CMainWnd window;
};

TEST_F(MainWndTest, FirstDiscoveryPassShowsTheWindowWithTheNoDeviceLayout)
{
    EXPECT_EQ(window.windowTitle(), kProductTitle);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(MainWindowHandle(), window.GetHWND());
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(); }));
    EXPECT_TRUE(window.IsNoDeviceShown());
    EXPECT_TRUE(Log().contains("Open>pNoDeviceLinkLyout    true"));
}

TEST_F(MainWndTest, CloseButtonAndWindowCloseKeepTheProgramRunning)
{
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(); }));
    // Both closes hide the window without ending the program, and the broadcast that follows
    // restores it, so the second close starts from a shown window.
    for (const auto& close : std::initializer_list<std::function<void()>>{
             [&] { Click("closebtn"); }, [&] { window.close(); }}) {
        close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(window.IsClosed());
        EXPECT_TRUE(window.IsWorkerRunning(CMainWnd::kDiscoverySlot));
        // Without a tray icon, the window is minimised instead of hidden.
        if (!CTrayIcon::IsAvailable()) {
            EXPECT_TRUE(window.isMinimized());  // still reachable from the task bar
        }
        // A second start of the program brings it back.
        BroadcastWindowMessage(UWM_INSTANCE_MSG, 0, 1);
        EXPECT_TRUE(RunEventsUntil([&] { return Shown(); }));
    }
}

TEST_F(MainWndTest, TrayMenuExitStopsTheWorkersAndClosesTheWindow)
{
    // A right-button release on the tray returns 0 and opens the program menu.
    ASSERT_TRUE(SendWindowMessage(window.GetHWND(), UIMSG_TRAYICON, 0, WM_RBUTTONUP) == 0);
    ASSERT_TRUE(RunEventsUntil([&] { return window.ProgramMenu() != nullptr; }));
    auto* exit = window.ProgramMenu()->findChild<QAction*>("exit");
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    // Exit stops the discovery worker, hides the window and clears MainWindowHandle to 0.
    EXPECT_TRUE(RunEventsUntil([&] { return window.IsClosed(); }));
    EXPECT_FALSE(window.IsWorkerRunning(CMainWnd::kDiscoverySlot));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(MainWindowHandle(), 0u);
}

TEST_F(MainWndTest, RightClickOnTheTitleBarOpensTheProgramMenu)
{
    // Without a tray icon this is the only way to the menu's "exit".
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(); }));
    auto* titleBar = window.findChild<QWidget*>("title_bar");
    ASSERT_NE(titleBar, nullptr);
    // The release lands 10 px inside the title bar, in both local and global coordinates.
    const QPointF inside(10, 10);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, titleBar->mapToGlobal(inside), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(titleBar, &release);
    EXPECT_TRUE(RunEventsUntil([&] { return window.IsProgramMenuOpen(); }));
}

TEST_F(MainWndTest, OtherMenuItemsDoNotEndTheProgram)
{
    ASSERT_TRUE(SendWindowMessage(window.GetHWND(), UIMSG_TRAYICON, 0, WM_RBUTTONUP) == 0);
    ASSERT_TRUE(RunEventsUntil([&] { return window.ProgramMenu() != nullptr; }));
    auto* about = window.ProgramMenu()->findChild<QAction*>("about_menu");
    ASSERT_NE(about, nullptr);
    bool aboutOpened = false;
    // The about window runs modally: close it once it is shown. The timer
    // goes with the window, so it cannot fire after the test.
    QTimer::singleShot(0, &window, [&] {
        for (QWidget* open : QApplication::topLevelWidgets()) {
            if (open->objectName() == "AboutWnd" && open->isVisible()) {
                aboutOpened = true;
                open->close();
            }
        }
    });
    about->trigger();
    EXPECT_TRUE(aboutOpened);
    EXPECT_FALSE(window.IsClosed());
}

TEST_F(MainWndTest, SecondStartRestoresAMinimisedWindowToItsFormerSize)
{
    ASSERT_TRUE(RunEventsUntil([&] { return Shown(); }));
    // The start-up fitting sizes the window once, a while after it was made:
    // on a loaded machine it came between the maximising and the check.
    ASSERT_TRUE(RunEventsFor(2 * static_cast<int>(CMainWnd::kStartupDelay.count())));
    window.showMaximized();
    window.showMinimized();
    // The second start restores the minimised window to maximised, not normal.
    BroadcastWindowMessage(UWM_INSTANCE_MSG, 0, 1);
    EXPECT_TRUE(RunEventsUntil([&] { return Shown(); }));
    EXPECT_TRUE(window.isMaximized());
}

TEST(MainWndWithoutSkinTest, WindowWithoutItsLayoutKeepsTheSystemFrame)
{
    QTemporaryDir emptySkin;
    // An empty skin folder has no layout, so Create fails.
    PrepareToolkit(emptySkin.path());
    CMainWnd window;
    EXPECT_FALSE(window.Create(nullptr, kProductTitle));
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);  // its frame and buttons stay usable
    // The real skin is prepared again so later tests in the process find their layout.
    PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName)));
}
