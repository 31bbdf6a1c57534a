#include "tools/devsim/mousepad_device.h"

#include "transport/device_table.h"

namespace devsim {

namespace {

constexpr size_t kSettingsSize = 512;
constexpr size_t kLedCount = 15;
constexpr size_t kLedCountByte = 9;  // of each profile block

// The factory lighting of each profile: effect (the pad's mode value),
// brightness, speed, multi-colour, red, green, blue.
constexpr LightFields kFactoryLights[kMousePadProfileCount] = {
    {0, 4, 2, 1, 0, 255, 180},  // wave, many colours
    {3, 3, 0, 0, 255, 0, 0},    // static red
    {6, 4, 3, 1, 0, 0, 255},    // ripple
    {2, 3, 2, 0, 0, 128, 255},  // breathing
    {1, 4, 4, 0, 0, 0, 0},      // spectrum
    {7, 2, 1, 0, 255, 200, 0},  // ripple by pairs
    {4, 4, 2, 0, 255, 255, 255},  // blink
    {8, 0, 0, 0, 0, 0, 0},      // off
};

}  // namespace

FirmwareImage MousePadFirmware()
{
    FirmwareImage image;
    image.name = "mousepad";
    image.version = 0x0102;
    image.areas[static_cast<size_t>(MemoryArea::Info)] = BuildInfoBlock({0, 0, 0x13, 0, 0, 0, 0});
    std::vector<uint8_t> settings(kSettingsSize, 0);
    for (size_t profile = 0; profile < kMousePadProfileCount; ++profile) {
        const size_t start = profile * kMousePadProfileStride;
        settings[start] = static_cast<uint8_t>(profile);
        PutLightFields(settings, start, kFactoryLights[profile]);
        settings[start + kLedCountByte] = kLedCount;
    }
    image.areas[static_cast<size_t>(MemoryArea::Settings)] = settings;
    image.areas[static_cast<size_t>(MemoryArea::Status)] = BuildStatus(0, kOnBattery);
    image.commands = {kCmdBeginConfig, kCmdEndConfig, kCmdReadInfoBlock, kCmdWriteInfoBlock, kCmdReadMemory,
                      kCmdWriteMemory, kCmdReadStatus, kCmdResumeLighting, kCmdCheckLink};
    return image;
}

PortModel MousePadPort()
{
    return {"mousepad", kMakerVendor, kMousePadProduct, "sim-mousepad-1", KeyboardStyleInterfaces()};
}

}  // namespace devsim
