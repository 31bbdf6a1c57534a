// The mouse session without any window, against the simulated mouse on its
// cable and through its receiver.

// First: it names a parameter "slots", which Qt's headers make a keyword.
#include "protocol/simulated_mouse.h"

#include "devices/mouse/mouse_session.h"
#include "profiles/profile_paths.h"
#include "profiles/profile_test_files.h"
#include "protocol/recording_sink.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sstream>

namespace {

using devsim::Device;
using devsim::MemoryArea;

// The session reports on its thread's event queue, which needs the application object.
void EnsureApplication()
{
    // Static locals make one QCoreApplication for the whole test binary. argc and argv are static
    // too because QCoreApplication keeps referring to them for its lifetime.
    static int argc = 1;
    static char name[] = "mouse_session_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// As in the core test, each test runs per entry of kMouseConnections; here the session owns the
// channel and the profile file.
class MouseSessionTest : public ::testing::TestWithParam<MouseConnection> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(sim_.Start());
        ASSERT_TRUE(folder_.isValid());
        profilePath_ = folder_.path().toStdString() + "/p.Json";
        session_.SetProfilePaths(profilePath_, DefaultProfilePath(kMouseFamilyName), {});
        session_.LoadProfile();
        // Every SettingsWritten result is kept in order in writes_, so tests can look at the last
        // one once the session is idle.
        QObject::connect(&session_, &CMouseSession::SettingsWritten, [this](int result) { writes_.push_back(result); });
    }

    void OpenAndLoad()
    {
        // Waiting until the connection is idle lets the load's requests finish before any check.
        OpenSimulatedMouse(sim_, discovery_, slots_, session_.Channel(), GetParam().receiver);
        session_.Load();
        session_.Connection().WaitUntilIdle();
    }
    uint8_t BlockByte(size_t at) const
    {
        // A failed read gives 0xEE, which none of the bytes these tests expect equals.
        const auto byte = sim_.ReadArea(Device::Mouse, MemoryArea::Settings, at, 1);
        return byte ? byte->front() : 0xEE;
    }
    // The requests the mouse received while `act` ran and the session
    // finished, whose log lines hold every one of `parts`.
    int RequestsDuring(const std::function<void()>& act, std::initializer_list<const char*> parts)
    {
        std::ostringstream log;
        // Traffic is logged only while act runs and the session drains. The stream is unset before
        // the local log goes out of scope.
        sim_.SetTrafficLogStream(&log);
        act();
        session_.Connection().WaitUntilIdle();
        sim_.SetTrafficLogStream(nullptr);
        std::istringstream lines(log.str());
        int requests = 0;
        for (std::string line; std::getline(lines, line);)
            requests += line.find(" <- ") != std::string::npos &&
                        std::all_of(parts.begin(), parts.end(),
                                    [&](const char* part) { return line.find(part) != std::string::npos; });
        return requests;
    }

    TempBus bus_;
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
    QTemporaryDir folder_;
    std::string profilePath_;
    CMouseSession session_;
    std::vector<int> writes_;
};

TEST_P(MouseSessionTest, LoadTakesTheMousesSettingsIntoTheValuesAndTheProfile)
{
    // The active stage is set to 3 and the report rate to 2 before opening. Seeing them in Values
    // and in the saved profile shows they came from the mouse.
    ASSERT_TRUE(sim_.WriteArea(Device::Mouse, MemoryArea::Settings, kBlockActiveDpiStage, {3}));
    ASSERT_TRUE(sim_.WriteArea(Device::Mouse, MemoryArea::Settings, kBlockReportRate, {2}));
    std::optional<DeviceDataOutcome> loaded;
    QObject::connect(&session_, &CMouseSession::Loaded,
                     [&](DeviceDataOutcome outcome, int settings) { loaded = settings == kResultSuccess ? outcome : DeviceDataOutcome::kNotReady; });
    OpenAndLoad();
    ASSERT_EQ(loaded, DeviceDataOutcome::kComplete);
    EXPECT_EQ(session_.Values().activeStage, 3);
    EXPECT_EQ(session_.Values().settings[kReportRate], 2);
    // A separate profile object loaded from the file shows the values were saved, not only held in
    // memory.
    CMouseProfiledata saved;
    saved.LoadProfile(profilePath_);
    EXPECT_EQ(saved.ReadMouseSettings()[kReportRate], 2);
    EXPECT_TRUE(session_.KeyTable().IsRead());
}

TEST_P(MouseSessionTest, EachKindOfChangeReachesTheMousesMemory)
{
    // Each case makes one change through the session and names the block byte that must then hold
    // the result. SetStageColor(1, 9, 8, 7) is checked only at stage 1's green byte, 8.
    struct Case {
        const char* what;
        std::function<bool(CMouseSession&)> change;
        size_t blockByte;
        uint8_t expected;
    };
    const Case cases[] = {
        {"report rate",
         [](CMouseSession& s) {
             MouseSettings settings = s.Values().settings;
             settings[kReportRate] = 3;
             return s.SetSettings(settings);
         },
         kBlockReportRate, 3},
        {"stage code", [](CMouseSession& s) { return s.SetStageCode(2, 37); }, DpiStageOffset(2) + kStageCodeX, 37},
        {"stage off", [](CMouseSession& s) { return s.SetStageEnabled(4, false); }, DpiStageOffset(4) + kStageEnabled, 0},
        {"stage colour", [](CMouseSession& s) { return s.SetStageColor(1, 9, 8, 7); }, DpiStageOffset(1) + kStageGreen, 8},
        {"active stage", [](CMouseSession& s) { return s.SetActiveStage(5); }, kBlockActiveDpiStage, 5},
        {"light",
         [](CMouseSession& s) {
             LightInfoRecord light = s.Values().light;
             light.blue = 0x42;
             return s.SetLight(light);
         },
         kBlockBlue, 0x42},
    };
    OpenAndLoad();
    for (const Case& c : cases) {
        EXPECT_TRUE(c.change(session_)) << c.what;
        // Waits for the queued write before reading the simulator's memory.
        session_.Connection().WaitUntilIdle();
        EXPECT_EQ(BlockByte(c.blockByte), c.expected) << c.what;
    }
    EXPECT_EQ(session_.LastWriteResult(), kResultSuccess);
}

TEST_P(MouseSessionTest, ADragOfFortyValuesSendsFewBlocksAndEndsWithTheLast)
{
    OpenAndLoad();
    // Matching " off=0x0000 " counts one request per block written, not one per frame.
    constexpr int kSteps = 40;
    // A block is written in frames, the first at the slot's start.
    const int blocks = RequestsDuring(
        [this] {
            for (int code = 1; code <= kSteps; ++code)
                session_.MoveStageCode(0, code);
        },
        {" WriteMemory(", " off=0x0000 "});
    // Forty moves must end with 40 in memory and take fewer than kSteps / 4 = 10 blocks, so the
    // moves are merged rather than each written.
    EXPECT_EQ(BlockByte(DpiStageOffset(0) + kStageCodeX), kSteps);
    EXPECT_GE(blocks, 1);
    EXPECT_LT(blocks, kSteps / 4);
    EXPECT_EQ(writes_.back(), kResultSuccess);
}

TEST_P(MouseSessionTest, AFailingSaveIsToldOnceUntilASaveSucceedsAgain)
{
    int told = 0;
    QObject::connect(&session_, &CMouseSession::ProfileNotSaved, [&] { ++told; });
    // No mouse is opened; only saving the profile matters. While diskFull holds a
    // FileSizeLimit(16), two changes fail to save but are told once. reset lets the next save
    // succeed, and emplace makes saves fail again, told a second time.
    std::optional<FileSizeLimit> diskFull(16);
    session_.SetActiveStage(1);
    session_.SetActiveStage(2);
    EXPECT_EQ(told, 1);
    diskFull.reset();
    session_.SetActiveStage(3);
    EXPECT_EQ(told, 1);
    diskFull.emplace(16);
    session_.SetActiveStage(4);
    EXPECT_EQ(told, 2);
}

TEST_P(MouseSessionTest, RefusedWriteIsReportedAndTheProfileKeepsTheChange)
{
    OpenAndLoad();
    // Only the first WriteMemory is refused, so the mouse keeps its old code. The saved profile
    // still holds 21 as stage 1's dpiX.
    sim_.FailNth(Device::Mouse, kCmdWriteMemory, 1, kStatusRefused);
    ASSERT_TRUE(session_.SetStageCode(1, 21));
    session_.Connection().WaitUntilIdle();
    ASSERT_FALSE(writes_.empty());
    EXPECT_EQ(writes_.back(), kResultStatusRefused);
    EXPECT_NE(BlockByte(DpiStageOffset(1) + kStageCodeX), 21);
    CMouseProfiledata saved;
    saved.LoadProfile(profilePath_);
    EXPECT_EQ(saved.ReadDpiStages().at(1).dpiX, 21);
}

INSTANTIATE_TEST_SUITE_P(Connections, MouseSessionTest, kMouseConnections, ConnectionName);

// Uses the same fixture, instantiated below with the receiver connection alone.
class MouseSessionReceiverTest : public MouseSessionTest {};

TEST_P(MouseSessionReceiverTest, MouseWithoutLinkIsNotReadAndGetsNothing)
{
    // With the link down before opening, Load reports kNotReady and CheckLink reports false.
    // ReadPower sends no ReadStatus, and no PowerRead arrives.
    sim_.SetLinked(false);
    std::optional<DeviceDataOutcome> loaded;
    std::optional<bool> linked;
    QObject::connect(&session_, &CMouseSession::Loaded, [&](DeviceDataOutcome outcome, int) { loaded = outcome; });
    QObject::connect(&session_, &CMouseSession::LinkChecked, [&](bool link) { linked = link; });
    std::optional<PowerStatus> power;
    QObject::connect(&session_, &CMouseSession::PowerRead, [&](const PowerStatus& status) { power = status; });
    OpenAndLoad();
    session_.CheckLink();
    EXPECT_EQ(RequestsDuring([this] { session_.ReadPower(); }, {" ReadStatus("}), 0);
    EXPECT_FALSE(power);
    const uint8_t before = BlockByte(kBlockReportRate);
    MouseSettings settings = session_.Values().settings;
    // Picks a report rate other than the current byte, so a write that got through would show.
    settings[kReportRate] = before == 1 ? 2 : 1;
    session_.SetSettings(settings);
    session_.Connection().WaitUntilIdle();
    EXPECT_EQ(loaded, DeviceDataOutcome::kNotReady);
    EXPECT_EQ(linked, false);
    ASSERT_FALSE(writes_.empty());
    EXPECT_NE(writes_.back(), kResultSuccess);
    EXPECT_EQ(BlockByte(kBlockReportRate), before);

    sim_.SetLinked(true);  // back in reach: the battery is read
    // Now exactly one ReadStatus goes out and PowerRead fires.
    EXPECT_EQ(RequestsDuring([this] { session_.ReadPower(); }, {" ReadStatus("}), 1);
    EXPECT_TRUE(power);
}

INSTANTIATE_TEST_SUITE_P(Receiver, MouseSessionReceiverTest,
                         ::testing::Values(MouseConnection{"receiver", true}), ConnectionName);

}  // namespace
