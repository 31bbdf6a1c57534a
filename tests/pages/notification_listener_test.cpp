/*
 * Tests a listener that opens a simulated HID interface and passes each code it receives to a
 * callback, the function that takes a code out of a report, and a page worker's job queue. The
 * fixture makes a temporary folder, points KESTROVA_VHID_DIR at it, and starts the simulator there
 * with the mouse cable plugged. The listener is then opened on the mouse's interface path.
 * Teardown closes the listener before stopping the simulator, then removes the folder.
 */
#include "devices/page/notification_listener.h"
#include "devices/page/page_worker.h"
#include "test_waits.h"
#include "tools/devsim/simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Only the last segment names the simulated device, so the failing-open test keeps the rest of
// this path and changes only that segment.
constexpr const char* kMouseNotify = "vhid:hid#vid_320f&pid_22a9&mi_00&col03#sim-mouse-1";

class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/listener-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // Set before the simulator and listener exist, with overwrite 1, so both use this test's
        // folder and not one left by an earlier run.
        setenv("KESTROVA_VHID_DIR", directory.c_str(), 1);
        sim = std::make_unique<devsim::CDeviceSimulator>(directory);
        ASSERT_TRUE(sim->Start());
        ASSERT_TRUE(sim->Plug(devsim::Port::MouseCable));
    }
    void TearDown() override
    {
        listener.Close();
        sim->Stop();
        std::filesystem::remove_all(directory);
    }

    std::string directory;
    std::unique_ptr<devsim::CDeviceSimulator> sim;
    // Atomic because the callback stores into it while the test polls it in PollUntil.
    std::atomic<int> lastCode{0};
    // Declared after lastCode, so the callback's target exists first; members are destroyed in
    // reverse order, so the listener goes before lastCode.
    CNotificationListener listener{[this](uint16_t code) { lastCode = code; }};
};

}  // namespace

TEST_F(ListenerTest, HandsOnCodesUntilClosed)
{
    ASSERT_TRUE(listener.Open(kMouseNotify));
    EXPECT_TRUE(listener.IsListening());
    // The simulator sends code 0x0401 from the mouse; the wait below passes once the callback has
    // stored exactly that code.
    ASSERT_TRUE(sim->Notify(devsim::Device::Mouse, 0x0401));
    EXPECT_TRUE(PollUntil([&] { return lastCode == 0x0401; }));
    // A listener waiting in a read ends when asked, without being killed.
    listener.Close();
    EXPECT_FALSE(listener.IsListening());
    EXPECT_FALSE(listener.IsOpen());
}

TEST_F(ListenerTest, EndsByItselfWhenTheDeviceLeaves)
{
    ASSERT_TRUE(listener.Open(kMouseNotify));
    sim->Unplug(devsim::Port::MouseCable);
    EXPECT_TRUE(PollUntil([&] { return !listener.IsListening(); }));
}

TEST_F(ListenerTest, NothingListensOnAnInterfaceThatFailedToOpen)
{
    EXPECT_FALSE(listener.Open("vhid:hid#vid_320f&pid_22a9&mi_00&col03#no-such-device"));
    EXPECT_FALSE(listener.IsListening());
    EXPECT_FALSE(listener.IsOpen());
}

TEST(NotificationCode, ShortReportsGiveNoCode)
{
    const uint8_t report[] = {3, 0x01, 0x04};
    // Worked example: with length 3, bytes 1 and 2 read low byte first, so 0x01, 0x04 give 0x0401;
    // with length 2 the second byte is missing and the result is 0.
    EXPECT_EQ(NotificationCode(report, 3), 0x0401);
    EXPECT_EQ(NotificationCode(report, 2), 0);
}

TEST(PageWorker, RunsJobsInOrderAndDropsTheRestWhenStopped)
{
    CPageWorker worker;
    std::vector<int> order;
    std::atomic<bool> release{false};
    // The first job spins until release is set, so the second job is posted while the first is
    // still running. The order 1, 2 then shows that jobs run one after another in posting order.
    worker.Post([&] {
        while (!release)
            std::this_thread::yield();
        order.push_back(1);
    });
    worker.Post([&] { order.push_back(2); });
    release = true;
    ASSERT_TRUE(PollUntil([&] { return worker.IsIdle(); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    worker.Stop();
    // After Stop, Post reports false and the job never runs, so order keeps its two entries.
    EXPECT_FALSE(worker.Post([&] { order.push_back(3); }));
    EXPECT_EQ(order.size(), 2u);
}
