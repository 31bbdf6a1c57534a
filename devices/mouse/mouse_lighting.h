#pragma once
// The mouse page's lighting preview: the mouse's own effects (wave, ripple,
// reactive) on the thread every page's lighting runs (devices/page/device_lighting.h).
// Effects from kMouseFirstCustomEffect on play the custom effect's steps.

#include "devices/page/device_lighting.h"
#include "devices/page/reactive_keys.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

// The mouse's 15 LEDs in the 7 groups the wave and the ripple light together.
constexpr int kMouseLedCount = 15;
constexpr int kMouseLedGroupCount = 7;

// Mouse light effects by number, as the lighting panel numbers them.
constexpr int kEffectStatic = 0;
constexpr int kEffectBreathing = 1;
constexpr int kEffectWave = 2;
constexpr int kEffectSpectrum = 3;
constexpr int kEffectRipple = 4;
constexpr int kEffectColorSteps = 5;
constexpr int kEffectOff = 6;
constexpr int kEffectFourColorFlash = 7;
constexpr int kEffectBlink = 8;
constexpr int kEffectReactive = 9;
constexpr int kEffectColorStepsToo = 10;
// Custom effects, played by the custom-effect player, are numbered from
// kMouseFirstCustomEffect (12) on; effect 11 has no preview of its own and shows dark.

// Ticks (kPreviewTickMs) between two steps of an effect at a speed 0..4.
int EffectInterval(int effect, int speed);

class CMouseLighting : public CDeviceLighting {
public:
    CMouseLighting(CLightPreview& preview, CReactiveKeys& reactive, std::function<bool()> shouldStep,
                   std::function<void()> changed = {});
    ~CMouseLighting() override { Stop(); }

    // Both are asked from the UI thread and done on the lighting thread at
    // its next step, so the ring and the levels have one writer.
    // A new effect: the reactive levels start dark and the ring's first entry is marked.
    void RestartEffect() { restart_ = true; }
    // Every LED lights up at full level in a random colour (a key press in
    // effect 9); the thread is woken to play it.
    void StartReactive(uint32_t seed);

    void PreviewWave() { PreviewWave(Preview()); }
    void PreviewRipple() { PreviewRipple(Preview()); }
    void PreviewReactive() { PreviewReactive(Preview()); }

protected:
    bool PlaysCustomSteps(int effect) const override;
    int OffEffect() const override { return kEffectOff; }
    int IntervalTicks(int effect, int speed) const override { return EffectInterval(effect, speed); }
    bool BuiltInAnimates(int effect) const override;
    void Generate(CLightPreview& target, int effect, uint32_t nowMs) override;

private:
    void PreviewWave(CLightPreview& target);
    void PreviewRipple(CLightPreview& target);
    void PreviewReactive(CLightPreview& target);

    void TakeRestart();
    void LightEveryLed(uint32_t seed);

    CReactiveKeys& reactive_;
    std::atomic<bool> restart_{false};
    std::atomic<bool> reactiveStart_{false};
    std::atomic<uint32_t> reactiveSeed_{0};

    // Per LED: 0 idle, 1 rising, 2 falling; its level and colour index.
    std::array<uint8_t, kMouseLedCount> reactiveStage_{};
    std::array<uint8_t, kMouseLedCount> reactiveLevel_{};
    std::array<uint8_t, kMouseLedCount> reactiveColor_{};
};
