/*
 * Keeps one packed colour per LED in atomics plus the effect state (phase, colour index, blink
 * on/off and last toggle time) that each Preview call advances before filling every LED with one
 * colour. Phase and colour index are shared by all effects, so a switch of effect carries them
 * over and each effect brings them into its own range.
 */
#include "devices/page/light_preview.h"

void CLightPreview::SetLightCount(int count)
{
    // A negative count gives an empty list; the new atomics start at zero, and the counter moves
    // even when nothing was lit so a painter repaints.
    leds_ = std::vector<std::atomic<LedColor>>(static_cast<size_t>(count > 0 ? count : 0));
    ++changes_;
}

void CLightPreview::Store(std::atomic<LedColor>& led, LedColor color)
{
    // exchange returns the old value, so refilling the same colour every tick leaves Changes
    // alone.
    if (led.exchange(color) != color)
        ++changes_;
}

bool CLightPreview::SetLed(int index, LedColor color)
{
    if (index < 0 || index >= LightCount())
        return false;
    Store(leds_[static_cast<size_t>(index)], color);
    return true;
}

LedColor CLightPreview::GetLed(int index) const
{
    return index >= 0 && index < LightCount() ? leds_[static_cast<size_t>(index)].load() : 0;
}

std::vector<LedColor> CLightPreview::Snapshot() const
{
    std::vector<LedColor> copy;
    copy.reserve(leds_.size());
    for (const std::atomic<LedColor>& led : leds_)
        copy.push_back(led.load());
    return copy;
}

void CLightPreview::FillAll(Rgb color, uint8_t level)
{
    const LedColor packed = PackLed(color, level);
    for (std::atomic<LedColor>& led : leds_)
        Store(led, packed);
}

uint8_t CLightPreview::BreathingLevel() const
{
    // The curve value scaled by the brightness: curve 255 at level 4 (192) gives 255 x 192 / 256 =
    // 191.
    return static_cast<uint8_t>(BreathingCurve()[phase_ % kBreathingSize] * Brightness() / 256);
}

void CLightPreview::PreviewBreathing()
{
    phase_ = StepPhase(true, kBreathingSize, phase_, 2);
    // The phase runs 0, 2 ... 126 and wraps to 0 once per breath; the colour index then steps by
    // 16 through 0 ... 192, the last spectrum entry, and back to 0.
    if (phase_ == 0) {
        colorIndex_ = static_cast<uint8_t>(colorIndex_ + 16);
        if (colorIndex_ > kSpectrumLoop)
            colorIndex_ = 0;
    }
    const Rgb color = state_.multiColor ? Spectrum()[colorIndex_] : StateColor();
    FillAll(color, BreathingLevel());
}

void CLightPreview::PreviewColorSteps()
{
    phase_ = StepPhase(state_.fx != 0, kBreathingSize, phase_, 2);
    // phase_ is 0 once per cycle whichever way it steps; from then on the index runs 1 to 6 and
    // wraps, so entry 0 shows only until the first wrap.
    if (phase_ == 0) {
        if (colorIndex_ > 5)
            colorIndex_ = 0;
        ++colorIndex_;
    }
    FillAll(kBasicColors[colorIndex_ % kBasicColorCount], BreathingLevel());
}

void CLightPreview::PreviewStatic()
{
    FillAll(StateColor(), Brightness());
}

void CLightPreview::PreviewSpectrum()
{
    phase_ = StepPhase(state_.fx != 0, kSpectrumLoop, phase_, 1);
    FillAll(Spectrum()[phase_ % kSpectrumSize], Brightness());
}

bool CLightPreview::Toggled(uint32_t nowMs)
{
    const uint32_t period = static_cast<uint32_t>(kBlinkPeriods[ClampLevel(state_.speed)] * kBlinkUnitMs);
    // Unsigned subtraction stays right across the clock's wrap; speed 0 waits 28 x 200 = 5600 ms,
    // speed 4 waits 1400 ms.
    if (nowMs - lastToggleMs_ < period)
        return false;
    on_ = !on_;
    lastToggleMs_ = nowMs;
    return true;
}

void CLightPreview::PreviewBlink(uint32_t nowMs)
{
    if (Toggled(nowMs)) {
        const int next = phase_ + 16;
        phase_ = next >= kSpectrumLoop ? 0 : static_cast<uint8_t>(next);
    }
    if (!on_) {
        FillAll({}, 0);
        return;
    }
    FillAll(state_.multiColor ? Spectrum()[phase_ % kSpectrumSize] : StateColor(), Brightness());
}

void CLightPreview::PreviewFourColorFlash(uint32_t nowMs)
{
    // The modulo also brings a phase left by another effect back into 0..3.
    if (Toggled(nowMs))
        phase_ = static_cast<uint8_t>((phase_ + 1) % kFlashColorCount);
    if (!on_) {
        FillAll({}, 0);
        return;
    }
    FillAll(kBasicColors[kFlashColorFirst + phase_ % kFlashColorCount], Brightness());
}

void CLightPreview::PreviewOff()
{
    FillAll({}, 0);
}
