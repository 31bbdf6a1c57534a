// kestrova-ctl settings, set, export and apply against the simulated mouse pad.

#include "devices/mousepad/mousepad_memory_map.h"
#include "protocol/run_ctl.h"
#include "protocol/temp_bus.h"
#include "tools/devsim/simulator.h"
#include "transport/command_frame.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace {

using devsim::Device;
using devsim::MemoryArea;

// Each test plugs the pad into the simulator and runs the command-line tool against it.
class MousePadCtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(sim_.Plug(devsim::Port::MousePad));
    }

    // Every call is aimed at the pad; the result is the tool's exit code and its output text.
    static std::pair<int, std::string> Ctl(const std::string& arguments) { return RunCtl("--device pad " + arguments); }
    std::string PathOf(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }
    // Reads kPadBlockSize bytes of Settings, giving an empty vector if the read fails.
    std::vector<uint8_t> Block(size_t offset) const
    {
        return sim_.ReadArea(Device::MousePad, MemoryArea::Settings, offset, kPadBlockSize).value_or(std::vector<uint8_t>{});
    }

    TempBus bus_;
    devsim::CDeviceSimulator sim_{bus_.Directory()};
    QTemporaryDir folder_;
};

}  // namespace

TEST_F(MousePadCtlTest, SetChangesTheLightingBlockAndSettingsShowsIt)
{
    const auto [exitCode, output] =
        Ctl("set effect=7 brightness=1 speed=0 direction=1 multi-colour=0 colour=#A0B0C0");
    ASSERT_EQ(exitCode, 0) << output;
    const std::vector<uint8_t> block = Block(0);
    // Speed 0 is stored as 4, the same inversion seen on the mouse. The colour's hex digits become
    // the three colour bytes.
    const std::pair<size_t, uint8_t> expected[] = {
        {kPadBlockEffect, 7},     {kPadBlockBrightness, 1}, {kPadBlockSpeed, 4},   {kPadBlockDirection, 1},
        {kPadBlockMultiColor, 0}, {kPadBlockRed, 0xA0},     {kPadBlockGreen, 0xB0}, {kPadBlockBlue, 0xC0},
        {9, 15},  // held as the pad had it
    };
    for (const auto& [at, value] : expected)
        EXPECT_EQ(block[at], value) << "byte " << at;

    // settings shows speed 0 again, so reading turns the stored form back. The padded labels are
    // matched exactly, spaces included.
    const auto [shown, settings] = Ctl("settings");
    ASSERT_EQ(shown, 0) << settings;
    EXPECT_NE(settings.find("light colour:                #A0B0C0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("speed (0..4):                0"), std::string::npos) << settings;
}

TEST_F(MousePadCtlTest, ExportThenApplyOnAResetPadGivesBackTheSameLighting)
{
    ASSERT_EQ(Ctl("set effect=2 brightness=3 speed=4 colour=112233").first, 0);
    const std::vector<uint8_t> block = Block(0);
    const std::string file = PathOf("pad.Json");
    const auto [exported, exportOutput] = Ctl("export " + file);
    ASSERT_EQ(exported, 0) << exportOutput;

    sim_.FactoryReset(Device::MousePad);
    // The reset must change the block, or the final equality would prove nothing.
    ASSERT_NE(Block(0), block);
    const auto [applied, applyOutput] = Ctl("apply " + file);
    ASSERT_EQ(applied, 0) << applyOutput;
    EXPECT_EQ(Block(0), block);
}

TEST_F(MousePadCtlTest, WrongValuesFilesAndRefusedWritesChangeNothing)
{
    const std::string notAProfile = PathOf("list.Json");
    // The temporary ofstream is closed at the end of this statement, so the file is complete
    // before apply reads it.
    std::ofstream(notAProfile) << R"({"Device": [{"KeyList": []}]})";
    const std::vector<uint8_t> before = Block(0);
    // Each bad argument or file must end with exit code 3 and a message containing the expected
    // text. The block is compared with its earlier copy once all cases have run.
    struct Case {
        std::string arguments;
        int exitCode;
        const char* told;
    };
    const Case cases[] = {
        {"set effect=9", 3, "effect needs a number from 0 to 8"},
        {"set colour=12345", 3, "six hexadecimal digits"},
        {"set dpi1=800", 3, "unknown setting \"dpi1\""},
        {"apply " + notAProfile, 3, "not a mouse pad profile"},
        {"apply " + PathOf("missing.Json"), 3, "no such file"},
    };
    for (const Case& c : cases) {
        const auto [exitCode, output] = Ctl(c.arguments);
        EXPECT_EQ(exitCode, c.exitCode) << c.arguments << ": " << output;
        EXPECT_NE(output.find(c.told), std::string::npos) << c.arguments << ": " << output;
    }
    // A refused write instead gives exit code 1 and names the step that failed, and the block
    // stays as it was.
    sim_.FailNth(Device::MousePad, kCmdWriteMemory, 1, kStatusRefused);
    const auto [refused, output] = Ctl("set brightness=0");
    EXPECT_EQ(refused, 1) << output;
    EXPECT_NE(output.find("writing the lighting block"), std::string::npos) << output;
    EXPECT_EQ(Block(0), before);
}
