/*
 * Converts between the bytes the pad holds and the page's copy, which uses built-in mode numbers
 * and the speed as shown, and moves bytes 1..8 between a copy and a LightInfoRecord.
 */
#include "devices/mousepad/mousepad_settings_block.h"

#include <algorithm>

namespace {

uint8_t Reversed(uint8_t speed)
{
    // This is its own inverse for 0..4: shown speed 1 becomes 3 and then 1 again. A byte above 4,
    // such as 7, is held at 4 and gives 0.
    return static_cast<uint8_t>(kPadSpeedMax - std::min(speed, kPadSpeedMax));
}

}  // namespace

MousePadBlock PadBlockFromDevice(uint8_t profile, const MousePadBlock& read, const DefaultLightNames& lightNames)
{
    MousePadBlock copy = read;
    copy[kPadBlockProfile] = profile;
    copy[kPadBlockEffect] = static_cast<uint8_t>(LightModeOfValue(lightNames, read[kPadBlockEffect]));
    copy[kPadBlockSpeed] = Reversed(read[kPadBlockSpeed]);
    return copy;
}

MousePadBlock PadBlockForDevice(const MousePadBlock& copy, const DefaultLightNames& lightNames)
{
    MousePadBlock sent = copy;
    sent[kPadBlockEffect] = static_cast<uint8_t>(LightValueOfMode(lightNames, copy[kPadBlockEffect]));
    sent[kPadBlockSpeed] = Reversed(copy[kPadBlockSpeed]);
    return sent;
}

void PutPadLight(MousePadBlock& block, const LightInfoRecord& light)
{
    block[kPadBlockEffect] = light.selectItem;
    block[kPadBlockBrightness] = std::min(light.light, kPadBrightnessMax);
    block[kPadBlockSpeed] = std::min(light.speed, kPadSpeedMax);
    block[kPadBlockDirection] = light.fx;
    block[kPadBlockMultiColor] = light.multiColor;
    block[kPadBlockRed] = light.red;
    block[kPadBlockGreen] = light.green;
    block[kPadBlockBlue] = light.blue;
}

LightInfoRecord PadLightOf(const MousePadBlock& block, LightInfoRecord light)
{
    light.selectItem = block[kPadBlockEffect];
    light.light = std::min(block[kPadBlockBrightness], kPadBrightnessMax);
    // Unlike brightness, speed is taken as the copy holds it.
    light.speed = block[kPadBlockSpeed];
    light.fx = block[kPadBlockDirection];
    // Any nonzero byte becomes 1; for example 5 gives 1.
    light.multiColor = block[kPadBlockMultiColor] != 0 ? 1 : 0;
    light.red = block[kPadBlockRed];
    light.green = block[kPadBlockGreen];
    light.blue = block[kPadBlockBlue];
    return light;
}
