// The capture on a shown window: which key and mouse events are handed over
// and held back, and when the capture lets go by itself.

#include "services/device_hook.h"

#include "features/macro_key_tables.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts the input that reaches it.
class InputCountingWindow : public QWidget {
public:
    int keys = 0;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void keyReleaseEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// X11 key codes (kernel code + 8).
constexpr uint32_t kX11A = 38;
constexpr uint32_t kX11CapsLock = 66;
constexpr uint32_t kX11NumLock = 77;
constexpr uint32_t kX11ScrollLock = 78;

// The window is shown before each test because Install refuses a hidden one. The two handlers
// count self-ended captures and record every input handed over.
class DeviceHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
        hook.SetReleasedHandler([this] { ++released; });
        hook.SetInputHandler([this](const CapturedInput& input) { taken.push_back(input); });
    }
    // True when the event went on to the window.
    bool Key(int qtKey, uint32_t x11Code, bool press = true, bool autoRepeat = false)
    {
        // Counting the window's keys before and after tells whether the hook let the event
        // through. The event goes to windowHandle(), the QWindow, as platform input does.
        const int before = window.keys;
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier, x11Code, 0, 0,
                        QString(), autoRepeat);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
        return window.keys > before;
    }
    void Click(Qt::MouseButton button)
    {
        // The same point is given in window and screen coordinates. The button is both the cause
        // and the held set, as in a real press.
        const QPointF local(5, 6);
        QMouseEvent event(QEvent::MouseButtonPress, local, window.mapToGlobal(local), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }

    InputCountingWindow window;
    std::vector<CapturedInput> taken;
    CDeviceHook hook;
    int released = 0;
};

// Every key is handed over once. A is held back, while Caps, Num and Scroll Lock also reach the
// window. A release of A is reported as a key-up with the install's mode and scan code 0x1E.
TEST_F(DeviceHookTest, KeysAreTakenAndHeldBackExceptTheLockKeysWhichGoOnToo)
{
    ASSERT_TRUE(hook.Install(kHookMacroAppend, &window));
    struct Case {
        const char* what;
        int qtKey;
        uint32_t x11Code;
        bool passes;
    };
    const Case cases[] = {
        {"A", Qt::Key_A, kX11A, false},
        {"Caps Lock", Qt::Key_CapsLock, kX11CapsLock, true},
        {"Num Lock", Qt::Key_NumLock, kX11NumLock, true},
        {"Scroll Lock", Qt::Key_ScrollLock, kX11ScrollLock, true},
    };
    for (const Case& c : cases) {
        taken.clear();
        const bool passed = Key(c.qtKey, c.x11Code);
        EXPECT_EQ(taken.size(), 1u) << c.what;  // a macro can hold it
        EXPECT_EQ(passed, c.passes) << c.what;
    }
    taken.clear();
    Key(Qt::Key_A, kX11A, false);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].mode, kHookMacroAppend);
    EXPECT_FALSE(taken[0].mouse);
    EXPECT_EQ(taken[0].message, kKeyUpMessage);
    EXPECT_EQ(taken[0].key.scanCode, 0x1Eu);
}

// Auto-repeat arrives as release/press pairs flagged autoRepeat. All six are held back and none is
// reported, leaving only the first press and the final release: two entries.
TEST_F(DeviceHookTest, AHeldKeyIsOnePressAndOneRelease)
{
    ASSERT_TRUE(hook.Install(kHookMacroAppend, &window));
    Key(Qt::Key_A, kX11A);
    for (int repeat = 0; repeat < 3; ++repeat) {  // as X11 repeats a held key
        EXPECT_FALSE(Key(Qt::Key_A, kX11A, false, true));
        EXPECT_FALSE(Key(Qt::Key_A, kX11A, true, true));
    }
    Key(Qt::Key_A, kX11A, false);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, kKeyDownMessage);
    EXPECT_EQ(taken[1].message, kKeyUpMessage);
}

// Single-key mode ignores the mouse. In replace mode the back button is handed over with its
// number in the high 16 bits of mouseData and its screen position. The window still got both
// clicks: 2.
TEST_F(DeviceHookTest, MouseButtonsAreTakenInTheMacroModesOnly)
{
    ASSERT_TRUE(hook.Install(kHookSingleKey, &window));
    Click(Qt::LeftButton);
    EXPECT_TRUE(taken.empty());

    ASSERT_TRUE(hook.Install(kHookMacroReplace, &window));
    Click(Qt::BackButton);
    EXPECT_EQ(window.clicks, 2);  // the window's own controls still get the clicks
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].mode, kHookMacroReplace);
    EXPECT_TRUE(taken[0].mouse);
    EXPECT_EQ(taken[0].button.mouseData >> 16, kFirstExtraButton);
    const QPoint screen = window.mapToGlobal(QPoint(5, 6));
    EXPECT_EQ(taken[0].button.x, screen.x());
    EXPECT_EQ(taken[0].button.y, screen.y());
}

// Each ending is run on a freshly installed capture. The released handler fires exactly once, and
// afterwards typing reaches the window with nothing taken.
TEST_F(DeviceHookTest, HidingOrDeactivatingTheWindowEndsTheCapture)
{
    const std::function<void()> endings[] = {
        [&] { window.hide(); },
        [&] {
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&window, &deactivate);
        },
    };
    for (const auto& end : endings) {
        window.show();
        released = 0;
        ASSERT_TRUE(hook.Install(kHookMacroAppend, &window));
        end();
        EXPECT_FALSE(hook.IsInstalled());
        EXPECT_EQ(released, 1);
        taken.clear();
        window.show();
        EXPECT_TRUE(Key(Qt::Key_A, kX11A));  // typing reaches the window again
        EXPECT_TRUE(taken.empty());
    }
}

// Install on a hidden window fails and leaves nothing installed. Uninstall by the caller is not
// reported to the released handler.
TEST_F(DeviceHookTest, NoCaptureOnAHiddenWindowAndUninstallLetsKeysThrough)
{
    window.hide();
    EXPECT_FALSE(hook.Install(kHookSingleKey, &window));
    EXPECT_FALSE(hook.IsInstalled());
    window.show();
    ASSERT_TRUE(hook.Install(kHookSingleKey, &window));
    EXPECT_FALSE(Key(Qt::Key_A, kX11A));
    hook.Uninstall();
    EXPECT_TRUE(Key(Qt::Key_A, kX11A));
    EXPECT_EQ(released, 0);  // only a capture that ends by itself says so
}

}  // namespace
