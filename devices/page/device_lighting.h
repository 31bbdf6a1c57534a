#pragma once
// A device page's lighting preview thread, without widgets: it steps the
// current effect of the page's light state at the effect's interval, plays a
// custom effect's steps, and tells the page when an LED changed; the page
// paints the LED list on the UI thread. The thread sleeps on its stop event
// between two steps of an animated effect, and without a time-out while the
// lights stay as they are (a still effect, nothing to step): Wake makes it
// look again. It is stopped by setting the event, never killed.
//
// A family's lighting derives from it and gives its effects: which effect
// numbers play the custom steps, each built-in effect's generator and
// interval, and which of them animate. A derived class calls Stop() in its
// destructor, since the thread calls its operations.

#include "devices/page/light_preview.h"
#include "platform/stop_event.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CDeviceLighting {
public:
    // `shouldStep` tells the thread whether to step now (device ready, not
    // synchronised with other devices, the preview on screen); it is asked on
    // the thread. `changed` is called on the thread after a step that changed
    // an LED.
    CDeviceLighting(CLightPreview& preview, int ledCount, std::function<bool()> shouldStep,
                    std::function<void()> changed);
    virtual ~CDeviceLighting() = default;
    CDeviceLighting(const CDeviceLighting&) = delete;
    CDeviceLighting& operator=(const CDeviceLighting&) = delete;

    // Starts the thread (a running one is stopped first).
    void Start();
    // Wakes the thread and waits for it to end.
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }
    // What `shouldStep` answers, or the light state, may have changed: the
    // thread steps at once and goes on as the effect asks.
    void Wake() { stop_.Wake(); }

    // The custom effect's steps, replaced under the lock; play restarts at step 0.
    void SetCustomSteps(std::vector<LedEffectStep> steps);

    // One step of the current effect (the thread's work; the tests call it).
    void StepEffect(uint32_t nowMs);
    // Whether the lights change by themselves under the current effect; a
    // still one (static, off, a custom effect of one still step) is drawn once.
    bool Animates();
    // Milliseconds from the step at `nowMs` to the next: the effect's
    // interval, for a custom effect also the end of its step.
    int StepIntervalMs(uint32_t nowMs);
    // Shows the custom step that `nowMs` falls into.
    void PlayCustomEffect(uint32_t nowMs);

protected:
    // Effects whose number plays the custom effect's steps.
    virtual bool PlaysCustomSteps(int effect) const = 0;
    // The effect that shows every LED dark.
    virtual int OffEffect() const = 0;
    // Ticks (kPreviewTickMs) between two steps of a built-in effect at a speed.
    virtual int IntervalTicks(int effect, int speed) const = 0;
    virtual bool BuiltInAnimates(int effect) const = 0;
    // One step of a built-in effect on `target`, under its state.
    virtual void Generate(CLightPreview& target, int effect, uint32_t nowMs) = 0;

    CLightPreview& Preview() { return preview_; }

private:
    void Run();

    CLightPreview& preview_;
    CLightPreview player_;  // the custom-effect player's steps are drawn here first
    std::function<bool()> shouldStep_;
    std::function<void()> changed_;
    CStopEvent stop_;
    std::thread thread_;

    std::mutex stepsLock_;
    std::vector<LedEffectStep> customSteps_;
    size_t customStep_ = 0;
    uint32_t customStepStart_ = 0;
    bool customStarted_ = false;
    int playedEffect_ = -1;  // the built-in effect the custom step plays; none before the first
};
