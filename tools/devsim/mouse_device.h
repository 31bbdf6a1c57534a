#pragma once
// The tri-mode mouse: on its cable (320F:22A9) and through its 2.4 GHz
// receiver (320F:22AA), one firmware behind both, with its own memory map
// (the program's is not used: see device_protocol.h).

#include "tools/devsim/device_model.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace devsim {

// Settings memory: byte 0 holds the current profile; profile p's 87-byte
// settings block starts at p x 128.
constexpr size_t kMouseCurrentProfile = 0;
constexpr size_t kMouseProfileSpan = 128;
constexpr size_t kMouseProfileCount = 16;

// Settings block bytes the simulator fills or changes.
constexpr size_t kBlockProfile = 0;
constexpr size_t kBlockReportRate = 11;
constexpr size_t kBlockActiveDpiStage = 12;
constexpr size_t kBlockBleSleep1 = 77;
constexpr size_t kBlockBleSleep2 = 78;
constexpr size_t kBlockSleep1 = 79;
constexpr size_t kBlockSleep2 = 80;
constexpr size_t kBlockDebounce = 81;
constexpr size_t kBlockLiftOff = 82;
constexpr size_t kBlockLogoLightMode = 86;

// DPI stage i: 9 bytes from 14 + 9 i: enabled, separate X and Y, 16-bit X
// code, 16-bit Y code, red, green, blue.
constexpr size_t kDpiStageCount = 7;
constexpr size_t DpiStageOffset(size_t stage)
{
    return 14 + stage * 9;
}
constexpr size_t kStageEnabled = 0;
constexpr size_t kStageCodeX = 2;
constexpr size_t kStageCodeY = 4;
constexpr size_t kStageRed = 6;
constexpr size_t kStageGreen = 7;
constexpr size_t kStageBlue = 8;

// The eleven keys' default codes, by key number.
constexpr size_t kMouseKeyCount = 11;
constexpr std::array<std::array<uint8_t, 3>, kMouseKeyCount> kMouseDefaultKeyCodes = {{
    {0x10, 0x01, 0x00},  // left button
    {0x10, 0x02, 0x00},  // right button
    {0x10, 0x04, 0x00},  // middle button
    {0x10, 0x10, 0x00},  // forward
    {0x10, 0x08, 0x00},  // back
    {0x13, 0x01, 0x00},  // DPI up
    {0x13, 0x02, 0x00},  // DPI down
    {0x13, 0x03, 0x00},  // DPI cycle
    {0xA0, 0x1B, 0x00},  // game mode
    {0x16, 0x90, 0x01},  // DPI shift
    {0x14, 0x78, 0x02},  // fire key
}};

FirmwareImage MouseFirmware();
PortModel MouseCablePort();
PortModel MouseReceiverPort();

}  // namespace devsim
