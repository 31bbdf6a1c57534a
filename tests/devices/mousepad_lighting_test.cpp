// The mouse pad's lighting block and its lighting preview: the wave, the
// ripples and the custom-effect player.

#include "devices/mousepad/mousepad_lighting.h"
#include "devices/mousepad/mousepad_settings_block.h"

#include <gtest/gtest.h>

namespace {

// Round-trips the pad's lighting block between the pad's byte layout and the page's copy, then
// drives CLightPreview through CMousePadLighting and reads back each LED's packed colour and
// level. The fixture gives the preview kPadLedCount LEDs before any effect runs. It also sets a
// LightInfoRecord whose light 4 and red 255 give level 192 in red, so each expected level is 192 ×
// the effect's own value / 256, rounded down. Effect calls move their phase or ring forward step
// by step, so the tests either set the phase first or count the calls.
TEST(MousePadBlock, ModeValuesSpeedsAndKeptBytesBetweenThePadAndThePage)
{
    DefaultLightNames names;
    names.modeValues = {3, 7, 4};  // mode 1 is the pad's mode value 7
    MousePadBlock read{};
    read[kPadBlockProfile] = 0x55;
    read[kPadBlockSpeed] = 1;
    read[12] = 0xAB;
    struct Case {
        uint8_t padValue;
        uint8_t mode;
    };
    // Pad value 7 is modeValues[1] and 3 is modeValues[0]; 42 is in no entry and passes through
    // unchanged both ways.
    for (const Case c : {Case{7, 1}, Case{3, 0}, Case{42, 42}}) {
        read[kPadBlockEffect] = c.padValue;
        const MousePadBlock copy = PadBlockFromDevice(2, read, names);
        EXPECT_EQ(copy[kPadBlockEffect], c.mode) << int(c.padValue);
        EXPECT_EQ(copy[kPadBlockProfile], 2);
        // The pad's speed byte 1 reads as page speed 3.
        EXPECT_EQ(copy[kPadBlockSpeed], 3);
        EXPECT_EQ(copy[12], 0xAB) << "bytes the page does not use are held";
        MousePadBlock writtenBack = read;
        writtenBack[kPadBlockProfile] = 2;
        // The profile byte comes back as the number given to PadBlockFromDevice, and every other
        // byte comes back as the pad sent it.
        EXPECT_EQ(PadBlockForDevice(copy, names), writtenBack) << "written back as read";
    }
    read[kPadBlockSpeed] = 200;
    EXPECT_EQ(PadBlockFromDevice(0, read, names)[kPadBlockSpeed], 0) << "a speed byte beyond 4";

    // Light 9 ends as kPadBrightnessMax, and speed 0 stays 0 in the page's copy but goes to the
    // pad as 4.
    LightInfoRecord light;
    light.speed = 0;
    light.light = 9;
    MousePadBlock copy{};
    PutPadLight(copy, light);
    EXPECT_EQ(PadBlockForDevice(copy, names)[kPadBlockSpeed], 4);
    EXPECT_EQ(copy[kPadBlockSpeed], 0);
    EXPECT_EQ(copy[kPadBlockBrightness], kPadBrightnessMax);
}

class MousePadLightingTest : public ::testing::Test {
protected:
    // The effects below write and read kPadLedCount LEDs, so the preview must have that many
    // before the first call.
    void SetUp() override { preview_.SetLightCount(kPadLedCount); }

    // direction goes into fx, and light 4 with speed 2 is shared by every test, so only the effect
    // and the colour mode vary.
    void SetState(int effect, bool multiColor, uint8_t direction = 1)
    {
        LightInfoRecord state;
        state.selectItem = static_cast<uint8_t>(effect);
        state.light = 4;  // level 192
        state.speed = 2;
        state.fx = direction;
        state.multiColor = multiColor ? 1 : 0;
        state.red = 255;
        preview_.SetState(state);
    }
    std::vector<uint8_t> Levels() const
    {
        std::vector<uint8_t> levels;
        for (LedColor led : preview_.Snapshot())
            levels.push_back(LedLevel(led));
        return levels;
    }

    CLightPreview preview_;
    CReactiveKeys reactive_;
    // The third argument is a callback that always returns true here.
    CMousePadLighting lighting_{preview_, reactive_, [] { return true; }};
};

}  // namespace

TEST_F(MousePadLightingTest, TheSingleColourWaveWalksTheCurveAndWrapsAtItsEnd)
{
    SetState(kPadEffectWave, false);
    struct Case {
        uint8_t phaseBefore;
        std::vector<uint8_t> firstLevels;  // 192 x curve / 256 for LEDs 0, 1, 2
    };
    const Case cases[] = {
        {0, {20, 36, 57}},   // curve indices 2, 9, 16
        {94, {16, 31, 51}},  // phase 95: index 96 is read as 0, then 7 and 14
        {85, {33, 18, 27}},  // phase 86: indices 87, 94, then back by 89 to 5
    };
    for (const Case& c : cases) {
        // PadWave moves the phase on by one before it reads the curve, and LED i reads index phase
        // + 1 + 7 × i, less 96 once it reaches 96: phase 1 gives 2, 9 and 16.
        preview_.SetPhase(c.phaseBefore);
        lighting_.PadWave();
        const std::vector<uint8_t> levels = Levels();
        EXPECT_EQ(std::vector<uint8_t>(levels.begin(), levels.begin() + 3), c.firstLevels) << int(c.phaseBefore);
        EXPECT_EQ(LedRgb(preview_.GetLed(14)), (Rgb{255, 0, 0})) << "every LED in the state's colour";
    }
}

TEST_F(MousePadLightingTest, TheMultiColourWaveRunsTheSpectrumRoundTheRim)
{
    SetState(kPadEffectWave, true);
    preview_.SetPhase(189);
    lighting_.PadWave();  // phase 190: spectrum 191, then past the end to 6 and 13
    // Spectrum indices wrap at 192: 191 + 7 = 198 becomes 6, and 6 + 7 = 13, each at level 192.
    EXPECT_EQ(preview_.GetLed(0), PackLed(Spectrum()[191], 192));
    EXPECT_EQ(preview_.GetLed(1), PackLed(Spectrum()[6], 192));
    EXPECT_EQ(preview_.GetLed(2), PackLed(Spectrum()[13], 192));
}

TEST_F(MousePadLightingTest, TheRippleLightsThePairsInTurnAndTheyFade)
{
    SetState(kPadEffectRipplePairs, true);
    lighting_.RestartEffect();
    lighting_.PadRipplePairs();
    EXPECT_EQ(Levels(), std::vector<uint8_t>(kPadLedCount, 0)) << "the ring steps every second call";
    lighting_.PadRipplePairs();  // group 0 lit: 255 falls to 215, level 192 x 215 / 256
    lighting_.PadRipplePairs();  // falls to 175
    lighting_.PadRipplePairs();  // group 1 lit: 215; group 0 falls to 135
    // Truncation gives the expected levels: 192 × 135 / 256 = 101.25 becomes 101, and 192 × 215 /
    // 256 = 161.25 becomes 161.
    const std::vector<uint8_t> levels = Levels();
    // LEDs 0, 1 and 14 form group 0, and LEDs 2 and 13 form group 1; after two ring steps LEDs 3
    // to 12 are still dark.
    for (int led : {0, 1, 14})
        EXPECT_EQ(levels[static_cast<size_t>(led)], 101) << led;
    for (int led : {2, 13})
        EXPECT_EQ(levels[static_cast<size_t>(led)], 161) << led;
    for (int led = 3; led <= 12; ++led)
        EXPECT_EQ(levels[static_cast<size_t>(led)], 0) << led;
    EXPECT_EQ(LedRgb(preview_.GetLed(2)), LedRgb(preview_.GetLed(13))) << "a pair shares its colour";

    SetState(kPadEffectRipple, true);
    // PadRipple with the same state keeps a pair at one level but gives each LED its own colour.
    lighting_.PadRipple();
    EXPECT_NE(LedRgb(preview_.GetLed(2)), LedRgb(preview_.GetLed(13))) << "by LED, each its own colour";
    EXPECT_EQ(LedLevel(preview_.GetLed(2)), LedLevel(preview_.GetLed(13)));
}

TEST_F(MousePadLightingTest, EffectFiveAndTheCustomEffectsPlayTheCustomSteps)
{
    LedEffectStep green;
    green.regMode = kPadEffectStatic;
    green.brightness = 4;
    green.green = 255;
    green.time = 100;
    // One static step in green whose brightness 4 maps to level 192, like the state's light 4.
    lighting_.SetCustomSteps({green});
    // kPadEffectCustom, the first custom effect and 200 all play the steps, and PadEffectInterval
    // gives 0 for each at speed 0.
    for (int effect : {kPadEffectCustom, int{kPadFirstCustomEffect}, 200}) {
        SetState(effect, false);
        lighting_.StepEffect(1000);
        EXPECT_EQ(preview_.GetLed(7), PackLed({0, 255, 0}, 192)) << effect;
        EXPECT_EQ(PadEffectInterval(effect, 0), 0) << effect;
    }
    // kPadEffectStatic draws from the state's red, so the steps are used only for the custom
    // effect numbers.
    SetState(kPadEffectStatic, false);
    lighting_.StepEffect(1000);
    EXPECT_EQ(preview_.GetLed(7), PackLed({255, 0, 0}, 192)) << "a built-in effect is not played from the steps";
    // Built-in effects get a positive interval: ripple at speed 0 waits 28, and wave at speed 4
    // waits 7.
    EXPECT_EQ(PadEffectInterval(kPadEffectRipple, 0), 28);
    EXPECT_EQ(PadEffectInterval(kPadEffectWave, 4), 7);
}
