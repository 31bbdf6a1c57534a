/*
 * Builds the mouse's factory firmware image and the two port models it appears on. MouseFirmware
 * fills the settings memory with sixteen profile blocks that differ only in their profile number
 * and light effect. It also builds a key table ordered by kKeyAtPosition, zeroed macro and recoil
 * memories, and a status that starts on radio. MouseCablePort and MouseReceiverPort describe the
 * interfaces of each connection, and the simulator puts the one firmware built from this image
 * behind both.
 */
#include "tools/devsim/mouse_device.h"

#include "transport/device_table.h"

namespace devsim {

namespace {

constexpr uint16_t kFirmwareVersion = 0x0106;  // the current one: no update offered
constexpr uint8_t kMacroUnits = 32;  // 4 KB of macro memory
constexpr uint16_t kSensor = 0x3395;  // 50 dpi per step from 50
constexpr size_t kRecoilSize = 4096;

// Key table positions of the eleven keys. The firmware keeps the two side
// buttons (keys 3 and 4) in swapped positions: the table does not follow key numbers.
constexpr std::array<size_t, kMouseKeyCount> kKeyAtPosition = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};

// One DPI stage's factory values: its enabled flag, the code written to both X and Y, and its
// colour.
struct FactoryStage {
    uint8_t enabled;
    uint16_t code;
    uint8_t red, green, blue;
};

// 400, 800, 1600, 3200 and 6400 dpi enabled; 12800 and 26000 in reserve.
constexpr FactoryStage kDpiStages[kDpiStageCount] = {
    {1, 7, 255, 0, 0},    {1, 15, 0, 255, 0},  {1, 31, 0, 0, 255},    {1, 63, 255, 255, 0},
    {1, 127, 0, 255, 255}, {0, 255, 255, 0, 255}, {0, 519, 255, 255, 255}};

// Position p takes the default code of key kKeyAtPosition[p], so position 3 holds the back
// button's 0x10 0x08 0x00 and position 4 holds the forward button's code.
std::vector<std::array<uint8_t, 3>> FactoryKeyPositions()
{
    std::vector<std::array<uint8_t, 3>> positions;
    for (size_t key : kKeyAtPosition)
        positions.push_back(kMouseDefaultKeyCodes[key]);
    return positions;
}

void PutProfileBlock(std::vector<uint8_t>& memory, uint8_t profile)
{
    // Profile p's block starts at p x 128, for example at 384 for profile 3; every offset written
    // below stays within the 87-byte block.
    const size_t start = profile * kMouseProfileSpan;
    memory[start + kBlockProfile] = profile;
    // The effect cycles with the profile from 0 to 10, so profiles 0 and 11 share an effect.
    PutLightFields(memory, start, {static_cast<uint8_t>(profile % 11), 3, 2, 1, 255, 0, 0});
    memory[start + kBlockReportRate] = 3;
    // Stage index 1 holds code 15, which at 50 dpi per step from 50 gives 50 + 15 x 50 = 800 dpi.
    memory[start + kBlockActiveDpiStage] = 1;
    for (size_t i = 0; i < kDpiStageCount; ++i) {
        const FactoryStage& stage = kDpiStages[i];
        // Stage i sits at 14 + 9 i within the block; the last one, stage 6, spans 68 to 76, just
        // below the sleep bytes at 77.
        const size_t at = start + DpiStageOffset(i);
        memory[at + kStageEnabled] = stage.enabled;
        PutU16(memory, at + kStageCodeX, stage.code);
        PutU16(memory, at + kStageCodeY, stage.code);
        memory[at + kStageRed] = stage.red;
        memory[at + kStageGreen] = stage.green;
        memory[at + kStageBlue] = stage.blue;
    }
    memory[start + kBlockBleSleep1] = 2;
    memory[start + kBlockBleSleep2] = 10;
    memory[start + kBlockSleep1] = 2;
    memory[start + kBlockSleep2] = 10;
    memory[start + kBlockDebounce] = 2;
    memory[start + kBlockLiftOff] = 0;
    memory[start + kBlockLogoLightMode] = 1;
}

}  // namespace

FirmwareImage MouseFirmware()
{
    FirmwareImage image;
    image.name = "mouse";
    image.version = kFirmwareVersion;
    image.areas[static_cast<size_t>(MemoryArea::Info)] = BuildInfoBlock(
        {kMouseKeyCount, kMacroUnits, kInfoSetUpNew, kSensor, 50, 519, 50});
    // The area is zeroed first, so bytes 87 to 127 of each 128-byte span stay zero.
    std::vector<uint8_t> settings(kMouseProfileCount * kMouseProfileSpan, 0);
    for (uint8_t p = 0; p < kMouseProfileCount; ++p)
        PutProfileBlock(settings, p);
    // Byte 0 is both the current-profile byte and profile 0's profile-number byte, so the two
    // always hold one value; here both are 0.
    settings[kMouseCurrentProfile] = 0;
    image.areas[static_cast<size_t>(MemoryArea::Settings)] = settings;
    image.areas[static_cast<size_t>(MemoryArea::KeyTable)] = BuildKeyTable(FactoryKeyPositions(), kKeyTableSize);
    image.areas[static_cast<size_t>(MemoryArea::Macro)].assign(kMacroAreaSize, 0);
    image.areas[static_cast<size_t>(MemoryArea::Recoil)].assign(kRecoilSize, 0);
    std::vector<uint8_t> status = BuildStatus(80, kOnBattery);
    status[kStatusWireless] = 1;  // on radio until its cable goes in
    image.areas[static_cast<size_t>(MemoryArea::Status)] = status;
    image.commands = {kCmdBeginConfig, kCmdEndConfig, kCmdReadInfoBlock, kCmdWriteInfoBlock,
                      kCmdReadMemory, kCmdWriteMemory, kCmdReadKeyTable, kCmdWriteKeyTable,
                      kCmdWriteMacroData, kCmdWriteRecoilData, kCmdReadStatus, kCmdCheckLink};
    return image;
}

PortModel MouseCablePort()
{
    // The instance string goes into each interface's bus name, together with the product id, so
    // the cable and the receiver appear on the bus as separate devices.
    return {"mouse-cable", kMakerVendor, kMouseCableProduct, "sim-mouse-1",
            {{0, 1, CollectionKind::Mouse, InterfaceRole::Passive},
             {0, 2, CollectionKind::Keyboard, InterfaceRole::Passive},
             {0, 3, CollectionKind::Consumer, InterfaceRole::Notification},
             {1, 1, CollectionKind::SystemControl, InterfaceRole::Passive},
             {1, 2, CollectionKind::VendorCommand, InterfaceRole::Command}}};
}

PortModel MouseReceiverPort()
{
    // Behind this port the simulator answers link checks itself and adds kReceiverHopMs to every
    // reply, while other requests go on to the same mouse firmware.
    return {"mouse-receiver", kMakerVendor, kMouseReceiverProduct, "sim-receiver-1",
            {{0, -1, CollectionKind::BootMouse, InterfaceRole::Passive},
             {1, 1, CollectionKind::Keyboard, InterfaceRole::Passive},
             {1, 2, CollectionKind::SystemControl, InterfaceRole::Passive},
             {1, 3, CollectionKind::Consumer, InterfaceRole::Notification},
             {1, 4, CollectionKind::VendorCommand, InterfaceRole::Command}}};
}

}  // namespace devsim
