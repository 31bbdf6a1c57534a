// Once the UI loop has ended, sends return instead of waiting forever.
#include "test_waits.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

TEST(MessagesAfterLoopTest, WaitingAndLaterSendsReturnOnceTheLoopEnds)
{
    CountingHandler handler;
    CMessageEndpoint endpoint(handler, true);
    LRESULT waited = -1;
    LRESULT later = -1;
    // Closing the endpoint releases a send whatever the end of the loop does.
    Watchdog watchdog([&] { endpoint.Close(); });
    std::jthread waiting([&] { waited = SendWindowMessage(endpoint.Handle(), 3090, 0, 0); });
    ASSERT_TRUE(PollUntil([&] { return WaitingSends(endpoint.Handle()) == 1; }));
    // The loop ends without running the queued send.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    EndWindowMessages();  // what aboutToQuit does when the loop below ends
    waiting.join();
    EXPECT_EQ(waited, 0);
    QCoreApplication::exec();

    std::jthread([&] { later = SendWindowMessage(endpoint.Handle(), 3091, 0, 0); }).join();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(PostWindowMessage(endpoint.Handle(), 3091, 0, 0));
    EXPECT_EQ(handler.count, 0);
}
