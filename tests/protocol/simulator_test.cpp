// Discovery, the command channel and kestrova-ctl against the device
// simulator, as the program meets real devices.

#include "protocol/recording_sink.h"
#include "protocol/run_ctl.h"
#include "protocol/simulated_mouse.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"
#include "transport/command_channel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <numeric>
#include <thread>

namespace {

using devsim::Device;
using devsim::MemoryArea;
using devsim::Port;

// Each test gets a simulator on its own temporary bus, plus discovery and a command channel. bus_
// is declared first because sim_ is built from its directory. SetUp fails the test if the
// simulator does not start.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim_.Start()); }

    std::vector<Event> Pass()
    {
        discovery_.RunPass();
        return sink_.Take();
    }

    // Drops the events recorded while opening, so a later Pass shows only its own.
    void OpenMouse(bool receiver)
    {
        OpenSimulatedMouse(sim_, discovery_, slots_, channel_, receiver);
        sink_.Take();
    }

    // Reads the simulated mouse's memory directly. An empty result makes the comparison fail
    // rather than match.
    std::vector<uint8_t> Area(MemoryArea area, size_t offset, size_t length) const
    {
        return sim_.ReadArea(Device::Mouse, area, offset, length).value_or(std::vector<uint8_t>{});
    }

    TempBus bus_;
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
    CCommandChannel channel_;
};

TEST_F(SimulatorTest, MouseCableAndReceiverClaimOnlyTheirControlAndNotificationSlots)
{
    ASSERT_TRUE(sim_.Plug(Port::MouseCable));
    // The cable's interfaces take rows 4 and 5, and 'F' comes with this first pass only.
    EXPECT_EQ(Sorted(Pass()), (std::vector<Event>{{'A', 4}, {'A', 5}, {'F', -1}}));
    ASSERT_TRUE(sim_.Plug(Port::MouseReceiver));
    EXPECT_EQ(Sorted(Pass()), (std::vector<Event>{{'A', 6}, {'A', 7}}));
    // Only slots 4 to 7 are held, so the mouse's other interfaces claim nothing.
    for (int slot = 0; slot < static_cast<int>(slots_.Count()); ++slot)
        EXPECT_EQ(slots_.Slot(slot).connected, slot >= 4 && slot <= 7 ? 1 : 0) << "slot " << slot;
    EXPECT_TRUE(slots_.IsPartnerConnected(4));

    sim_.Unplug(Port::MouseCable);
    // Unsorted comparison: the releases must come in slot order.
    EXPECT_EQ(Pass(), (std::vector<Event>{{'R', 4}, {'R', 5}}));
}

TEST_F(SimulatorTest, KeyboardClaimsItsFirstSlotsThenItsSecond)
{
    ASSERT_TRUE(sim_.Plug(Port::Keyboard));
    EXPECT_EQ(Sorted(Pass()), (std::vector<Event>{{'A', 0}, {'A', 1}, {'F', -1}}));
    // The second pass takes the second-kind slots 2 and 3.
    EXPECT_EQ(Sorted(Pass()), (std::vector<Event>{{'A', 2}, {'A', 3}}));
    sim_.Unplug(Port::Keyboard);
    EXPECT_EQ(Pass(), (std::vector<Event>{{'R', 0}, {'R', 1}, {'R', 2}, {'R', 3}}));
}

TEST_F(SimulatorTest, PageReadsMatchTheDevicesMemoryOnBothConnections)
{
    for (const bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        OpenMouse(receiver);
        ASSERT_TRUE(channel_.CheckLink());
        ASSERT_EQ(channel_.BeginConfig(), kResultSuccess);
        uint8_t info[kInfoBlockSize] = {};
        ASSERT_EQ(channel_.ReadInfoBlock(info), kResultSuccess);
        EXPECT_EQ(std::vector<uint8_t>(info, info + kInfoBlockSize), Area(MemoryArea::Info, 0, kInfoBlockSize));
        // The block size is set from byte 5 of the info block times three, and the key-table read
        // fills that many bytes.
        ASSERT_TRUE(channel_.SetBlockSize(static_cast<uint16_t>(info[5] * 3)));
        std::vector<uint8_t> keys(channel_.BlockSize());
        ASSERT_EQ(channel_.ReadKeyTable(keys.data()), kResultSuccess);
        EXPECT_EQ(keys, Area(MemoryArea::KeyTable, 0, keys.size()));
        std::vector<uint8_t> settings(87);
        // The arguments are buffer, length and offset: 87 bytes from offset 128, compared with the
        // same range of the settings area.
        ASSERT_EQ(channel_.ReadMemory(settings.data(), 87, 128), kResultSuccess);
        EXPECT_EQ(settings, Area(MemoryArea::Settings, 128, 87));
        ASSERT_EQ(channel_.EndConfig(), kResultSuccess);
    }
}

// Two programs at one device: each channel has a handle of its own, and the
// device answers every handle. One polls what kestrova-ctl's "settings"
// reads while the other changes a block, as the page does.
TEST_F(SimulatorTest, TwoHandlesAtOneDeviceNeverTakeEachOthersReplies)
{
    constexpr int kRounds = 12;
    for (const bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        OpenMouse(receiver);
        CCommandChannel other;
        // The second channel opens the same slot's path with a handle of its own, in the same
        // connection mode as channel_.
        CHidDevice& control = receiver ? other.ReceiverInterface() : other.CableInterface();
        ASSERT_TRUE(control.Open(slots_.Slot(receiver ? 6 : 4).path.c_str(), true, true, true, false));
        other.SetConnectionMode(receiver ? kReceiverMode : kCableMode);
        other.SetOpen(true);
        // A snapshot of settings bytes 0 to 86. The writer only touches bytes 128 to 214, so every
        // poll must see these unchanged.
        const std::vector<uint8_t> polled = Area(MemoryArea::Settings, 0, 87);

        auto writer = std::async(std::launch::async, [this] {
            std::vector<uint8_t> block(87);
            for (int round = 0; round < kRounds; ++round) {
                // Round r fills the block with r, r + 1 and so on, so the last round's contents
                // are known.
                std::iota(block.begin(), block.end(), static_cast<uint8_t>(round));
                if (!channel_.CheckLink() || channel_.WriteMemory(block.data(), 87, 128) != kResultSuccess)
                    return round;
            }
            return kRounds;
        });
        int failedPolls = 0;
        for (int round = 0; round < kRounds; ++round) {
            uint8_t profile = 0xEE;
            std::vector<uint8_t> block(87);
            const bool read = other.CheckLink() && other.ReadMemory(&profile, 1, 0) == kResultSuccess &&
                              other.ReadMemory(block.data(), 87, 0) == kResultSuccess;
            // A poll fails if either read fails or either result differs from the snapshot; the
            // profile byte is settings byte 0.
            failedPolls += read && profile == polled[0] && block == polled ? 0 : 1;
        }
        EXPECT_EQ(failedPolls, 0);
        EXPECT_EQ(writer.get(), kRounds) << "the writer's rounds done before one failed";
        std::vector<uint8_t> last(87);
        // The last round is kRounds - 1, that is 11, so offset 128 onward should hold 11, 12, 13
        // and so on.
        std::iota(last.begin(), last.end(), static_cast<uint8_t>(kRounds - 1));
        EXPECT_EQ(Area(MemoryArea::Settings, 128, 87), last);
    }
}

// Two threads at one channel, as the main thread and a page worker: the
// frames of their chunked commands take turns, and each thread gets the
// replies to its own frames.
TEST_F(SimulatorTest, TwoThreadsAtOneChannelEachGetTheirOwnReplies)
{
    constexpr int kRounds = 12;
    constexpr uint16_t kLength = 150;  // three frames on the cable, seven through the receiver
    for (const bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        OpenMouse(receiver);
        // Bytes 0 to 149 are only read while the writer uses 512 to 661, so every read must match
        // this snapshot.
        const std::vector<uint8_t> unchanged = Area(MemoryArea::Settings, 0, kLength);
        int written = 0;
        int readsRight = 0;
        {
            // The jthread joins when this block ends, so written is read only after the writer has
            // finished.
            std::jthread writer([&] {
                std::vector<uint8_t> block(kLength);
                for (int round = 0; round < kRounds; ++round) {
                    std::iota(block.begin(), block.end(), static_cast<uint8_t>(round));
                    if (channel_.WriteMemory(block.data(), kLength, 512) != kResultSuccess)
                        return;
                    ++written;
                }
            });
            std::vector<uint8_t> block(kLength);
            for (int round = 0; round < kRounds; ++round)
                readsRight += channel_.ReadMemory(block.data(), kLength, 0) == kResultSuccess && block == unchanged;
        }
        EXPECT_EQ(readsRight, kRounds);
        EXPECT_EQ(written, kRounds);
        std::vector<uint8_t> last(kLength);
        std::iota(last.begin(), last.end(), static_cast<uint8_t>(kRounds - 1));
        EXPECT_EQ(Area(MemoryArea::Settings, 512, kLength), last);
    }
}

TEST_F(SimulatorTest, WidePayloadsArriveWholeThroughTheReceiver)
{
    OpenMouse(true);
    std::vector<uint8_t> info = Area(MemoryArea::Info, 0, kInfoBlockSize);
    std::iota(info.begin() + 16, info.end(), 0x40);  // reaches frame byte 32 if sent in one frame
    // Both writes must land whole through the receiver; each is checked byte for byte in the
    // device's memory.
    ASSERT_EQ(channel_.WriteInfoBlock(info.data()), kResultSuccess);
    EXPECT_EQ(Area(MemoryArea::Info, 0, kInfoBlockSize), info);
    std::vector<uint8_t> recoil(120);
    std::iota(recoil.begin(), recoil.end(), 1);
    ASSERT_EQ(channel_.WriteRecoilData(recoil.data(), 120), kResultSuccess);
    EXPECT_EQ(Area(MemoryArea::Recoil, 0, 120), recoil);
}

TEST_F(SimulatorTest, RefusedSecondChunkKeepsTheFirstAndNeverSendsTheThird)
{
    OpenMouse(false);
    const std::vector<uint8_t> before = Area(MemoryArea::Settings, 0, 150);
    // Refuses the second write-memory command the mouse receives.
    sim_.FailNth(Device::Mouse, kCmdWriteMemory, 2, kStatusRefused);
    std::vector<uint8_t> data(150, 0xA5);
    EXPECT_EQ(channel_.WriteMemory(data.data(), 150, 0), kResultStatusRefused);
    const std::vector<uint8_t> after = Area(MemoryArea::Settings, 0, 150);
    // On the cable, 150 bytes split into chunks of 56, 56 and 38. The first chunk stays written,
    // and bytes 112 to 149 keep their old values, so the third chunk was never sent.
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 56), std::vector<uint8_t>(56, 0xA5));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 112, after.end()),
              std::vector<uint8_t>(before.begin() + 112, before.end()));
}

TEST_F(SimulatorTest, GarbledCommandByteIsRetriedOnce)
{
    OpenMouse(false);
    // The mouse answers the next command with a wrong command byte once, and the read must still
    // return the block.
    sim_.WrongCommandOnce(Device::Mouse);
    uint8_t info[kInfoBlockSize] = {};
    EXPECT_EQ(channel_.ReadInfoBlock(info), kResultSuccess);
    EXPECT_EQ(info[0], 0xAA);
}

// A doubled reply to one chunk must not be taken for the next chunk's reply,
// which carries the same command byte.
TEST_F(SimulatorTest, DoubledReplyLeavesLaterReadsInStep)
{
    for (const bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        OpenMouse(receiver);
        // The mouse answers the next request twice. The extra reply must not be taken for a later
        // chunk's reply or the info read's.
        sim_.AnswerTwiceOnce(Device::Mouse);
        std::vector<uint8_t> settings(87);
        ASSERT_EQ(channel_.ReadMemory(settings.data(), 87, 128), kResultSuccess);
        EXPECT_EQ(settings, Area(MemoryArea::Settings, 128, 87));
        uint8_t info[kInfoBlockSize] = {};
        ASSERT_EQ(channel_.ReadInfoBlock(info), kResultSuccess);
        EXPECT_EQ(std::vector<uint8_t>(info, info + kInfoBlockSize), Area(MemoryArea::Info, 0, kInfoBlockSize));
    }
}

TEST_F(SimulatorTest, UnlinkedReceiverReportsNotLinked)
{
    OpenMouse(true);
    // With the receiver unlinked, the link check fails and commands report kResultNotLinked rather
    // than a missing reply.
    sim_.SetLinked(false);
    EXPECT_FALSE(channel_.CheckLink());
    uint8_t info[kInfoBlockSize] = {};
    EXPECT_EQ(channel_.ReadInfoBlock(info), kResultNotLinked);
}

TEST_F(SimulatorTest, SilentDeviceGivesNoReplyAfterTheTimeOut)
{
    OpenMouse(false);
    // Every request is dropped, so BeginConfig waits out the reply time-out; the channel must not
    // stay busy afterwards.
    sim_.DropRequests(Device::Mouse, devsim::CFaultInjector::kForever);
    EXPECT_EQ(channel_.BeginConfig(), kResultNoReply);
    EXPECT_FALSE(channel_.IsBusy());
}

TEST_F(SimulatorTest, NotificationFloodDoesNotDisturbCommands)
{
    OpenMouse(false);
    // 500 notifications arrive from another thread while the key-table read runs, and the read
    // must still return the right bytes.
    std::future<void> flood = std::async(std::launch::async, [this] {
        for (int i = 0; i < 500; ++i)
            sim_.Notify(Device::Mouse, 0x0401);
    });
    std::vector<uint8_t> keys(channel_.BlockSize());
    EXPECT_EQ(channel_.ReadKeyTable(keys.data()), kResultSuccess);
    flood.get();
    EXPECT_EQ(keys, Area(MemoryArea::KeyTable, 0, keys.size()));
}

TEST_F(SimulatorTest, PulledMidExchangeFailsAndDiscoveryReleasesTheSlots)
{
    OpenMouse(false);
    // The latency keeps the read in flight when the cable is pulled. Either failure result is
    // accepted, since the unplug can land during the write or during the wait for a reply.
    sim_.SetLatency(Device::Mouse, 200);
    std::future<int> read = std::async(std::launch::async, [this] {
        std::vector<uint8_t> keys(channel_.BlockSize());
        return channel_.ReadKeyTable(keys.data());
    });
    sim_.Unplug(Port::MouseCable);
    const int result = read.get();
    EXPECT_TRUE(result == kResultWriteFailed || result == kResultNoReply) << result;
    // Discovery then releases both of the cable's slots.
    EXPECT_EQ(Pass(), (std::vector<Event>{{'R', 4}, {'R', 5}}));
}

TEST_F(SimulatorTest, CtlShowsTheMouseAndSaysWhatIsWrong)
{
    struct Step {
        std::function<void()> setUp;
        const char* arguments;
        int exitCode;
        const char* expected;
    };
    // Steps run in order on one simulator, and their setups build up: the cable plugged in the
    // second step stays for the rest, and the receiver joins it later. Exit code 2 goes with a
    // missing or unlinked mouse, 1 with a failed command and 3 with an unknown option.
    const Step steps[] = {
        {[] {}, "info", 2, "no mouse found"},
        {[this] { sim_.Plug(Port::MouseCable); }, "info", 0, "0x55AA (valid)"},
        {[] {}, "list", 0, "-> slot 4"},
        {[] {}, "keys", 0, "left button"},
        {[] {}, "settings", 0, "DPI stage 6"},
        {[] {}, "--trace info", 0, "返回"},
        {[this] { sim_.Plug(Port::MouseReceiver); }, "--receiver settings", 0, "report rate"},
        {[this] { sim_.SetLinked(false); }, "--receiver info", 2, "reports no linked mouse"},
        {[] {}, "--receiver --count 1 watch", 2, "reports no linked mouse"},
        {[this] { sim_.SetLinked(true); sim_.DropRequests(Device::Mouse, 1); }, "--receiver info", 1,
         "did not answer the link check: result 0"},
        {[this] { sim_.FailNth(Device::Mouse, kCmdReadKeyTable, 1, kStatusFailed); }, "--cable keys", 1,
         "result -102"},
        {[this] { sim_.Notify(Device::Mouse, 0x0401); }, "--count 1 --bogus watch", 3, "unknown option"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments);
        // Setup runs before the tool starts, so the device or fault is already in place.
        step.setUp();
        const auto [exitCode, output] = RunCtl(step.arguments);
        EXPECT_EQ(exitCode, step.exitCode) << output;
        EXPECT_NE(output.find(step.expected), std::string::npos) << output;
    }
}

TEST_F(SimulatorTest, CtlWatchPrintsNotificationsAsTheyArrive)
{
    sim_.Plug(Port::MouseCable);
    std::future<std::pair<int, std::string>> watch = std::async(std::launch::async, [] {
        return RunCtl("--count 2 watch");
    });
    // Notifications sent before the tool listens are not seen: keep sending
    // until it has taken two.
    while (watch.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        sim_.Notify(Device::Mouse, 0x1002);
    const auto [exitCode, output] = watch.get();
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("0x1002 device profile 2 selected"), std::string::npos) << output;
}

}  // namespace
