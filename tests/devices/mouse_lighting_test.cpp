// The mouse page's lighting preview: its own effects, the custom-effect
// player and the thread that steps them.

#include "devices/mouse/mouse_lighting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Sizes the preview before each test; the LED indexes and the levels lambda below rely on that
// count.
class MouseLightingTest : public ::testing::Test {
protected:
    void SetUp() override { preview_.SetLightCount(kMouseLedCount); }

    // Builds a LightInfoRecord and hands it to the preview. Direction goes into fx, and an omitted
    // colour is all zero.
    void SetState(int effect, uint8_t brightness, uint8_t speed, Rgb color = {}, uint8_t direction = 1)
    {
        LightInfoRecord state;
        state.selectItem = static_cast<uint8_t>(effect);
        state.light = brightness;
        state.speed = speed;
        state.fx = direction;
        state.red = color.red;
        state.green = color.green;
        state.blue = color.blue;
        preview_.SetState(state);
    }

    // lighting_ is declared last so the preview, the reactive keys and both atomics exist before
    // it is built. Its callbacks read step_ and count changes_; both are atomic because the thread
    // started by Start calls them.
    CLightPreview preview_;
    CReactiveKeys reactive_;
    std::atomic<bool> step_{true};
    std::atomic<int> changes_{0};
    CMouseLighting lighting_{preview_, reactive_, [this] { return step_.load(); }, [this] { ++changes_; }};

    // Waits (bounded) until `led` shows `color`.
    bool Shows(int led, LedColor color)
    {
        // Spins with yield for up to ten seconds, then checks once more. A late match still
        // passes, and a timeout returns false.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (preview_.GetLed(led) != color && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return preview_.GetLed(led) == color;
    }
};

// Builds a custom-effect step at brightness and speed 4, shown for `ms` milliseconds of the
// player's clock.
LedEffectStep Step(uint8_t mode, Rgb color, int32_t ms)
{
    LedEffectStep step;
    step.regMode = mode;
    step.brightness = 4;
    step.speed = 4;
    step.red = color.red;
    step.green = color.green;
    step.blue = color.blue;
    step.time = ms;
    return step;
}

}  // namespace

TEST(MouseLightingIntervals, EachEffectStepsAtItsSpeed)
{
    // Tick counts per effect and speed. The raw numbers 11 and 12 are effects without a named
    // constant here, and 12 at speed 4 gives 0 ticks.
    const std::array<std::array<int, 3>, 8> cases = {{
        // effect, speed, ticks
        {kEffectStatic, 0, 15}, {kEffectStatic, 4, 2}, {kEffectRipple, 0, 28}, {kEffectRipple, 4, 7},
        {kEffectReactive, 2, 8}, {kEffectBlink, 9, 15}, {11, 0, 15}, {12, 4, 0},
    }};
    for (const auto& [effect, speed, ticks] : cases)
        EXPECT_EQ(EffectInterval(effect, speed), ticks) << effect << " at speed " << speed;
}

TEST_F(MouseLightingTest, TheWaveRunsAlongTheGroups)
{
    // Brightness 4 shows as level 192, as in the static and custom tests.
    SetState(kEffectWave, 4, 0);
    lighting_.PreviewWave();
    // Phase 1: the first group shows spectrum entry 2, each next group 7 further on.
    EXPECT_EQ(preview_.GetLed(0), PackLed(Spectrum()[2], 192));
    EXPECT_EQ(preview_.GetLed(13), PackLed(Spectrum()[2], 192));
    EXPECT_EQ(preview_.GetLed(1), PackLed(Spectrum()[9], 192));
    // LEDs 6, 14 and 7 form the seventh group: 2 + 6 × 7 = 44 in the spectrum.
    for (int led : {6, 14, 7})
        EXPECT_EQ(preview_.GetLed(led), PackLed(Spectrum()[44], 192)) << led;
}

TEST_F(MouseLightingTest, AKeyPressLightsEveryLedThatThenFades)
{
    SetState(kEffectReactive, 4, 0, {255, 0, 0});
    // A press on key 7 lights LED 3 too, so every LED takes part. The level falls from 191 to 180
    // after one step and reaches 0 within 20 more.
    lighting_.StartReactive(7);
    lighting_.PreviewReactive();
    EXPECT_EQ(preview_.GetLed(3), PackLed({255, 0, 0}, 191));
    lighting_.PreviewReactive();
    EXPECT_EQ(preview_.GetLed(3), PackLed({255, 0, 0}, 180));
    for (int i = 0; i < 20; ++i)
        lighting_.PreviewReactive();
    EXPECT_EQ(LedLevel(preview_.GetLed(3)), 0);
}

// A restart asked from the page takes effect at the ripple's next step, on the lighting thread.
TEST_F(MouseLightingTest, ARestartedRippleStartsAgainFromItsFirstStep)
{
    // Collects the level of every LED, compared as a whole to tell whether the ripple is back at
    // its first step.
    const auto levels = [this] {
        std::vector<uint8_t> shown;
        for (int led = 0; led < kMouseLedCount; ++led)
            shown.push_back(LedLevel(preview_.GetLed(led)));
        return shown;
    };
    SetState(kEffectRipple, 4, 0);
    lighting_.RestartEffect();
    lighting_.PreviewRipple();
    const std::vector<uint8_t> first = levels();
    // Nine more steps must change the picture; otherwise a restart could not be told apart from no
    // restart.
    for (int i = 0; i < 9; ++i)
        lighting_.PreviewRipple();
    ASSERT_NE(levels(), first);
    lighting_.RestartEffect();
    lighting_.PreviewRipple();
    EXPECT_EQ(levels(), first);
}

TEST_F(MouseLightingTest, TheCustomPlayerShowsEachStepForItsTime)
{
    SetState(12, 4, 4);
    lighting_.PlayCustomEffect(0);
    EXPECT_EQ(preview_.GetLed(0), PackLed({}, 0)) << "no steps: dark";

    lighting_.SetCustomSteps({Step(kEffectStatic, {255, 0, 0}, 100), Step(kEffectStatic, {0, 0, 255}, 100)});
    // Several calls 2 ms apart show the first step. 1100 is 100 ms, the first step's time, after
    // 1000, and by then the second step shows.
    for (uint32_t ms = 1000; ms <= 1010; ms += 2)
        lighting_.PlayCustomEffect(ms);
    EXPECT_EQ(preview_.GetLed(0), PackLed({255, 0, 0}, 192));
    for (uint32_t ms = 1100; ms <= 1110; ms += 2)
        lighting_.PlayCustomEffect(ms);
    EXPECT_EQ(preview_.GetLed(0), PackLed({0, 0, 255}, 192));
    EXPECT_EQ(preview_.State().selectItem, 12) << "the page's state stays the custom effect";
}

TEST_F(MouseLightingTest, TheThreadDrawsAStillEffectWhenWokenAndEndsWhenStopped)
{
    SetState(kEffectStatic, 4, 4, {0, 255, 0});
    // Start runs the lighting thread; Shows waits for it because the checks race with that thread.
    lighting_.Start();
    EXPECT_TRUE(Shows(14, PackLed({0, 255, 0}, 192)));
    SetState(kEffectStatic, 4, 4, {0, 0, 255});
    lighting_.Wake();  // a still effect waits for news
    EXPECT_TRUE(Shows(14, PackLed({0, 0, 255}, 192)));
    EXPECT_GE(changes_, 2) << "each change is told";
    // With step_ false the step predicate reports false. Stop must still end the thread, and Start
    // must work again afterwards.
    step_ = false;  // an idle thread still ends at once
    lighting_.Stop();
    EXPECT_FALSE(lighting_.IsRunning());
    lighting_.Start();  // and can run again
    EXPECT_TRUE(lighting_.IsRunning());
}

TEST_F(MouseLightingTest, OnlyEffectsThatChangeTheLightsByThemselvesKeepStepping)
{
    // Checks whether an effect keeps the thread stepping on its own. Still and off effects, raw
    // effect 11 and an idle reactive effect do not.
    const std::array<std::pair<int, bool>, 9> cases = {{
        {kEffectStatic, false}, {kEffectOff, false}, {11, false}, {kEffectReactive, false},
        {kEffectBreathing, true}, {kEffectWave, true}, {kEffectRipple, true}, {kEffectBlink, true},
        {kEffectFourColorFlash, true},
    }};
    for (const auto& [effect, animates] : cases) {
        SetState(effect, 4, 4);
        EXPECT_EQ(lighting_.Animates(), animates) << effect;
    }
    lighting_.StartReactive(3);
    EXPECT_TRUE(lighting_.Animates()) << "a key press lights the reactive effect until it fades";

    SetState(12, 4, 4);
    EXPECT_FALSE(lighting_.Animates()) << "a custom effect without steps stays dark";
    lighting_.SetCustomSteps({Step(kEffectStatic, {255, 0, 0}, 100)});
    lighting_.PlayCustomEffect(0);
    // One 100 ms step is played from time 0, so at 40 ms there are 60 ms left, and that is the
    // wait returned.
    EXPECT_FALSE(lighting_.Animates()) << "one still step";
    EXPECT_EQ(lighting_.StepIntervalMs(40), 60) << "woken when the step ends";
    lighting_.SetCustomSteps({Step(kEffectStatic, {255, 0, 0}, 100), Step(kEffectStatic, {0, 0, 255}, 100)});
    // Two steps mean the colour changes over time, so the custom effect now animates.
    EXPECT_TRUE(lighting_.Animates());
}
