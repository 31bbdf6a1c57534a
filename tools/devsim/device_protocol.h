#pragma once
// The device's side of the wire, written down on its own: the 64-byte
// command frame, the command codes, the information block, the status
// bytes and the notification codes. The program and kestrova-ctl share
// their own copy; the simulator must not use it, so that a number mistyped
// on either side shows as a failing exchange instead of two sides agreeing
// on the wrong byte. All multi-byte numbers are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace devsim {

// The command frame, request and reply alike.
constexpr uint8_t kCommandReportId = 4;
constexpr size_t kCommandFrameSize = 64;
constexpr size_t kFrameReportId = 0;
constexpr size_t kFrameChecksum = 1;  // 16 bits: sum of bytes 3..63
constexpr size_t kFrameCommand = 3;
constexpr size_t kFrameLength = 4;
constexpr size_t kFrameOffset = 5;  // 16 bits
constexpr size_t kFrameStatus = 7;
constexpr size_t kFramePayload = 8;
constexpr size_t kFramePayloadSize = 56;
// The host marks every request through the receiver with 2 in byte 32,
// after it took the checksum.
constexpr size_t kFrameReceiverMarker = 32;
constexpr uint8_t kReceiverMarkerValue = 2;
// A link-check reply carries 0xFF in byte 9 while the mouse is linked.
constexpr size_t kFrameLinkState = 9;
constexpr uint8_t kLinkedValue = 0xFF;
// Reply statuses in byte 7 besides 0.
constexpr uint8_t kStatusFailed = 0xFF;
constexpr uint8_t kStatusRefused = 0xFE;

using CommandFrame = std::array<uint8_t, kCommandFrameSize>;

inline uint16_t FrameChecksum(const CommandFrame& frame)
{
    uint16_t sum = 0;
    for (size_t i = kFrameCommand; i < kCommandFrameSize; ++i)
        sum = static_cast<uint16_t>(sum + frame[i]);
    return sum;
}

inline uint16_t StoredChecksum(const CommandFrame& frame)
{
    return static_cast<uint16_t>(frame[kFrameChecksum] | (frame[kFrameChecksum + 1] << 8));
}

inline void StoreChecksum(CommandFrame& frame)
{
    const uint16_t sum = FrameChecksum(frame);
    frame[kFrameChecksum] = static_cast<uint8_t>(sum & 0xFF);
    frame[kFrameChecksum + 1] = static_cast<uint8_t>(sum >> 8);
}

inline uint16_t FrameOffset(const CommandFrame& frame)
{
    return static_cast<uint16_t>(frame[kFrameOffset] | (frame[kFrameOffset + 1] << 8));
}

enum Command : uint8_t {
    kCmdBeginConfig = 0x01,
    kCmdEndConfig = 0x02,
    kCmdReadInfoBlock = 0x03,
    kCmdWriteInfoBlock = 0x04,
    kCmdReadMemory = 0x05,
    kCmdWriteMemory = 0x06,
    kCmdReadKeyTable = 0x07,
    kCmdWriteKeyTable = 0x09,
    kCmdReadKeyColors = 0x0A,
    kCmdWriteKeyColors = 0x0B,
    kCmdStreamLightFrame = 0x12,
    kCmdWriteMacroData = 0x15,
    kCmdWriteRecoilData = 0x17,
    kCmdReadStatus = 0x1A,
    kCmdReadKeyAttributes = 0x1B,
    kCmdResumeLighting = 0x1C,
    kCmdCheckLink = 0xAA,
};

// The 34-byte information block.
constexpr size_t kInfoBlockSize = 34;
constexpr size_t kInfoMagic = 0;  // 16 bits
constexpr uint16_t kInfoMagicValue = 0x55AA;
constexpr size_t kInfoKeyCount = 5;     // three bytes per key in the key table
constexpr size_t kInfoMacroUnits = 6;   // macro memory in units of kMacroUnitSize
constexpr size_t kInfoSetUpMarker = 7;  // 0x13 once the program set the device up
constexpr uint8_t kInfoSetUpNew = 0x00;
constexpr uint8_t kInfoSetUpDone = 0x13;
constexpr size_t kInfoSensor = 9;    // 16 bits
constexpr size_t kInfoDpiStep = 11;
constexpr size_t kInfoDpiMax = 12;   // 16 bits
constexpr size_t kInfoDpiBase = 14;  // 16 bits
constexpr size_t kMacroUnitSize = 128;

// Status bytes, read at offset 0.
constexpr size_t kStatusBattery = 0;  // percent
constexpr size_t kStatusPower = 1;
enum PowerState : uint8_t { kOnBattery = 0, kCharging = 1, kFullyCharged = 2 };

// Notification codes: the 16-bit consumer usage of a notification report.
constexpr uint16_t kNotifySyncRequest = 0x0401;
constexpr uint16_t kNotifyKeyPressed = 0x0403;
// 0x10 0p: profile p chosen on the device; 0x11 sp: the same with DPI stage s.
constexpr uint16_t ProfileNotification(uint8_t profile)
{
    return static_cast<uint16_t>(0x1000 | (profile & 0x0F));
}
constexpr uint16_t DpiStageNotification(uint8_t stage, uint8_t profile)
{
    return static_cast<uint16_t>(0x1100 | (stage & 0x0F) << 4 | (profile & 0x0F));
}

}  // namespace devsim
