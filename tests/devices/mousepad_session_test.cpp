// The mouse pad's session and device logic without any window, against the
// simulated pad.

// First: it names a parameter "slots", which Qt's headers make a keyword.
#include "protocol/recording_sink.h"

#include "devices/mousepad/mousepad_session.h"
#include "profiles/profile_paths.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using devsim::Device;
using devsim::MemoryArea;

// Runs CMousePadSession against the simulated pad on a private bus. SetUp starts the simulator,
// points the session at a temporary profile file and records the SettingsWritten, Loaded and
// Refreshed results. Open plugs the pad, lets CDeviceDiscovery fill the slot list and opens the
// found path on the session's channel. The session's reads and writes complete asynchronously, so
// each test calls Finish before it checks memory or signals. Memory reads the simulator's settings
// area directly, and SavedLight reloads the profile file, so both show what really landed rather
// than the session's copy. kPadControlSlot is the slot Open expects discovery to have filled for
// the pad.
constexpr int kPadControlSlot = 8;

void EnsureApplication()
{
    // QCoreApplication keeps references to argc and argv, so they are static to outlive it; the
    // application itself is built on the first call only and shared by every test in the process.
    static int argc = 1;
    static char name[] = "mousepad_session_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

class MousePadSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(sim_.Start());
        ASSERT_TRUE(folder_.isValid());
        profilePath_ = folder_.path().toStdString() + "/pad.Json";
        // The light names and the profile paths are set before LoadProfile, so the profile file
        // exists before any test loads from the pad.
        session_.SetLightNames(ReadDefaultLightNames(DefaultLightNamesPath(), kMousePadSlot));
        session_.SetProfilePaths(profilePath_, DefaultProfilePath(kMousePadFamilyName), {});
        session_.LoadProfile();
        QObject::connect(&session_, &CMousePadSession::SettingsWritten, [this](int result) { writes_.push_back(result); });
        QObject::connect(&session_, &CMousePadSession::Loaded, [this](int, int settings) { loaded_ = settings; });
        QObject::connect(&session_, &CMousePadSession::Refreshed, [this](int result) { refreshed_ = result; });
    }

    // Plugs the pad, lets discovery find it and opens its control interface, as the page does.
    void Open()
    {
        ASSERT_TRUE(sim_.Plug(devsim::Port::MousePad));
        discovery_.RunPass();
        const DeviceRecord slot = slots_.Slot(kPadControlSlot);
        ASSERT_EQ(slot.connected, 1);
        // The channel must also be in cable mode and marked open before Load or Send uses it; once
        // SetOpen(false) is called, Send returns false.
        ASSERT_TRUE(session_.Channel().CableInterface().Open(slot.path.c_str(), true, true, true, false));
        session_.Channel().SetConnectionMode(kCableMode);
        session_.Channel().SetOpen(true);
    }
    void OpenAndLoad()
    {
        Open();
        session_.Load();
        Finish();
    }
    void Finish() { session_.Connection().WaitUntilIdle(); }
    std::vector<uint8_t> Memory(size_t offset, size_t length) const
    {
        // An empty vector stands for a failed read, so a comparison with expected bytes fails
        // instead of the test crashing.
        return sim_.ReadArea(Device::MousePad, MemoryArea::Settings, offset, length).value_or(std::vector<uint8_t>{});
    }
    LightInfoRecord SavedLight() const
    {
        CBasicProfiledata saved;
        saved.LoadProfile(profilePath_);
        return saved.ReadLightInfo();
    }

    // Members are built in declaration order: bus_ must exist before sim_ takes its directory, and
    // slots_ and sink_ must exist before discovery_ is given them.
    TempBus bus_;
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
    QTemporaryDir folder_;
    std::string profilePath_;
    CMousePadSession session_;
    std::vector<int> writes_;
    // -99 marks a signal that has not fired, since no test expects that value.
    int loaded_ = -99;
    int refreshed_ = -99;
};

}  // namespace

TEST_F(MousePadSessionTest, ProfileTwoIsReadFromOffsetFiftyAndWrittenToOffsetZero)
{
    // Making profile 2 current before Load shows that the session reads profile 2's block at
    // offset 50 yet writes its changes to the block at offset 0.
    ASSERT_TRUE(sim_.WriteArea(Device::MousePad, MemoryArea::Settings, kPadCurrentProfile, {2}));
    const std::vector<uint8_t> profileTwo = Memory(50, kPadBlockSize);
    OpenAndLoad();
    ASSERT_EQ(loaded_, kResultSuccess);
    EXPECT_EQ(session_.CurrentProfile(), 2);
    // The simulated pad's profile 2: ripple (mode value 6), brightness 4, speed 3 held as 1.
    EXPECT_EQ(session_.Light().selectItem, 6);
    EXPECT_EQ(session_.Light().speed, 3);
    EXPECT_EQ(SavedLight().selectItem, 6) << "the pad's light is stored in the profile";

    LightInfoRecord light = session_.Light();
    light.red = 0x12;
    ASSERT_TRUE(session_.SetLight(light));
    Finish();
    ASSERT_EQ(writes_, std::vector<int>{kResultSuccess});
    // Only the red byte may differ from profile 2's stored block, and the block at 50 itself must
    // be left untouched.
    std::vector<uint8_t> expected = profileTwo;
    expected[kPadBlockRed] = 0x12;
    EXPECT_EQ(Memory(0, kPadBlockSize), expected) << "slot 0, with byte 0 the profile number";
    EXPECT_EQ(Memory(50, kPadBlockSize), profileTwo);
}

TEST_F(MousePadSessionTest, SpeedZeroIsSentAsFourAndTwoWritesSendTheSameBlock)
{
    OpenAndLoad();
    LightInfoRecord light = session_.Light();
    light.speed = 0;
    ASSERT_TRUE(session_.SetLight(light));
    Finish();
    const std::vector<uint8_t> first = Memory(0, kPadBlockSize);
    EXPECT_EQ(first[kPadBlockSpeed], 4);
    EXPECT_EQ(session_.Block()[kPadBlockSpeed], 0) << "the page's copy keeps the speed";

    // Overwrites bytes 1 to 8 of slot 0 on the pad; the second Send restores them, so it writes
    // the session's whole block and does not merge in what the pad holds.
    ASSERT_TRUE(sim_.WriteArea(Device::MousePad, MemoryArea::Settings, 1, std::vector<uint8_t>(8, 0xEE)));
    ASSERT_TRUE(session_.Send());
    Finish();
    EXPECT_EQ(Memory(0, kPadBlockSize), first);
    EXPECT_EQ(writes_, (std::vector<int>{kResultSuccess, kResultSuccess}));
}

TEST_F(MousePadSessionTest, AFailedReadLeavesTheBlockAndTheProfileAsTheyWere)
{
    OpenAndLoad();
    const MousePadBlock block = session_.Block();
    const LightInfoRecord saved = SavedLight();
    ASSERT_TRUE(sim_.WriteArea(Device::MousePad, MemoryArea::Settings, kPadBlockRed, {0x77}));
    // Each failed Refresh must leave the session's block and the saved profile as loaded, even
    // though the pad's red byte now differs.
    for (int failing : {1, 2}) {  // the profile number, then the block
        sim_.FailNth(Device::MousePad, kCmdReadMemory, failing, kStatusRefused);
        session_.Refresh();
        Finish();
        EXPECT_NE(refreshed_, kResultSuccess) << failing;
        EXPECT_EQ(session_.Block(), block) << failing;
        EXPECT_EQ(SavedLight(), saved) << failing;
        sim_.ClearFaults(Device::MousePad);
    }
    // With the faults cleared, the same Refresh succeeds and carries the new red byte 0x77 into
    // both the session and the profile file.
    session_.Refresh();
    Finish();
    EXPECT_EQ(refreshed_, kResultSuccess);
    EXPECT_EQ(session_.Light().red, 0x77);
    EXPECT_EQ(SavedLight().red, 0x77);
}

TEST_F(MousePadSessionTest, AWriteIsReportedAsDoneOnlyWhenThePadTookIt)
{
    OpenAndLoad();
    struct Case {
        const char* what;
        uint8_t command;
        uint8_t status;
    };
    const Case cases[] = {
        {"memory write refused", kCmdWriteMemory, kStatusRefused},
        {"configuration not begun", kCmdBeginConfig, kStatusFailed},
    };
    // Each case fails one step of a write; either step must produce exactly one SettingsWritten
    // result that is not success, and LastWriteResult must agree.
    for (const Case& c : cases) {
        writes_.clear();
        sim_.FailNth(Device::MousePad, c.command, 1, c.status);
        ASSERT_TRUE(session_.Send());
        Finish();
        ASSERT_EQ(writes_.size(), 1u) << c.what;
        EXPECT_NE(writes_.front(), kResultSuccess) << c.what;
        EXPECT_NE(session_.LastWriteResult(), kResultSuccess) << c.what;
        sim_.ClearFaults(Device::MousePad);
    }
    // With the pad unplugged and the channel closed, Send returns false at once.
    sim_.Unplug(devsim::Port::MousePad);
    session_.Channel().SetOpen(false);
    EXPECT_FALSE(session_.Send()) << "nothing is queued for a pad that is gone";
}

TEST_F(MousePadSessionTest, CountedNotificationsRestartAfterFour)
{
    // kNotifySyncRequest is not counted, so three counted codes leave the count at 3, and the
    // fourth counted code resets it to 0.
    for (uint16_t code : {kNotifyPadCounted, kNotifySyncRequest, kNotifyPadCounted, kNotifyPadCounted})
        session_.TakeNotification(code);
    EXPECT_EQ(session_.CountedNotifications(), 3);
    session_.TakeNotification(kNotifyPadCounted);
    EXPECT_EQ(session_.CountedNotifications(), 0);
}
