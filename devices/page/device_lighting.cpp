/*
 * Runs the preview on its own thread. Each pass asks shouldStep_, steps the current effect, and
 * calls changed_ if the preview's change counter moved. It then sleeps for StepIntervalMs, or with
 * no time-out until woken. A custom effect is played by drawing its current step as a built-in
 * effect on the private player_ and copying that preview's LEDs to the page's preview. stepsLock_
 * guards the step list and its position, which SetCustomSteps replaces from other threads.
 */
#include "devices/page/device_lighting.h"

#include "platform/trace.h"

#include <algorithm>
#include <chrono>

namespace {

uint32_t SteadyMs()
{
    using namespace std::chrono;
    // The value is truncated to 32 bits. The differences taken from it are modular, so a wrap
    // between two steps still gives the right elapsed time.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CDeviceLighting::CDeviceLighting(CLightPreview& preview, int ledCount, std::function<bool()> shouldStep,
                                 std::function<void()> changed)
    : preview_(preview), shouldStep_(std::move(shouldStep)), changed_(std::move(changed))
{
    player_.SetLightCount(ledCount);
}

void CDeviceLighting::Start()
{
    Stop();
    // Cleared after the old thread has ended, so the Set that stopped it does not stop the new
    // thread at once.
    stop_.Reset();
    thread_ = std::thread([this] { Run(); });
}

void CDeviceLighting::Stop()
{
    if (!thread_.joinable())
        return;
    stop_.Set();
    thread_.join();
}

void CDeviceLighting::Run()
{
    bool stopped = false;
    while (!stopped) {
        if (!shouldStep_()) {
            // WaitOrWake's result becomes the stop flag.
            stopped = stop_.WaitOrWake();
            continue;
        }
        const uint32_t before = preview_.Changes();
        StepEffect(SteadyMs());
        if (preview_.Changes() != before && changed_)
            changed_();
        stopped = Animates() ? stop_.WaitOrWake(std::chrono::milliseconds(StepIntervalMs(SteadyMs())))
                             : stop_.WaitOrWake();
    }
    Trace("MS灯光线程设定退出");
}

void CDeviceLighting::StepEffect(uint32_t nowMs)
{
    const int effect = preview_.State().selectItem;
    if (PlaysCustomSteps(effect))
        PlayCustomEffect(nowMs);
    else
        Generate(preview_, effect, nowMs);
}

bool CDeviceLighting::Animates()
{
    const int effect = preview_.State().selectItem;
    if (!PlaysCustomSteps(effect))
        return BuiltInAnimates(effect);
    std::lock_guard lock(stepsLock_);
    return customSteps_.size() > 1 || (customSteps_.size() == 1 && BuiltInAnimates(playedEffect_));
}

int CDeviceLighting::StepIntervalMs(uint32_t nowMs)
{
    const LightInfoRecord& state = preview_.State();
    if (!PlaysCustomSteps(state.selectItem))
        return IntervalTicks(state.selectItem, state.speed) * kPreviewTickMs;
    int stepLeftMs = 0;
    {
        std::lock_guard lock(stepsLock_);
        if (!customSteps_.empty()) {
            const int32_t elapsed = static_cast<int32_t>(nowMs - customStepStart_);
            // The result is at least 1 ms. A step with time 500 at 480 ms elapsed leaves 20; a
            // step already overdue leaves 1.
            stepLeftMs = std::max(customSteps_[customStep_].time - elapsed, 1);
        }
    }
    if (!BuiltInAnimates(playedEffect_))
        return stepLeftMs;
    // An animated step is redrawn at its effect's interval or at the end of the step, whichever
    // comes first.
    return std::min(IntervalTicks(playedEffect_, player_.State().speed) * kPreviewTickMs, stepLeftMs);
}

void CDeviceLighting::SetCustomSteps(std::vector<LedEffectStep> steps)
{
    std::lock_guard lock(stepsLock_);
    customSteps_ = std::move(steps);
    customStep_ = 0;
    // The next play restarts the step clock at its own time.
    customStarted_ = false;
}

void CDeviceLighting::PlayCustomEffect(uint32_t nowMs)
{
    LedEffectStep step;
    {
        std::lock_guard lock(stepsLock_);
        if (customSteps_.empty()) {
            preview_.PreviewOff();
            return;
        }
        if (!customStarted_) {
            customStarted_ = true;
            customStepStart_ = nowMs;
        }
        // Moves at most one step per call, wrapping to 0, and a negative time counts as 0. With
        // times 100 and 200 starting at 1000, a call at 1100 moves to step 1.
        if (nowMs - customStepStart_ >= static_cast<uint32_t>(std::max(customSteps_[customStep_].time, 0))) {
            customStep_ = (customStep_ + 1) % customSteps_.size();
            customStepStart_ = nowMs;
        }
        step = customSteps_[customStep_];
    }
    // The step is shown as the built-in effect of its mode, in its own
    // colours, on the player's own preview; its LEDs are then the page's.
    LightInfoRecord played = preview_.State();
    // A step whose mode would itself play custom steps is shown as the off effect.
    played.selectItem = static_cast<uint8_t>(PlaysCustomSteps(step.regMode) ? OffEffect() : step.regMode);
    played.light = step.brightness;
    played.speed = step.speed;
    played.fx = step.direction;
    played.multiColor = step.multiColor;
    played.red = step.red;
    played.green = step.green;
    played.blue = step.blue;
    player_.SetState(played);
    playedEffect_ = played.selectItem;
    Generate(player_, played.selectItem, nowMs);
    const std::vector<LedColor> leds = player_.Snapshot();
    for (size_t led = 0; led < leds.size(); ++led)
        preview_.SetLed(static_cast<int>(led), leds[led]);
}
