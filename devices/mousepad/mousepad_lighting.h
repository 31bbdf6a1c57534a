#pragma once
// The mouse pad page's lighting preview: the pad's own effects (the wave
// and the two ripples) and the shared ones, on the thread every page's
// lighting runs (devices/page/device_lighting.h). Effect 5 and the effects
// from kPadFirstCustomEffect on play the custom effect's steps.

#include "devices/mousepad/mousepad_memory_map.h"
#include "devices/page/device_lighting.h"
#include "devices/page/reactive_keys.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

// Pad light effects by number, as the lighting panel numbers them.
constexpr int kPadEffectWave = 0;
constexpr int kPadEffectSpectrum = 1;
constexpr int kPadEffectBreathing = 2;
constexpr int kPadEffectStatic = 3;
constexpr int kPadEffectBlink = 4;
constexpr int kPadEffectCustom = 5;
constexpr int kPadEffectRipple = 6;
constexpr int kPadEffectRipplePairs = 7;
constexpr int kPadEffectOff = 8;

// The ripples light the rim in 7 groups: LED pairs facing each other across
// the pad, (1, 14), (2, 13) ... (7, 8); LED 0, between the first pair, lights
// with it.
constexpr int kPadLedGroupCount = 7;
int PadLedGroup(int led);

// The single-colour wave's levels: rising from 22 to 255 and falling back.
constexpr int kPadWaveLevels = 96;
const std::array<uint8_t, kPadWaveLevels>& PadWaveCurve();

// Turns of the lighting thread (kPreviewTickMs each) between two steps of an
// effect at a speed 0..4; 0 for the effects that play the custom steps.
int PadEffectInterval(int effect, int speed);

class CMousePadLighting : public CDeviceLighting {
public:
    CMousePadLighting(CLightPreview& preview, CReactiveKeys& reactive, std::function<bool()> shouldStep,
                      std::function<void()> changed = {});
    ~CMousePadLighting() override { Stop(); }

    // A new effect: the ripples start dark, from their first group. Callable
    // from any thread: the lighting thread starts them so at its next ripple step.
    void RestartEffect() { restart_ = true; }

    void PadWave() { PadWave(Preview()); }
    void PadRipple() { PadRipple(Preview(), false); }
    void PadRipplePairs() { PadRipple(Preview(), true); }

protected:
    bool PlaysCustomSteps(int effect) const override;
    int OffEffect() const override { return kPadEffectOff; }
    int IntervalTicks(int effect, int speed) const override { return PadEffectInterval(effect, speed); }
    bool BuiltInAnimates(int effect) const override;
    void Generate(CLightPreview& target, int effect, uint32_t nowMs) override;

private:
    void PadWave(CLightPreview& target);
    void PadMultiColorWave(CLightPreview& target, uint8_t brightness);
    void PadSingleColorWave(CLightPreview& target, uint8_t brightness);
    // Every LED (or, by pairs, every group) a colour of its own.
    void PadRipple(CLightPreview& target, bool byPairs);

    CReactiveKeys& reactive_;  // the ripple groups' levels and ring (lighting thread only)
    uint32_t rippleCalls_ = 0;  // the ripples step their ring every second call
    std::atomic<bool> restart_{false};
};
