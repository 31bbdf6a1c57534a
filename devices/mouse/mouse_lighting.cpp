/*
 * Produces the mouse's lighting preview frames on the lighting thread. Generate picks a preview by
 * effect number, handing the plain effects to CLightPreview and drawing wave, ripple and reactive
 * here. Wave and ripple colour the seven LED groups of kLedGroups, and ripple scales each group by
 * the levels that CReactiveKeys steps. Reactive fades each of the 15 LEDs through its own stage,
 * level and colour. Restart and reactive requests arrive from the UI thread as atomic flags and
 * are consumed at the start of the next ripple or reactive step.
 */
#include "devices/mouse/mouse_lighting.h"

#include "devices/mouse/mouse_memory_map.h"

#include <algorithm>
#include <random>

namespace {

// The LEDs of each group, from the front of the mouse to its back.
constexpr std::array<std::array<int, 3>, kMouseLedGroupCount> kLedGroups = {{
    {0, 13, -1},
    {1, 12, -1},
    {2, 11, -1},
    {3, 10, -1},
    {4, 9, -1},
    {5, 8, -1},
    {6, 14, 7},
}};

// These are indexed by speed after ClampLevel, so a higher speed gives fewer ticks between steps:
// 15 at speed 0 and 2 at speed 4.
constexpr std::array<int, 5> kCommonIntervals = {15, 11, 8, 5, 2};
constexpr std::array<int, 5> kRippleIntervals = {28, 23, 18, 13, 7};

constexpr uint8_t kWaveGroupStep = 7;
constexpr uint8_t kWaveWrapStep = 71;  // skips the spectrum's end and wraps to its start
constexpr uint8_t kRippleColorStep = 15;
constexpr uint8_t kReactiveStep = 15;
constexpr uint8_t kFullLevel = 255;

Rgb SpectrumAt(int index)
{
    return Spectrum()[static_cast<size_t>(index % kSpectrumSize)];
}

uint8_t Scaled(uint8_t level, uint8_t by)
{
    // The result is level x by / 256, so 255 by 255 gives 254 and 128 by 255 gives 127.
    return static_cast<uint8_t>(level * by / 256);
}

}  // namespace

int EffectInterval(int effect, int speed)
{
    if (effect >= kMouseFirstCustomEffect)
        return 0;
    const auto& intervals = effect == kEffectRipple ? kRippleIntervals : kCommonIntervals;
    return intervals[static_cast<size_t>(ClampLevel(speed))];
}

CMouseLighting::CMouseLighting(CLightPreview& preview, CReactiveKeys& reactive, std::function<bool()> shouldStep,
                               std::function<void()> changed)
    : CDeviceLighting(preview, kMouseLedCount, std::move(shouldStep), std::move(changed)), reactive_(reactive)
{
}

bool CMouseLighting::PlaysCustomSteps(int effect) const
{
    return effect >= kMouseFirstCustomEffect;
}

bool CMouseLighting::BuiltInAnimates(int effect) const
{
    switch (effect) {
    case kEffectBreathing:
    case kEffectWave:
    case kEffectSpectrum:
    case kEffectRipple:
    case kEffectColorSteps:
    case kEffectColorStepsToo:
    case kEffectFourColorFlash:
    case kEffectBlink:
        return true;
    case kEffectReactive:
        // Reactive counts as animating only while a start is pending or some LED is still rising
        // or falling.
        return reactiveStart_ ||
               std::any_of(reactiveStage_.begin(), reactiveStage_.end(), [](uint8_t stage) { return stage != 0; });
    default:
        return false;
    }
}

void CMouseLighting::Generate(CLightPreview& target, int effect, uint32_t nowMs)
{
    switch (effect) {
    case kEffectStatic:
        return target.PreviewStatic();
    case kEffectBreathing:
        return target.PreviewBreathing();
    case kEffectWave:
        return PreviewWave(target);
    case kEffectSpectrum:
        return target.PreviewSpectrum();
    case kEffectRipple:
        return PreviewRipple(target);
    case kEffectColorSteps:
    case kEffectColorStepsToo:
        return target.PreviewColorSteps();
    case kEffectFourColorFlash:
        return target.PreviewFourColorFlash(nowMs);
    case kEffectBlink:
        return target.PreviewBlink(nowMs);
    case kEffectReactive:
        return PreviewReactive(target);
    default:
        return target.PreviewOff();
    }
}

namespace {

uint8_t BrightnessOf(const CLightPreview& target)
{
    return kBrightnessLevels[static_cast<size_t>(ClampLevel(target.State().light))];
}

void FillGroup(CLightPreview& target, int group, Rgb color, uint8_t level)
{
    for (int led : kLedGroups[static_cast<size_t>(group)]) {
        if (led >= 0)
            target.SetLed(led, PackLed(color, level));
    }
}

}  // namespace

void CMouseLighting::PreviewWave(CLightPreview& target)
{
    const uint8_t phase = StepPhase(target.State().fx != 0, kSpectrumLoop, target.Phase(), 1);
    target.SetPhase(phase);
    // Phase 0 gives 65 % 256 = 65, which is at least 64, so the index is 1; phase 200 gives 265 %
    // 256 = 9, below 64, so the index is 265 cut to a byte, 9.
    uint8_t index = static_cast<uint8_t>((phase + 65) % 256 >= 64 ? phase + 1 : phase + 65);
    for (int group = 0; group < kMouseLedGroupCount; ++group) {
        FillGroup(target, group, SpectrumAt(index), BrightnessOf(target));
        const bool nearEnd = index >= 185 && index <= 248;
        // Each next group moves 7 along, or 71 from 185..248, which wraps past 255: 185 + 71
        // becomes 0 and 248 + 71 becomes 63.
        index = static_cast<uint8_t>(index + (nearEnd ? kWaveWrapStep : kWaveGroupStep));
    }
}

void CMouseLighting::PreviewRipple(CLightPreview& target)
{
    // A pending restart is applied first, so this step already starts from dark levels and a
    // marked ring.
    TakeRestart();
    const uint8_t phase = StepPhase(true, kSpectrumLoop, target.Phase(), 8);
    target.SetPhase(phase);
    reactive_.MarkPressedKeys();
    reactive_.RotateRing(1);
    // The colour advances by 15 each time the phase comes back to 0, and resets to 0 once it would
    // pass kSpectrumLoop - 1.
    if (phase == 0) {
        const int next = target.ColorIndex() + kRippleColorStep;
        target.SetColorIndex(static_cast<uint8_t>(next > kSpectrumLoop - 1 ? 0 : next));
    }
    const Rgb color = SpectrumAt(target.ColorIndex());
    for (int group = 0; group < kMouseLedGroupCount; ++group) {
        reactive_.StepReactiveLevel(group, 0);
        FillGroup(target, group, color, Scaled(BrightnessOf(target), reactive_.Level(group)));
    }
}

void CMouseLighting::PreviewReactive(CLightPreview& target)
{
    // exchange consumes the request, so one StartReactive relights the LEDs once, however many
    // steps follow.
    if (reactiveStart_.exchange(false))
        LightEveryLed(reactiveSeed_);
    const LightInfoRecord& state = target.State();
    for (size_t led = 0; led < kMouseLedCount; ++led) {
        uint8_t& level = reactiveLevel_[led];
        // LightEveryLed starts each LED at full level, so a rising LED turns to falling on its
        // first step; it then takes 255 / 15 = 17 steps down to 0 and goes idle.
        if (reactiveStage_[led] == 1) {
            level = static_cast<uint8_t>(std::min(level + kReactiveStep, int{kFullLevel}));
            if (level == kFullLevel)
                reactiveStage_[led] = 2;
        } else if (reactiveStage_[led] == 2) {
            level = static_cast<uint8_t>(std::max(level - kReactiveStep, 0));
            if (level == 0)
                reactiveStage_[led] = 0;
        }
        const Rgb color = state.multiColor ? SpectrumAt(reactiveColor_[led]) : Rgb{state.red, state.green, state.blue};
        target.SetLed(static_cast<int>(led), PackLed(color, Scaled(BrightnessOf(target), level)));
    }
}

void CMouseLighting::StartReactive(uint32_t seed)
{
    // The seed is stored before the flag is raised, so a lighting thread that sees the flag reads
    // this seed or a later one.
    reactiveSeed_ = seed;
    reactiveStart_ = true;
    Wake();
}

void CMouseLighting::LightEveryLed(uint32_t seed)
{
    std::minstd_rand random(seed);
    for (size_t led = 0; led < kMouseLedCount; ++led) {
        reactiveStage_[led] = 1;
        reactiveLevel_[led] = kFullLevel;
        reactiveColor_[led] = static_cast<uint8_t>(random() % kSpectrumLoop);
    }
}

void CMouseLighting::TakeRestart()
{
    if (!restart_.exchange(false))
        return;
    reactive_.ClearReactiveLevels();
    reactive_.Ring()[0] = 1;
}
