/*
 * Builds one step of the pad's lighting preview for each effect number. The protected overrides
 * give CDeviceLighting the pad's rules: which effects play custom steps, how many ticks separate
 * steps, which built-ins animate, and Generate to paint the target. The waves move a phase through
 * the spectrum or a 96-level curve and give each LED an index stepped from the one before; the
 * ripples colour LEDs by LED or group and take their brightness from the CReactiveKeys level of
 * the LED's group.
 */
#include "devices/mousepad/mousepad_lighting.h"

#include <algorithm>

namespace {

// Ticks between steps by speed level: speed 0 waits 28 ticks, speed 4 only 7.
constexpr std::array<int, kLevelCount> kPadIntervals = {28, 23, 18, 13, 7};

// The LED pairs of the ripple groups.
constexpr std::array<std::array<int, 2>, kPadLedGroupCount> kLedPairs = {{
    {1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8},
}};

// The rising half of the wave curve; the falling half mirrors it.
constexpr std::array<uint8_t, kPadWaveLevels / 2> kWaveRise = {
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255,
};

// The multi-colour wave: spectrum index steps from one LED to the next,
// skipping the spectrum's end to wrap to its start.
constexpr uint8_t kSpectrumLedStep = 7;
// Indexes are uint8_t, so the wrap step overflows: 190 lies in 185..248 and steps to 190 + 71 =
// 261, which wraps to 5, while 10 just steps to 17.
constexpr uint8_t kSpectrumWrapStep = 71;
constexpr uint8_t kSpectrumWrapFrom = 185;
constexpr uint8_t kSpectrumWrapTo = 248;
// The single-colour wave: curve index steps, back by 89 from the curve's fall.
constexpr uint8_t kCurveLedStep = 7;
// An index from 89 up steps back instead: 92 goes to 92 − 89 = 3, while 85 steps on to 92.
constexpr uint8_t kCurveBackStep = 89;
constexpr uint8_t kCurveBackFrom = 89;
constexpr uint8_t kCurveBackTo = 248;
// The ripples: spectrum index step from one LED (or pair) to the next, and
// the reactive decay their groups fade with.
constexpr int kRippleColorStep = 12;
constexpr int kRippleDecayMode = 0;

bool Between(uint8_t value, uint8_t from, uint8_t to)
{
    return value >= from && value <= to;
}

uint8_t BrightnessOf(const LightInfoRecord& state)
{
    return kBrightnessLevels[static_cast<size_t>(ClampLevel(state.light))];
}

}  // namespace

int PadLedGroup(int led)
{
    // LED 13 is in pair 1 and gives group 1; LED 0, and any number found in no pair, falls through
    // to group 0.
    for (int group = 0; group < kPadLedGroupCount; ++group) {
        const auto& pair = kLedPairs[static_cast<size_t>(group)];
        if (pair[0] == led || pair[1] == led)
            return group;
    }
    return 0;
}

const std::array<uint8_t, kPadWaveLevels>& PadWaveCurve()
{
    // Built on the first call only; a function-local static is initialised once even across
    // threads.
    static const std::array<uint8_t, kPadWaveLevels> curve = [] {
        std::array<uint8_t, kPadWaveLevels> levels{};
        std::copy(kWaveRise.begin(), kWaveRise.end(), levels.begin());
        // The second half is the first reversed, so entries 47 and 48 are both 255 and entry 95 is
        // 22.
        std::copy(kWaveRise.rbegin(), kWaveRise.rend(), levels.begin() + kWaveRise.size());
        return levels;
    }();
    return curve;
}

int PadEffectInterval(int effect, int speed)
{
    // Custom-step effects get 0 before the speed is looked up.
    if (effect == kPadEffectCustom || effect >= kPadFirstCustomEffect)
        return 0;
    return kPadIntervals[static_cast<size_t>(ClampLevel(speed))];
}

CMousePadLighting::CMousePadLighting(CLightPreview& preview, CReactiveKeys& reactive,
                                     std::function<bool()> shouldStep, std::function<void()> changed)
    : CDeviceLighting(preview, kPadLedCount, std::move(shouldStep), std::move(changed)), reactive_(reactive)
{
}

bool CMousePadLighting::PlaysCustomSteps(int effect) const
{
    return effect == kPadEffectCustom || effect >= kPadFirstCustomEffect;
}

bool CMousePadLighting::BuiltInAnimates(int effect) const
{
    switch (effect) {
    case kPadEffectWave:
    case kPadEffectSpectrum:
    case kPadEffectBreathing:
    case kPadEffectBlink:
    case kPadEffectRipple:
    case kPadEffectRipplePairs:
        return true;
    default:
        return false;
    }
}

void CMousePadLighting::Generate(CLightPreview& target, int effect, uint32_t nowMs)
{
    switch (effect) {
    case kPadEffectWave:
        return PadWave(target);
    case kPadEffectSpectrum:
        return target.PreviewSpectrum();
    case kPadEffectBreathing:
        return target.PreviewBreathing();
    case kPadEffectStatic:
        return target.PreviewStatic();
    case kPadEffectBlink:
        return target.PreviewBlink(nowMs);
    case kPadEffectRipple:
        return PadRipple(target, false);
    case kPadEffectRipplePairs:
        return PadRipple(target, true);
    // Any number not listed, kPadEffectOff included, shows the LEDs off.
    default:
        return target.PreviewOff();
    }
}

void CMousePadLighting::PadWave(CLightPreview& target)
{
    const uint8_t brightness = BrightnessOf(target.State());
    if (target.State().multiColor)
        PadMultiColorWave(target, brightness);
    else
        PadSingleColorWave(target, brightness);
}

void CMousePadLighting::PadMultiColorWave(CLightPreview& target, uint8_t brightness)
{
    const uint8_t phase = StepPhase(target.State().fx != 0, kSpectrumLoop, target.Phase(), 1);
    target.SetPhase(phase);
    // The first LED starts one past the phase; the index wraps as uint8_t.
    auto index = static_cast<uint8_t>(phase + 1);
    for (int led = 0; led < kPadLedCount; ++led) {
        target.SetLed(led, PackLed(Spectrum()[index % kSpectrumSize], brightness));
        index = static_cast<uint8_t>(
            index + (Between(index, kSpectrumWrapFrom, kSpectrumWrapTo) ? kSpectrumWrapStep : kSpectrumLedStep));
    }
}

// The curve index walk can reach 96 (one past the curve's end) from phase
// 95: the curve is read modulo its length.
void CMousePadLighting::PadSingleColorWave(CLightPreview& target, uint8_t brightness)
{
    const LightInfoRecord& state = target.State();
    const uint8_t phase = StepPhase(state.fx != 0, kPadWaveLevels, target.Phase(), 1);
    target.SetPhase(phase);
    const Rgb color{state.red, state.green, state.blue};
    auto index = static_cast<uint8_t>(phase + 1);
    for (int led = 0; led < kPadLedCount; ++led) {
        const uint8_t level = Dimmed(PadWaveCurve()[index % kPadWaveLevels], brightness);
        target.SetLed(led, PackLed(color, level));
        index = Between(index, kCurveBackFrom, kCurveBackTo) ? static_cast<uint8_t>(index - kCurveBackStep)
                                                             : static_cast<uint8_t>(index + kCurveLedStep);
    }
}

void CMousePadLighting::PadRipple(CLightPreview& target, bool byPairs)
{
    // exchange reads and clears the flag in one step, so one RestartEffect from another thread
    // resets the ripple once.
    if (restart_.exchange(false)) {
        reactive_.ClearReactiveLevels();
        reactive_.Ring()[0] = 1;
        rippleCalls_ = 0;
    }
    const LightInfoRecord& state = target.State();
    const uint8_t phase = StepPhase(state.fx != 0, kSpectrumLoop, target.Phase(), 1);
    target.SetPhase(phase);
    // The counter rises every call but the ring moves only on even calls; the group levels still
    // step on every call.
    if (++rippleCalls_ % 2 == 0) {
        reactive_.MarkPressedKeys();
        reactive_.RotateRing(state.fx);
    }
    for (int group = 0; group < kPadLedGroupCount; ++group)
        reactive_.StepReactiveLevel(group, kRippleDecayMode);
    const uint8_t brightness = BrightnessOf(state);
    for (int led = 0; led < kPadLedCount; ++led) {
        const int group = PadLedGroup(led);
        // By pairs, LEDs 1 and 14 share group 0 and offset 0; per LED, LED 14 sits 168 into the
        // spectrum.
        const int colorStep = (byPairs ? group : led) * kRippleColorStep;
        const Rgb color = state.multiColor ? Spectrum()[static_cast<size_t>((phase + colorStep) % kSpectrumLoop)]
                                           : Rgb{state.red, state.green, state.blue};
        // Brightness comes from the group's level, so both LEDs of a pair, and LED 0 with the
        // first pair, light together.
        target.SetLed(led, PackLed(color, Dimmed(reactive_.Level(group), brightness)));
    }
}
