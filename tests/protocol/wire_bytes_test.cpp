// The protocol's numbers as written in its tables, one literal each: every
// other test uses the named constants, so only this one notices a constant
// typed wrong in the program's headers (which kestrova-ctl shares).

#include "devices/mouse/mouse_memory_map.h"
#include "transport/command_frame.h"
#include "transport/device_memory.h"

#include <gtest/gtest.h>

namespace {

// One row of a pinned table. `name` is the constant's spelling, `constant` is the header's value,
// and `literal` is the number from the protocol tables. Both values are held as long long so that
// enum, signed and unsigned constants all compare in one type.
struct Pinned {
    const char* name;
    long long constant;
    long long literal;
};
// The # stringizes the first argument, so a failed row prints, for example, "kCmdWriteKeyTable".
// The cast lets an enumerator or a function result such as DpiStageOffset(6) sit in the same
// initializer list as a plain int literal.
#define PIN(constant, literal) Pinned{#constant, static_cast<long long>(constant), literal}

// EXPECT rather than ASSERT, so a single run reports every mistyped constant in a table, each one
// tagged with its name.
void ExpectPinned(std::initializer_list<Pinned> table)
{
    for (const Pinned& pin : table)
        EXPECT_EQ(pin.constant, pin.literal) << pin.name;
}

// The codes are not contiguous. For example, nothing here is 0x08, 0x0D to 0x11, or 0x13. A
// constant typed one off from its neighbour therefore lands on a number no row expects.
TEST(WireBytes, CommandCodes)
{
    ExpectPinned({
        PIN(kCmdBeginConfig, 0x01),      PIN(kCmdEndConfig, 0x02),         PIN(kCmdReadInfoBlock, 0x03),
        PIN(kCmdWriteInfoBlock, 0x04),   PIN(kCmdReadMemory, 0x05),        PIN(kCmdWriteMemory, 0x06),
        PIN(kCmdReadKeyTable, 0x07),     PIN(kCmdWriteKeyTable, 0x09),     PIN(kCmdReadKeyColors, 0x0A),
        PIN(kCmdWriteKeyColors, 0x0B),   PIN(kCmdStreamLightFrame, 0x12),  PIN(kCmdWriteMacroData, 0x15),
        PIN(kCmdWriteRecoilData, 0x17),  PIN(kCmdReadStatus, 0x1A),        PIN(kCmdReadKeyAttributes, 0x1B),
        PIN(kCmdResumeLighting, 0x1C),   PIN(kCmdCheckLink, 0xAA),
    });
}

// Success is positive, no reply is zero, and every failure is negative. The literals keep the
// sign, so a result code stored unsigned would not match -101.
TEST(WireBytes, ResultCodes)
{
    ExpectPinned({
        PIN(kResultSuccess, 1),          PIN(kResultNoReply, 0),           PIN(kResultWriteFailed, -1),
        PIN(kResultNotLinked, -101),     PIN(kResultStatusFailed, -102),   PIN(kResultStatusRefused, -103),
        PIN(kResultBadBlockIndex, -201),
    });
}

// The offsets are bytes inside one 64-byte report. Payload offset 8 plus payload size 56 is
// exactly 64, and kCableChunk equals that payload size. A change to any one of these shows up as a
// mismatch here.
TEST(WireBytes, CommandFrame)
{
    ExpectPinned({
        PIN(kCommandReportId, 4),        PIN(kCommandFrameSize, 64),       PIN(kFrameReportId, 0),
        PIN(kFrameChecksum, 1),          PIN(kFrameCommand, 3),            PIN(kFrameLength, 4),
        PIN(kFrameOffset, 5),            PIN(kFrameStatus, 7),             PIN(kFramePayload, 8),
        PIN(kFramePayloadSize, 56),      PIN(kFrameReceiverMarker, 32),    PIN(kReceiverMarkerValue, 2),
        PIN(kFrameLinkState, 9),         PIN(kLinkedValue, 0xFF),          PIN(kStatusFailed, 0xFF),
        PIN(kStatusRefused, 0xFE),       PIN(kCableChunk, 56),             PIN(kReceiverChunk, 24),
    });
}

// PIN takes any expression, so this table also pins what ProfileNotification and
// DpiStageNotification return for fixed arguments. Both the functions and the constants must keep
// producing these numbers.
TEST(WireBytes, InformationBlockAndStatusBytes)
{
    ExpectPinned({
        PIN(kInfoBlockSize, 34),         PIN(kInfoMagic, 0),               PIN(kInfoMagicValue, 0x55AA),
        PIN(kInfoKeyCount, 5),           PIN(kInfoMacroUnits, 6),          PIN(kMacroUnitSize, 128),
        PIN(kInfoSetUpMarker, 7),        PIN(kInfoSetUpDone, 0x13),        PIN(kInfoSensor, 9),
        PIN(kInfoDpiStep, 11),           PIN(kInfoDpiMax, 12),             PIN(kInfoDpiBase, 14),
        PIN(kKeyCodeSize, 3),            PIN(kStatusBattery, 0),           PIN(kStatusPower, 1),
        PIN(kStatusReadLength, 2),       PIN(kOnBattery, 0),               PIN(kCharging, 1),
        PIN(kFullyCharged, 2),           PIN(kNotifySyncRequest, 0x0401),  PIN(kNotifyKeyPressed, 0x0403),
        PIN(ProfileNotification(5), 0x1005),  PIN(DpiStageNotification(3, 5), 0x1135),
    });
}

// The literal 68 is 14 + 6 × 9: stage 6, the seventh of seven stages of nine bytes, starts there
// and ends at 76. That is just below kBlockBleSleep1 at 77, so stages and sleep fields cannot
// overlap without a row failing.
TEST(WireBytes, MouseSettingsBlock)
{
    ExpectPinned({
        PIN(kMouseCurrentProfile, 0),    PIN(kMouseProfileSpan, 128),      PIN(kMouseSettingsSize, 87),
        PIN(kBlockProfile, 0),           PIN(kBlockLightEffect, 1),        PIN(kBlockBrightness, 2),
        PIN(kBlockSpeed, 3),             PIN(kBlockDirection, 4),          PIN(kBlockMultiColor, 5),
        PIN(kBlockRed, 6),               PIN(kBlockGreen, 7),              PIN(kBlockBlue, 8),
        PIN(kBlockReportRate, 11),       PIN(kBlockActiveDpiStage, 12),    PIN(kBlockFirstDpiStage, 14),
        PIN(kBlockBleSleep1, 77),        PIN(kBlockBleSleep2, 78),         PIN(kBlockSleep1, 79),
        PIN(kBlockSleep2, 80),           PIN(kBlockDebounce, 81),          PIN(kBlockLiftOff, 82),
        PIN(kBlockLinearCalibration, 83),  PIN(kBlockRipple, 84),          PIN(kBlockLogoLightMode, 86),
        PIN(kDpiStageCount, 7),          PIN(kDpiStageSize, 9),            PIN(DpiStageOffset(6), 68),
        PIN(kStageEnabled, 0),           PIN(kStageSeparateXY, 1),         PIN(kStageCodeX, 2),
        PIN(kStageCodeY, 4),             PIN(kStageRed, 6),                PIN(kStageGreen, 7),
        PIN(kStageBlue, 8),
    });
    // 9, 10, 13 and 85 are exactly the offsets below the 87-byte block that no named field above
    // covers. The whole array is compared, so the count and the order are pinned too.
    EXPECT_EQ(kBlockZeroBytes, (std::array<size_t, 4>{9, 10, 13, 85}));
}

TEST(WireBytes, MouseKeysAndSensors)
{
    // One three-byte code per key, eleven in all, matching kMouseKeyCount. std::array equality
    // needs the same length, so a default list of another size does not compile against this
    // array.
    const std::array<KeyCodeBytes, 11> defaults = {{{0x10, 0x01, 0x00},
                                                    {0x10, 0x02, 0x00},
                                                    {0x10, 0x04, 0x00},
                                                    {0x10, 0x10, 0x00},
                                                    {0x10, 0x08, 0x00},
                                                    {0x13, 0x01, 0x00},
                                                    {0x13, 0x02, 0x00},
                                                    {0x13, 0x03, 0x00},
                                                    {0xA0, 0x1B, 0x00},
                                                    {0x16, 0x90, 0x01},
                                                    {0x14, 0x78, 0x02}}};
    EXPECT_EQ(kMouseDefaultKeyCodes, defaults);
    // Sensor identifiers are pinned like the other constants, so a sensor switch built on these
    // names cannot drift from the values the device reports.
    ExpectPinned({
        PIN(kMouseKeyCount, 11),         PIN(kKeyNotFound, 170),           PIN(kSensor3395, 0x3395),
        PIN(kSensor8925, 0x8925),        PIN(kSensor3104, 0x3104),         PIN(kSensor3325, 0x3325),
    });
}

}  // namespace
