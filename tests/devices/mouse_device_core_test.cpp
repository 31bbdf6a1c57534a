// The mouse's device logic against the simulated mouse, on its cable and
// through its receiver.

#include "devices/mouse/mouse_device_core.h"
#include "profiles/profile_paths.h"
#include "protocol/recording_sink.h"
#include "protocol/simulated_mouse.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>

namespace {

using devsim::Device;
using devsim::MemoryArea;

// Each test runs once per entry of kMouseConnections. GetParam().receiver decides whether Open
// reaches the simulated mouse through its receiver or on its cable. Several expectations below
// depend on it: the chunk size, the request counts and the firmware check.
class MouseCoreTest : public ::testing::TestWithParam<MouseConnection> {
protected:
    // Every test gets a fresh temporary folder, so the profile file loaded here belongs to that
    // test alone.
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        ASSERT_TRUE(folder_.isValid());
        profilePath_ = folder_.path().toStdString() + "/p.Json";
        profile_.SetDefaultProfilePath(DefaultProfilePath(kMouseFamilyName));
        profile_.SetProfilePath(profilePath_);
        profile_.LoadProfile(profilePath_);
    }

    // Opens the simulated mouse onto channel_, the channel core_ was built on. core_ reaches the
    // mouse only after this; the closed-channel test at the end gets kNotReady and kResultNoReply
    // without it.
    void Open() { OpenSimulatedMouse(sim_, discovery_, slots_, channel_, GetParam().receiver); }

    // A failed simulator read gives an empty vector, so a comparison with expected bytes fails
    // instead of dereferencing an empty optional.
    std::vector<uint8_t> Area(MemoryArea area, size_t offset, size_t length) const
    {
        return sim_.ReadArea(Device::Mouse, area, offset, length).value_or(std::vector<uint8_t>{});
    }
    // ASSERT_TRUE inside a helper returns only from the helper. The calling test keeps running,
    // though the failure is still recorded.
    void Put(MemoryArea area, size_t offset, std::vector<uint8_t> bytes)
    {
        ASSERT_TRUE(sim_.WriteArea(Device::Mouse, area, offset, bytes));
    }
    // Key-table entries are kKeyCodeSize bytes each, so position 4 reads from byte 4 *
    // kKeyCodeSize.
    std::vector<uint8_t> CodeAt(size_t position) const
    {
        return Area(MemoryArea::KeyTable, position * kKeyCodeSize, kKeyCodeSize);
    }
    // Builds one entry per key, numbered by its index, with both codes taken from
    // kMouseDefaultKeyCodes. Tests then change only .assigned, so keys a test leaves alone carry
    // their factory code.
    static std::vector<KeyListEntry> DefaultKeys()
    {
        std::vector<KeyListEntry> keys(kMouseKeyCount);
        for (size_t key = 0; key < kMouseKeyCount; ++key) {
            const KeyFunctionCode code{kMouseDefaultKeyCodes[key][0], kMouseDefaultKeyCodes[key][1],
                                       kMouseDefaultKeyCodes[key][2]};
            keys[key] = {static_cast<uint16_t>(key), code, static_cast<uint16_t>(key), code};
        }
        return keys;
    }
    std::string ProfileFile() const
    {
        std::ifstream in(profilePath_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Members are built in declaration order. sim_ needs bus_'s directory, discovery_ needs slots_
    // and sink_, and core_ needs channel_, so these lines must keep their order.
    TempBus bus_;
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
    CCommandChannel channel_;
    CMouseDeviceCore core_{channel_};
    QTemporaryDir folder_;
    std::string profilePath_;
    // Initialised from folder_, which is declared above it and so already exists. The remapping
    // test gives each fresh core this same file of kept key positions.
    std::string keptPositions_ = folder_.filePath("KeyPositions.json").toStdString();
    CMouseProfiledata profile_;
    // Read once per test and passed to TakeBlockInto when the settings block is turned into
    // values.
    DefaultLightNames lightNames_ = ReadDefaultLightNames(DefaultLightNamesPath(), kMouseSlot);
};

TEST_P(MouseCoreTest, FreshMouseIsSetUpAndItsKeysFound)
{
    // A freshly opened mouse is expected to carry kInfoSetUpNew; the full read must set it up and
    // leave kInfoSetUpDone.
    Open();
    ASSERT_EQ(Area(MemoryArea::Info, kInfoSetUpMarker, 1), std::vector<uint8_t>{kInfoSetUpNew});
    ASSERT_EQ(core_.ReadDeviceData(), DeviceDataOutcome::kComplete);
    EXPECT_EQ(Area(MemoryArea::Info, kInfoSetUpMarker, 1), std::vector<uint8_t>{kInfoSetUpDone});
    // Keys 3 and 4 are found at each other's positions, key 3 at 4 and key 4 at 3. Every other key
    // sits at its own index.
    const std::array<uint8_t, kMouseKeyCount> positions = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
    for (size_t key = 0; key < kMouseKeyCount; ++key)
        EXPECT_EQ(core_.KeyTable().Position(key), positions[key]) << "key " << key;
    EXPECT_EQ(core_.Dpi().SliderRange(), (DpiRange{0, 519}));
}

TEST_P(MouseCoreTest, InformationBlocksThatStopTheRead)
{
    // Each case overwrites the information block at offset 0 and expects the read to stop before
    // the key table, with the outcome given.
    struct Case {
        const char* what;
        std::vector<uint8_t> info;  // put at offset 0
        DeviceDataOutcome outcome;
    };
    const Case cases[] = {
        {"set-up marker 0x42", {0xAA, 0x55, 0, 0, 0, 11, 32, 0x42}, DeviceDataOutcome::kNotSetUp},
        {"no magic", {0x00, 0x55, 0, 0, 0, 11, 32, 0x00}, DeviceDataOutcome::kNotSetUp},
        {"200 keys: a key table longer than 512 bytes", {0xAA, 0x55, 0, 0, 0, 200, 32, 0x13},
         DeviceDataOutcome::kKeyTableSkipped},
    };
    Open();
    // A first full read gives the key map positions to keep, among them key 3 at position 4.
    ASSERT_EQ(core_.ReadDeviceData(), DeviceDataOutcome::kComplete);
    // Zeroes the start of the key table, so a read that got as far as the keys would find none.
    // Position(3) still being 4 then proves the read stopped first.
    Put(MemoryArea::KeyTable, 0, std::vector<uint8_t>(33, 0));  // a read would lose every key
    for (const Case& c : cases) {
        Put(MemoryArea::Info, 0, c.info);
        EXPECT_EQ(core_.ReadDeviceData(), c.outcome) << c.what;
        EXPECT_EQ(core_.KeyTable().Position(3), 4) << c.what << ": the key map keeps what it held";
        // The information block must be exactly as put, so a stopped read also sets nothing up.
        EXPECT_EQ(Area(MemoryArea::Info, 0, c.info.size()), c.info) << c.what << ": nothing set up";
    }
}

TEST_P(MouseCoreTest, KeysAreWrittenWhereTheirDefaultCodesWere)
{
    Open();
    // Keys 8 and 9 do something else and no positions are kept: neither can be placed.
    Put(MemoryArea::KeyTable, 8 * kKeyCodeSize, {0x20, 0x00, 0x04, 0x20, 0x00, 0x04});
    // The six bytes put at 8 * kKeyCodeSize cover positions 8 and 9, since entries are three bytes
    // as CodeAt's comparisons show. Neither key's default code is left there to find it by.
    ASSERT_EQ(core_.ReadDeviceData(), DeviceDataOutcome::kComplete);
    EXPECT_EQ(core_.KeyTable().Position(8), kKeyNotFound);
    EXPECT_EQ(core_.KeyTable().Position(9), kKeyNotFound);

    std::vector<KeyListEntry> keys = DefaultKeys();
    keys[3].assigned = {0x20, 0x00, 0x05};  // key 3 lies at position 4
    keys[9].assigned = {0x20, 0x00, 0x06};
    keys[1].assigned = {kKeyTypeMacroRepeatMode, 5, 2};   // macro 5 is the first used one
    keys[2].assigned = {kKeyTypeMacroRepeatCount, 9, 3};  // there is no macro 9
    // Maps a macro number to its place; only macro 5 has one, 0. That 0 replaces the 5 in key 1's
    // code, giving {kKeyTypeMacroRepeatMode, 0, 2} at position 1.
    const MacroPlace place = [](uint8_t macro) { return macro == 5 ? std::optional<uint8_t>(0) : std::nullopt; };
    ASSERT_EQ(core_.WriteKeyAssignments(keys, place), kResultSuccess);

    // Key 3's new code lands at position 4, where key 3 was found, not at position 3.
    EXPECT_EQ(CodeAt(4), (std::vector<uint8_t>{0x20, 0x00, 0x05}));
    EXPECT_EQ(CodeAt(9), (std::vector<uint8_t>{0x20, 0x00, 0x04})) << "a key without a place is not written";
    EXPECT_EQ(CodeAt(1), (std::vector<uint8_t>{kKeyTypeMacroRepeatMode, 0, 2}));
    // Positions 2 and 3 are expected to hold these plain codes after the write. Key 2's macro 9,
    // which has no place, does not appear at position 2.
    EXPECT_EQ(CodeAt(2), (std::vector<uint8_t>{0x10, 0x04, 0x00}));
    EXPECT_EQ(CodeAt(3), (std::vector<uint8_t>{0x10, 0x08, 0x00}));
}

// Each step reads the mouse as a new start of the program does (a new core
// with the kept positions), then writes the whole key list.
TEST_P(MouseCoreTest, RemappedAndSwappedKeysKeepTheirPlacesAcrossReads)
{
    // Each step's expected map is keyed by table position. Keys 3 and 4 sit at positions 4 and 3,
    // so in every step key 3's code shows at position 4 and key 4's at position 3.
    const KeyFunctionCode middle{0x10, 0x04, 0x00};
    const KeyFunctionCode back{0x10, 0x08, 0x00};
    const KeyFunctionCode forward{0x10, 0x10, 0x00};
    const KeyFunctionCode keyA{0x20, 0x00, 0x04};
    const KeyFunctionCode keyB{0x20, 0x00, 0x05};
    const struct {
        const char* what;
        std::map<size_t, KeyFunctionCode> assigned;
        std::map<size_t, KeyFunctionCode> expected;  // table position -> code
    } steps[] = {
        {"both side buttons remapped", {{3, middle}, {4, keyA}}, {{4, middle}, {3, keyA}}},
        {"and remapped again", {{3, keyB}, {4, middle}}, {{4, keyB}, {3, middle}}},
        {"side buttons swapped", {{3, back}, {4, forward}}, {{4, back}, {3, forward}}},
        {"swap kept by the next write", {{3, back}, {4, forward}, {0, keyA}}, {{4, back}, {3, forward}, {0, keyA}}},
    };
    Open();
    // keys carries every step's assignments into the next, so each step's read is checked against
    // all that was written before.
    std::vector<KeyListEntry> keys = DefaultKeys();
    for (const auto& step : steps) {
        // A new core per step holds no positions in memory; it gets them through keptPositions_,
        // set before its read. After a remap, the table's codes no longer have to match the
        // defaults.
        CMouseDeviceCore core(channel_);
        core.SetKeyPositionFile(CKeyPositionFile(keptPositions_));
        ASSERT_EQ(core.ReadDeviceData(), DeviceDataOutcome::kComplete) << step.what;
        // CodeOf must give back exactly what the previous step wrote for every key. On the first
        // pass that is the factory code from DefaultKeys.
        for (size_t key = 0; key < kMouseKeyCount; ++key)
            EXPECT_EQ(core.KeyTable().CodeOf(key), keys[key].assigned) << step.what << ": key " << key << " as read";
        for (const auto& [key, code] : step.assigned)
            keys[key].assigned = code;
        ASSERT_EQ(core.WriteKeyAssignments(keys), kResultSuccess) << step.what;
        for (const auto& [position, code] : step.expected)
            EXPECT_EQ(CodeAt(position), (std::vector<uint8_t>{code.type, code.value1, code.value2}))
                << step.what << ": position " << position;
    }
}

TEST_P(MouseCoreTest, KeysAreNotWrittenBeforeTheKeyTableWasRead)
{
    Open();
    const std::vector<uint8_t> before = Area(MemoryArea::KeyTable, 0, 512);
    // Value-initialised entries; their contents do not matter because no write may happen.
    std::vector<KeyListEntry> keys(kMouseKeyCount);
    // Without a ReadDeviceData the key table has not been read, so the write gives kResultNoReply.
    // The first 512 bytes must stay as snapshotted, and no key may gain a position.
    EXPECT_EQ(core_.WriteKeyAssignments(keys), kResultNoReply);
    EXPECT_EQ(Area(MemoryArea::KeyTable, 0, 512), before);
    for (size_t key = 0; key < kMouseKeyCount; ++key)
        EXPECT_EQ(core_.KeyTable().Position(key), kKeyNotFound);
}

TEST_P(MouseCoreTest, ReadBlockTakesTheCurrentProfilesBlock)
{
    Open();
    // Makes 3 the current profile, so the block read is the one at 3 * kMouseProfileSpan, where
    // speed and active stage are changed.
    Put(MemoryArea::Settings, kMouseCurrentProfile, {3});
    Put(MemoryArea::Settings, 3 * kMouseProfileSpan + kBlockSpeed, {0});
    Put(MemoryArea::Settings, 3 * kMouseProfileSpan + kBlockActiveDpiStage, {9});
    ASSERT_EQ(core_.ReadBlock(), kResultSuccess);
    EXPECT_EQ(core_.CurrentProfile(), 3);

    MouseBlockValues values;
    core_.TakeBlockInto(values, lightNames_, BlockFields::kReadBack);
    EXPECT_EQ(values.light.selectItem, 3);  // the factory block of profile 3
    // Speed byte 0 is taken as speed 4. The relation byte = 4 - speed also fits the WriteValues
    // test below, where speed 1 is written as 3.
    EXPECT_EQ(values.light.speed, 4);
    EXPECT_EQ(values.light.red, 255);
    EXPECT_EQ(values.activeStage, 0) << "stage 9 is out of range";
    EXPECT_EQ(values.settings[kReportRate], 3);
    EXPECT_EQ(values.settings[kDeviceSleep2], 10);
    EXPECT_EQ(values.settings[kLogoLedMode], 1);
}

TEST_P(MouseCoreTest, FailedSettingsReadLeavesTheBlockAlone)
{
    Open();
    ASSERT_EQ(core_.ReadBlock(), kResultSuccess);
    // A copy of the block as first read; each failed read must leave core_ holding exactly this,
    // with profile 0 current.
    const MouseSettingsBlock block = core_.Block();
    // The mouse now names profile 1, and that profile's report-rate byte differs. A read that got
    // through would change both the block and CurrentProfile.
    Put(MemoryArea::Settings, kMouseCurrentProfile, {1});
    Put(MemoryArea::Settings, kMouseProfileSpan + kBlockReportRate, {0});
    for (const int failing : {1, 2}) {
        // Fails the first ReadMemory request of the read, then the second. ClearFaults follows
        // each, so the next pass arms just one fault.
        sim_.FailNth(Device::Mouse, kCmdReadMemory, failing, kStatusRefused);
        EXPECT_EQ(core_.ReadBlock(), kResultStatusRefused) << "read " << failing;
        sim_.ClearFaults(Device::Mouse);
        EXPECT_EQ(core_.Block(), block);
        EXPECT_EQ(core_.CurrentProfile(), 0);
    }
}

TEST_P(MouseCoreTest, WriteValuesPutsTheProfileWhereTheLayoutSaysAndReportsFailures)
{
    Open();
    ASSERT_EQ(core_.ReadBlock(), kResultSuccess);
    // Each field is changed through the profile and then turned into block values by
    // ProfileBlockValues, so the profile-to-layout path is what gets checked.
    LightInfoRecord light = profile_.ReadLightInfo();
    light.selectItem = 13;
    light.speed = 1;
    profile_.WriteLightInfo(light);
    profile_.WriteActiveDpiStage(4);
    MouseSettings settings = profile_.ReadMouseSettings();
    settings[kSilentAltitude] = 1;
    settings[kBleSleep2] = 42;
    profile_.WriteMouseSettings(settings);
    std::vector<DpiStage> stages = profile_.ReadDpiStages();
    ASSERT_FALSE(stages.empty());
    stages[0].dpiX = 31;
    profile_.WriteDpiStages(stages);

    // The two 0 arguments place the block at offset 0 of Settings, which is read back below. The
    // "a slot never read" case later passes 5, 5 and looks at 5 * kMouseProfileSpan.
    ASSERT_EQ(core_.WriteValues(ProfileBlockValues(profile_), 0, 0), kResultSuccess);
    const std::vector<uint8_t> block = Area(MemoryArea::Settings, 0, kMouseSettingsSize);
    // Traced from the changes above: effect 13 becomes byte 0 and speed 1 becomes 3.
    // kSilentAltitude is stored at kBlockLiftOff, and stage 0's dpiX 31 is a 16-bit value at its
    // stage offset plus kStageCodeX.
    EXPECT_EQ(block[kBlockLightEffect], 0) << "custom effect 13";
    EXPECT_EQ(block[kBlockSpeed], 3);
    EXPECT_EQ(block[kBlockActiveDpiStage], 4);
    EXPECT_EQ(block[kBlockLiftOff], 1);
    EXPECT_EQ(block[kBlockBleSleep2], 42);
    EXPECT_EQ(GetU16(block.data(), DpiStageOffset(0) + kStageCodeX), 31);

    // Three failures map to three results: a refused WriteMemory, a failed EndConfig, and a closed
    // channel, which gets no reply at all.
    sim_.FailNth(Device::Mouse, kCmdWriteMemory, 1, kStatusRefused);
    EXPECT_EQ(core_.WriteValues(ProfileBlockValues(profile_), 0, 0), kResultStatusRefused);
    sim_.FailNth(Device::Mouse, kCmdEndConfig, 1, kStatusFailed);
    EXPECT_EQ(core_.WriteValues(ProfileBlockValues(profile_), 0, 0), kResultStatusFailed);
    channel_.SetOpen(false);
    EXPECT_EQ(core_.WriteValues(ProfileBlockValues(profile_), 0, 0), kResultNoReply);
}

// A block written in several frames whose later frame fails: the block the
// mouse held is written back, so no half block stays. The last case also
// closes the mouse's handle, so nothing can be put back.
TEST_P(MouseCoreTest, AWriteThatFailsPartWayPutsBackWhatTheMouseHeld)
{
    // The frame size differs by connection, so the bytes confirmed before a failure amount to one
    // chunk of that size.
    const bool receiver = GetParam().receiver;
    const uint16_t chunk = receiver ? kReceiverChunk : kCableChunk;
    // Requests before a settings block's second frame: link checks through the receiver, BeginConfig, the first frame.
    const int secondFrameRequest = receiver ? 5 : 3;
    Open();
    ASSERT_EQ(core_.ReadDeviceData(), DeviceDataOutcome::kComplete);
    ASSERT_EQ(core_.ReadBlock(), kResultSuccess);
    MouseBlockValues values = ProfileBlockValues(profile_);
    values.light.red = 0x12;  // first frame
    values.settings[kLogoLedMode] = 2;  // last frame
    // Keys 0 and 10 are changed so the key-table write reaches both its first and its last frame.
    std::vector<KeyListEntry> keys = DefaultKeys();
    keys[0].assigned = {0x20, 0x00, 0x04};
    keys[10].assigned = {0x20, 0x00, 0x05};
    // Each case arms one fault and runs one write. It then reads the core's record of that write:
    // how many bytes the mouse confirmed, and whether the earlier contents were put back.
    const struct {
        const char* what;
        std::function<void()> fault;
        std::function<int()> write;
        std::function<BlockWrite()> outcome;
        MemoryArea area;
        size_t offset;
        uint16_t confirmed;
        PutBack putBack;
    } cases[] = {
        {"settings, second frame refused", [&] { sim_.FailNth(Device::Mouse, kCmdWriteMemory, 2, kStatusRefused); },
         [&] { return core_.WriteValues(values, 0, 0); }, [&] { return core_.LastBlockWrite(); },
         MemoryArea::Settings, 0, chunk, PutBack::kDone},
        {"a slot never read", [&] { sim_.FailNth(Device::Mouse, kCmdWriteMemory, 2, kStatusRefused); },
         [&] { return core_.WriteValues(values, 5, 5); }, [&] { return core_.LastBlockWrite(); },
         MemoryArea::Settings, 5 * kMouseProfileSpan, chunk, PutBack::kNotKnown},
        {"key table, last frame refused",
         [&] { sim_.FailNth(Device::Mouse, kCmdWriteKeyTable, receiver ? 2 : 1, kStatusRefused); },
         [&] { return core_.WriteKeyAssignments(keys); }, [&] { return core_.LastKeysWrite(); },
         MemoryArea::KeyTable, 0, static_cast<uint16_t>(receiver ? chunk : 0), PutBack::kDone},
        {"settings, the handle closed at the second frame",
         [&] { sim_.CloseOnNth(Device::Mouse, secondFrameRequest); },
         [&] { return core_.WriteValues(values, 0, 0); }, [&] { return core_.LastBlockWrite(); },
         MemoryArea::Settings, 0, chunk, PutBack::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A snapshot of kMouseSettingsSize bytes at the written area, taken before the fault. The
        // key-table case compares the same length from position 0.
        const std::vector<uint8_t> before = Area(c.area, c.offset, kMouseSettingsSize);
        c.fault();
        EXPECT_NE(c.write(), kResultSuccess);
        // core_ never read slot 5, so that slot's old contents are unknown and the put-back is
        // kNotKnown. On the cable the key table goes in a single frame, so refusing it confirms 0
        // bytes.
        const BlockWrite outcome = c.outcome();
        EXPECT_EQ(outcome.confirmed, c.confirmed);
        EXPECT_EQ(outcome.putBack, c.putBack);
        const bool restored = c.putBack == PutBack::kDone;
        // Memory matches the snapshot exactly when the put-back is kDone. For kNotKnown and
        // kFailed the confirmed first frame stays, so memory must differ.
        EXPECT_EQ(Area(c.area, c.offset, kMouseSettingsSize) == before, restored);
        sim_.ClearFaults(Device::Mouse);
    }
}

TEST_P(MouseCoreTest, OldFirmwareOnTheCableIsReported)
{
    // With this firmware version reported, FirmwareOutdated is expected to be true on the cable
    // and false through the receiver.
    sim_.SetFirmwareVersion(Device::Mouse, 0x0105);
    Open();
    ASSERT_EQ(core_.ReadDeviceData(), DeviceDataOutcome::kComplete);
    EXPECT_EQ(core_.FirmwareOutdated(), !GetParam().receiver);
}

// ConnectionName gives each instantiation a readable suffix from its MouseConnection.
INSTANTIATE_TEST_SUITE_P(Connections, MouseCoreTest, kMouseConnections, ConnectionName);

TEST(MouseCoreClosedTest, NothingIsReadFromAClosedChannel)
{
    // Nothing is opened: a channel that was never opened makes the full read kNotReady and the
    // block read kResultNoReply.
    CCommandChannel channel;
    CMouseDeviceCore core(channel);
    EXPECT_EQ(core.ReadDeviceData(), DeviceDataOutcome::kNotReady);
    EXPECT_EQ(core.ReadBlock(), kResultNoReply);
}

}  // namespace
