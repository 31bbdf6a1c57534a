// Messages between threads and windows: post, send, registered names,
// bytes, and sends that must not hang when the window goes.
#include "test_waits.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Two distinct message numbers, so the handler can tell the tests' messages apart.
constexpr UINT kDeviceArrived = 3090;
constexpr UINT kDeviceLeft = 3091;

}  // namespace

// Fixture with a window whose HandleMessage records every message, marks it handled, and returns
// onMessage's result, or 0 when onMessage is unset.
class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestSkin();
        window.Create(nullptr, QStringLiteral("messages"));
    }

    TestWindow window;
};

// Registering gives a number within the registered range; distinct names get distinct numbers, and
// registering a name again returns the same number. FindRegisteredMessage only looks a name up,
// giving 0 for a name never registered, and a null name registers as 0.
TEST(RegisteredMessageTest, SameNameSameNumberInTheRegisteredRange)
{
    const UINT instance = RegisterWindowMessage(QStringLiteral("Kestrova Z418-WL 3 Mode GAMING MOUSE"));
    const UINT claim = RegisterWindowMessage(QStringLiteral("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}"));
    EXPECT_GE(instance, kFirstRegisteredMessage);
    EXPECT_LE(instance, kLastRegisteredMessage);
    EXPECT_NE(instance, claim);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("Kestrova Z418-WL 3 Mode GAMING MOUSE")), instance);
    EXPECT_EQ(FindRegisteredMessage(QStringLiteral("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}")), claim);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    EXPECT_EQ(FindRegisteredMessage(QStringLiteral("never registered")), 0u);
}

// Names compare case-insensitively for both registering and finding.
TEST(RegisteredMessageTest, NamesMatchWithoutCaseAsOtherProgramsMayWriteThem)
{
    const UINT relay = RegisterWindowMessage(QStringLiteral("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"));
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("{4695579f-999a-41D4-9faf-effce93ebf15}")), relay);
    EXPECT_EQ(FindRegisteredMessage(QStringLiteral("{4695579F-999A-41D4-9FAF-EFFCE93EBF15}")), relay);
}

TEST_F(WindowMessagesTest, SendFromWorkerRunsOnTheUiThreadAndReturnsAfterIt)
{
    std::atomic<bool> handled{false};
    window.onMessage = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message != kDeviceArrived)
            return 0;
        handled = true;
        return static_cast<LRESULT>(wParam) + 100;
    };
    std::atomic<bool> handledBeforeReturn{false};
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = SendWindowMessage(window.GetHWND(), kDeviceArrived, 5, 0);
        handledBeforeReturn = handled.load();
        done = true;
    });
    // Without events running on this thread, the worker's send would never be handled and done
    // would stay false.
    EXPECT_TRUE(RunEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 105);
    EXPECT_TRUE(handledBeforeReturn.load());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_TRUE(window.messages[0].onWindowThread);
}

TEST_F(WindowMessagesTest, SendOnTheWindowThreadIsADirectCall)
{
    window.onMessage = [](UINT, WPARAM, LPARAM) -> LRESULT { return 9; };
    EXPECT_EQ(SendWindowMessage(window.GetHWND(), kDeviceLeft, 1, 2), 9);
    ASSERT_EQ(window.messages.size(), 1u);
}

TEST_F(WindowMessagesTest, PostsAreQueuedInOrder)
{
    ASSERT_TRUE(PostWindowMessage(window.GetHWND(), kDeviceArrived, 1, 0));
    ASSERT_TRUE(PostWindowMessage(window.GetHWND(), kDeviceLeft, 2, 0));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(RunEventsUntil([&] { return window.messages.size() == 2; }));
    EXPECT_EQ(window.messages[0].message, kDeviceArrived);
    EXPECT_EQ(window.messages[1].wParam, 2u);
}

TEST_F(WindowMessagesTest, BytesTravelWithTheMessage)
{
    const QByteArray sound(1024, '\x7f');
    // -1 marks "not returned yet", which holds only while the send itself never returns -1.
    std::atomic<LRESULT> result{-1};
    // The 1024 bytes, with 77 as wParam, go through WM_COPYDATA, whose bytes HandleMessage copies
    // out of the COPYDATASTRUCT.
    std::thread worker([&] { result = SendCopyData(window.GetHWND(), 77, 2, sound); });
    EXPECT_TRUE(RunEventsUntil([&] { return result.load() != -1; }));
    worker.join();
    // The posted variant carries its own copy of "ab", which arrives as the second message.
    ASSERT_TRUE(PostWindowMessageData(window.GetHWND(), WM_COPYDATA, 0, 1, QByteArray("ab")));
    EXPECT_TRUE(RunEventsUntil([&] { return window.messages.size() == 2; }));
    EXPECT_EQ(window.messages[0].message, WM_COPYDATA);
    EXPECT_EQ(window.messages[0].wParam, 77u);
    EXPECT_EQ(window.messages[0].bytes, sound);
    EXPECT_EQ(window.messages[1].bytes, QByteArray("ab"));
}

TEST_F(WindowMessagesTest, WaitingSendReturnsWhenTheWindowCloses)
{
    LRESULT result = -1;
    // Ending the messages releases the send whatever closing does.
    Watchdog watchdog([] { EndWindowMessages(); });
    // The sender thread blocks in its send, since no events run on this thread until Close.
    std::jthread sender([&] { result = SendWindowMessage(window.GetHWND(), kDeviceLeft, 0, 0); });
    // Close must happen only once the send is really pending, or it would test nothing.
    ASSERT_TRUE(PollUntil([&] { return WaitingSends(window.GetHWND()) == 1; }));
    window.Close();
    sender.join();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(result, 0);
    // Posted events are flushed, so a kDeviceLeft delivered late would still show up in the
    // record.
    QCoreApplication::sendPostedEvents();
    for (const SeenMessage& message : window.messages)
        EXPECT_NE(message.message, kDeviceLeft);  // released, never run
}

TEST_F(WindowMessagesTest, DestroyHandlerCanJoinAWorkerThatKeepsSending)
{
    // The worker sends in a loop until stop, and each send blocks until the UI thread handles it.
    std::atomic<bool> stop{false};
    std::atomic<int> sends{0};
    std::thread worker([&] {
        while (!stop) {
            SendWindowMessage(window.GetHWND(), kDeviceArrived, 0, 0);
            ++sends;
        }
    });
    window.onMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_DESTROY) {
            stop = true;
            worker.join();  // as the main window joins its workers
        }
        return 0;
    };
    // After three completed sends the worker is certainly inside its loop when Close runs.
    EXPECT_TRUE(RunEventsUntil([&] { return sends.load() >= 3; }));
    window.Close();  // would hang if the worker's send were still waiting
    // Not joinable shows that the WM_DESTROY handler did join the worker.
    EXPECT_FALSE(worker.joinable());
}

TEST(WindowMessagesGoneTest, GoneWindowRefusesMessages)
{
    WindowHandle handle = 0;
    {
        TestWindow window;
        handle = window.GetHWND();
        EXPECT_TRUE(IsWindowHandle(handle));
    }
    EXPECT_FALSE(IsWindowHandle(handle));
    EXPECT_FALSE(PostWindowMessage(handle, kDeviceArrived, 0, 0));
    EXPECT_EQ(SendWindowMessage(handle, kDeviceArrived, 0, 0), 0);
    EXPECT_EQ(SendWindowMessage(0, kDeviceArrived, 0, 0), 0);
}

TEST(WindowMessagesGoneTest, PostedMessagesOfADeletedWindowAreDropped)
{
    auto* window = new TestWindow;
    ASSERT_TRUE(PostWindowMessage(window->GetHWND(), kDeviceArrived, 0, 0));
    delete window;
    // The same with a handler that outlives its endpoint, where a delivery would show.
    CountingHandler handler;
    auto endpoint = std::make_unique<CMessageEndpoint>(handler, false);
    const WindowHandle handle = endpoint->Handle();
    ASSERT_TRUE(PostWindowMessage(handle, kDeviceArrived, 0, 0));
    endpoint.reset();
    // Flushing posted events shows the count stays 0 after the endpoint is gone; a later post to
    // the stale handle fails outright.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handler.count, 0);
    EXPECT_FALSE(PostWindowMessage(handle, kDeviceArrived, 0, 0));
}

TEST(BroadcastTest, ReachesTopLevelWindowsOnly)
{
    CountingHandler topHandler;
    CountingHandler childHandler;
    CMessageEndpoint top(topHandler, true);
    CMessageEndpoint child(childHandler, false);
    TestWindow window;
    EXPECT_EQ(BroadcastWindowMessage(0xC100, 1, 1), 2);
    EXPECT_TRUE(RunEventsUntil([&] { return topHandler.count == 1 && window.messages.size() == 1; }));
    EXPECT_EQ(childHandler.count, 0);
    EXPECT_EQ(SendWindowMessage(child.Handle(), 0xC100, 0, 0), 1);  // still reachable directly
}
