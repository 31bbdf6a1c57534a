// kestrova-ctl set, export and apply against the simulated mouse, on its
// cable and through its receiver.

// First: it names a parameter "slots", which Qt's headers make a keyword.
#include "protocol/simulated_mouse.h"

#include "devices/mouse/mouse_memory_map.h"
#include "platform/temp_home.h"
#include "profiles/json_file.h"
#include "protocol/run_ctl.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using devsim::Device;
using devsim::MemoryArea;
using devsim::Port;

// The parameter chooses cable or receiver. Each test starts the simulator on its own bus folder
// and plugs the mouse into the matching port before any tool run.
class MouseCtlTest : public ::testing::TestWithParam<MouseConnection> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(sim_.Plug(GetParam().receiver ? Port::MouseReceiver : Port::MouseCable));
    }

    // Runs the tool with the flag for this test's connection and returns its exit code and output.
    std::pair<int, std::string> Ctl(const std::string& arguments)
    {
        return RunCtl(std::string(GetParam().receiver ? "--receiver " : "--cable ") + arguments);
    }
    std::string PathOf(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }
    std::vector<uint8_t> Area(MemoryArea area, size_t offset, size_t length) const
    {
        // An area that cannot be read comes back as an empty vector.
        return sim_.ReadArea(Device::Mouse, area, offset, length).value_or(std::vector<uint8_t>{});
    }
    std::vector<uint8_t> Block(uint8_t profile) const
    {
        // Profile blocks lie kMouseProfileSpan bytes apart, so Block(2) starts at 2 *
        // kMouseProfileSpan.
        return Area(MemoryArea::Settings, profile * kMouseProfileSpan, kMouseSettingsSize);
    }
    // The key table is kMouseKeyCount codes of kKeyCodeSize bytes each.
    std::vector<uint8_t> Keys() const { return Area(MemoryArea::KeyTable, 0, kMouseKeyCount * kKeyCodeSize); }
    static std::string Text(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Members are built in the order they are declared, so bus_ exists before sim_ takes its
    // folder.
    TempBus bus_;
    TempXdgFolder dataHome_{"XDG_DATA_HOME"};  // where the tool keeps the key positions
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    QTemporaryDir folder_;
};

TEST_P(MouseCtlTest, SetChangesTheCurrentDeviceProfile)
{
    // Profile 2 is made current first, so the set must go to profile 2's block and leave profile 0
    // alone.
    ASSERT_TRUE(sim_.WriteArea(Device::Mouse, MemoryArea::Settings, kMouseCurrentProfile, {2}));
    const std::vector<uint8_t> otherProfile = Block(0);
    const auto [exitCode, output] =
        Ctl("set dpi2=1600 stage=2 rate=1 sleep1=5 sleep2=30 ble-sleep1=3 ble-sleep2=20 debounce=4 lift-off=1 "
            "effect=4 brightness=2 speed=1 colour=#102030");
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("DPI stage 2 = 1600 dpi (code 31)"), std::string::npos) << output;

    const std::vector<uint8_t> block = Block(2);
    // Every value given on the command line lands in its byte: speed=1 is stored as 3, and #102030
    // is split into 0x10, 0x20 and 0x30.
    const std::pair<size_t, uint8_t> expected[] = {
        {kBlockProfile, 2},      {DpiStageOffset(2) + kStageCodeX, 31}, {kBlockActiveDpiStage, 2},
        {kBlockReportRate, 1},   {kBlockSleep1, 5},   {kBlockSleep2, 30},  {kBlockBleSleep1, 3},
        {kBlockBleSleep2, 20},   {kBlockDebounce, 4}, {kBlockLiftOff, 1},  {kBlockLightEffect, 4},
        {kBlockBrightness, 2},   {kBlockSpeed, 3},    {kBlockRed, 0x10},   {kBlockGreen, 0x20},
        {kBlockBlue, 0x30},
    };
    for (const auto& [at, value] : expected)
        EXPECT_EQ(block[at], value) << "byte " << at;
    EXPECT_EQ(Area(MemoryArea::Settings, kMouseCurrentProfile, 1), std::vector<uint8_t>{2});
    EXPECT_EQ(Block(0), otherProfile);
}

// The side buttons remapped (as a program that placed them while the mouse
// still held its defaults wrote them), then exported, the mouse reset and the
// file applied: every button comes back.
TEST_P(MouseCtlTest, ExportThenApplyOnAResetMouseGivesBackTheSameSettingsAndKeys)
{
    const auto [listed, keysOutput] = Ctl("keys");
    ASSERT_EQ(listed, 0) << keysOutput;
    // The keys listing runs while the mouse still holds its defaults, so the tool can place each
    // key; key 3 is found at position 4.
    EXPECT_NE(keysOutput.find("position 4: 10 10 00  forward button  (mouse key 3)"), std::string::npos) << keysOutput;
    // These values make the block differ from the factory one, which the check after the reset
    // depends on.
    ASSERT_EQ(Ctl("set dpi0=450 dpi6=9800 stage=6 rate=0 sleep2=15 lift-off=1 effect=9 speed=0 colour=ABCDEF").first,
              0);
    // Writing 6 bytes from position 3 overwrites positions 3 and 4, both side buttons.
    ASSERT_TRUE(sim_.WriteArea(Device::Mouse, MemoryArea::KeyTable, 3 * kKeyCodeSize,
                               {0x20, 0x00, 0x04, 0x10, 0x04, 0x00}));  // key 4: A, key 3: middle button
    const std::vector<uint8_t> block = Block(0);
    const std::vector<uint8_t> keys = Keys();
    const std::string first = PathOf("first.Json");
    const auto [exported, exportOutput] = Ctl("export " + first);
    ASSERT_EQ(exported, 0) << exportOutput;
    // There is no warning because the key positions were placed by the earlier listing, even
    // though the side buttons no longer hold their defaults.
    EXPECT_EQ(exportOutput.find("warning"), std::string::npos) << exportOutput;

    sim_.FactoryReset(Device::Mouse);
    // The reset must change the block; otherwise the apply below would prove nothing.
    ASSERT_NE(Block(0), block);
    const auto [applied, applyOutput] = Ctl("apply " + first);
    ASSERT_EQ(applied, 0) << applyOutput;
    EXPECT_EQ(Block(0), block);
    EXPECT_EQ(Keys(), keys);

    const std::string second = PathOf("second.Json");
    ASSERT_EQ(Ctl("export " + second).first, 0);
    // A second export after the round trip must match the first one byte for byte.
    EXPECT_EQ(Text(second), Text(first));
}

TEST_P(MouseCtlTest, ApplyWritesTheFilesKeysWhereTheMouseKeepsThem)
{
    const std::string path = PathOf("keys.Json");
    ASSERT_EQ(Ctl("export " + path).first, 0);
    Json::Value document = ReadJsonFile(path);
    Json::Value& keyList = document["Device"][0]["KeyList"];
    // Key 3 sits at position 4, so with 3-byte codes its value lands at bytes 12 to 14 of the
    // table.
    keyList[3]["Assignment"] = 0x200004;  // key 3 lies at position 4
    // A macro assignment is not written to the table; position 0 keeps its default code, and the
    // tool names the key in its output.
    keyList[0]["Assignment"] = 0x700102;  // a macro: not sent
    ASSERT_EQ(WriteJsonFile(path, document), 0);

    const auto [exitCode, output] = Ctl("apply " + path);
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("key 0 names macro 1"), std::string::npos) << output;
    const std::vector<uint8_t> keys = Keys();
    EXPECT_EQ(std::vector<uint8_t>(keys.begin() + 12, keys.begin() + 15), (std::vector<uint8_t>{0x20, 0x00, 0x04}));
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.begin() + 3), (std::vector<uint8_t>{0x10, 0x01, 0x00}));

    // Key 3's default is gone from the mouse, its place is still known.
    const std::string again = PathOf("again.Json");
    const auto [exported, exportOutput] = Ctl("export " + again);
    ASSERT_EQ(exported, 0) << exportOutput;
    EXPECT_EQ(exportOutput.find("warning"), std::string::npos) << exportOutput;
    // Key 3's position comes from what was saved, since its default code is no longer in the
    // table.
    EXPECT_EQ(ReadJsonFile(again)["Device"][0]["KeyList"][3]["Assignment"].asInt(), 0x200004);
}

// An apply whose write fails part way: the tool says what reached the mouse
// and puts back what the mouse held, so no half block stays.
TEST_P(MouseCtlTest, FailedApplySaysWhatReachedTheMouseAndPutsBackWhatItHeld)
{
    const bool receiver = GetParam().receiver;
    const std::string path = PathOf("other.Json");
    ASSERT_EQ(Ctl("set dpi0=400 dpi1=800 dpi6=6400 colour=102030").first, 0);
    ASSERT_EQ(Ctl("export " + path).first, 0);
    Json::Value document = ReadJsonFile(path);
    document["Device"][0]["KeyList"][10]["Assignment"] = 0x200004;
    ASSERT_EQ(WriteJsonFile(path, document), 0);
    sim_.FactoryReset(Device::Mouse);
    // Listing the keys after the reset places them again, so the apply below is not refused for
    // lack of positions.
    ASSERT_EQ(Ctl("keys").first, 0);  // set up, and its key positions known
    const std::vector<uint8_t> block = Block(0);
    const std::vector<uint8_t> keys = Keys();
    const struct {
        const char* what;
        uint8_t command;
        int nth;
        bool settingsApplied;
        std::vector<const char*> said;
    } cases[] = {
        {"second frame of the settings block", kCmdWriteMemory, 2, false,
         {"writing the settings block: result -103",
          receiver ? "bytes 0..23 of 87, the light, the report rate, the active DPI stage, DPI stage 0, part of "
                     "DPI stage 1"
                   : "bytes 0..55 of 87, the light, the report rate, the active DPI stage, DPI stage 0, DPI stage 1, "
                     "DPI stage 2, DPI stage 3, part of DPI stage 4",
          "put back: the settings block read before the write, so device profile 0 is as it was"}},
        {"last frame of the key table", kCmdWriteKeyTable, receiver ? 2 : 1, true,
         {"the settings block reached device profile 0 whole", "writing the key table: result -103",
          receiver ? "bytes 0..23 of 33, key table positions 0 to 7" : "none of the key table reached the mouse",
          "put back: the key table read before the write, so the key table is as it was"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The nth command of this kind is answered with kStatusRefused, which the tool reports as
        // result -103.
        sim_.FailNth(Device::Mouse, c.command, c.nth, kStatusRefused);
        const auto [exitCode, output] = Ctl("apply " + path);
        EXPECT_EQ(exitCode, 1) << output;
        for (const char* said : c.said)
            EXPECT_NE(output.find(said), std::string::npos) << said << "\n" << output;
        // The key table is put back in both cases. The settings block differs only when it was
        // written whole before the key table write failed.
        EXPECT_EQ(Keys(), keys);
        EXPECT_EQ(Block(0) != block, c.settingsApplied);
        // Faults are cleared between cases so one case's refusal cannot hit the next.
        sim_.ClearFaults(Device::Mouse);
    }
}

INSTANTIATE_TEST_SUITE_P(Connections, MouseCtlTest, kMouseConnections, ConnectionName);

// The refusal tests need no second connection, so they run on the cable only.
class MouseCtlRefusalTest : public MouseCtlTest {};

TEST_P(MouseCtlRefusalTest, BadArgumentsAndFilesChangeNothingAndSayWhy)
{
    // Writes the text to a file in the temporary folder and returns its path.
    const auto put = [this](const std::string& name, const std::string& text) {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    };
    const std::string notJson = put("notes.txt", "hello");
    // The file lacks a "DPIStages" section; the one after it gives a stage code of 900, above this
    // mouse's range 0..519.
    const std::string keyboard = put("keyboard.Json", R"({"Device": [{"SystemStages": {}, "LightInfo": {}}]})");
    const std::string farStage = put("far.Json", R"({"Device": [{"DPIStages": {"StageDPIs": [{"StageDPIX": 900}]},
        "SystemStages": {}, "ReportStages": {}, "LightInfo": {}}]})");
    struct Case {
        std::string arguments;
        int exitCode;
        const char* expected;
    };
    // Every refusal ends with exit code 3 and a reason, before anything is written to the mouse.
    const Case cases[] = {
        {"set", 3, "at least one NAME=VALUE"},
        {"set rate", 3, "rate needs a number from 0 to 3"},
        {"set rate=4", 3, "rate needs a number from 0 to 3"},
        {"set rate=1 brightness=-1", 3, "brightness needs"},
        {"set dpi7=800", 3, "needs a stage 0..6"},
        {"set dpi1=10001", 3, "needs a stage 0..6"},
        {"set colour=12345", 3, "six hexadecimal digits"},
        {"set colour=GG0000", 3, "six hexadecimal digits"},
        {"set wobble=1", 3, "unknown setting \"wobble\""},
        {"--device keyboard set rate=1", 3, "the mouse and the pad only"},
        {"info extra", 3, "takes no arguments"},
        {"export", 3, "needs one FILE"},
        {"apply a b", 3, "needs one FILE"},
        {"apply " + PathOf("missing.Json"), 3, "no such file"},
        {"apply " + notJson, 3, "not JSON"},
        {"apply " + keyboard, 3, "no \"DPIStages\" section"},
        {"apply " + farStage, 3, "code 900 lies outside this mouse's range 0..519"},
        {"export " + PathOf("no/such/folder/out.Json"), 3, "could not be written"},
    };
    // 2048 bytes of the settings area are snapshotted before the refused runs and compared after
    // all of them.
    const std::vector<uint8_t> settings = Area(MemoryArea::Settings, 0, 2048);
    const std::vector<uint8_t> keys = Keys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [exitCode, output] = Ctl(c.arguments);
        EXPECT_EQ(exitCode, c.exitCode) << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    }
    EXPECT_EQ(Area(MemoryArea::Settings, 0, 2048), settings);
    EXPECT_EQ(Keys(), keys);
    EXPECT_EQ(Text(notJson), "hello") << "a file apply refuses stays as it was";
}

TEST_P(MouseCtlRefusalTest, RefusedWriteIsReportedAsAFailure)
{
    // The very first memory write is refused, so the set must fail with exit code 1 and report
    // -103.
    sim_.FailNth(Device::Mouse, kCmdWriteMemory, 1, kStatusRefused);
    const auto [exitCode, output] = Ctl("set rate=2");
    EXPECT_EQ(exitCode, 1) << output;
    EXPECT_NE(output.find("result -103"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Cable, MouseCtlRefusalTest, ::testing::Values(MouseConnection{"cable", false}),
                         ConnectionName);

}  // namespace
