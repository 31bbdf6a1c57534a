// The mouse pad's page as a user drives it, against the simulated pad: the
// picture's lights run the chosen effect, every lighting control changes the
// pad's lighting block, a re-plugged pad shows what was set, the pad's own
// profile button shows on the page, and "same mode" on the mouse page carries
// the mouse's effect to the pad.

#include "devices/mousepad/mousepad_lighting.h"
#include "pages/simulated_program.h"
#include "pages/velmora_mouse_device.h"
#include "pages/velmora_mouse_pad_device.h"
#include "ui/controls/device_key_button.h"
#include "ui/notify.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

using devsim::Device;
using devsim::MemoryArea;
using devsim::Port;

// Fixture built on SimulatedProgram with the default test base. Its helpers find the first pad and
// mouse pages, wait until a page has loaded, and read single bytes of the simulated pad's settings
// area.
class MousePadPageTest : public SimulatedProgram<> {
protected:
    // QList::value(0) returns null when no pad page exists yet, and qobject_cast also gives null
    // for a page of another class, so callers can poll this before discovery.
    CVelmoraMousePadDevice* Pad() { return qobject_cast<CVelmoraMousePadDevice*>(window.Pages().mousePads.value(0)); }
    CVelmoraMouseDevice* Mouse() { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); }
    // True only once the page has loaded at least `times` times and its worker has no job pending;
    // a null page gives false, so this can be polled while the page does not yet exist.
    static bool Loaded(CVelmoraUSBDevice* page, int times = 1)
    {
        return page && page->LoadCount() >= times && page->IsWorkerIdle();
    }
    // False when the pad has no entry in the device list or the entry is hidden; the unplug wait
    // relies on this.
    bool Shows()
    {
        const CDeviceOptionUI* entry = window.DeviceList().EntryOf(Pad());
        return entry && entry->IsEntryVisible();
    }
    // The ASSERTs here return only from this helper, because gtest does not end the calling test
    // on a fatal failure inside a helper.
    void PlugPad()
    {
        ASSERT_TRUE(sim->Plug(Port::MousePad));
        ASSERT_TRUE(RunEventsUntil([&] { return Loaded(Pad()); }));
    }
    // Searches all of the page's descendants by object name. A missing control records a non-fatal
    // failure that names it, and null is returned; a null page also gives null.
    template <class T>
    static T* Control(CVelmoraUSBDevice* page, const char* name)
    {
        T* control = page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A failed read gives 0xEE instead of a byte, so the test's comparison fails rather than
    // passing on a zero.
    uint8_t PadByte(size_t at) const
    {
        const auto byte = sim->ReadArea(Device::MousePad, MemoryArea::Settings, at, 1);
        return byte ? byte->front() : 0xEE;
    }
};

// The simulated pad starts in its profile 0: wave, many colours, brightness 4, speed 2, direction 0.
const Action kActions[] = {
    {"deng_light_slider", 1, "", kPadBlockBrightness, 1},
    {"deng_speed_slider", 0, "", kPadBlockSpeed, 4},
    {"deng_FXL_check", 0, "", kPadBlockDirection, 1},
    {"deng_7color_check", 0, "", kPadBlockMultiColor, 0},
    {"deng_edit_G", 0, "300", kPadBlockGreen, 255},
    {"deng_edit_R", 0, "17", kPadBlockRed, 17},
    {"light_combo_modeSelect", kPadEffectRipplePairs, "", kPadBlockEffect, kPadEffectRipplePairs},
};

}  // namespace

TEST_F(MousePadPageTest, ThePictureShowsTheFifteenRimLightsRunningTheEffect)
{
    PlugPad();
    CVelmoraMousePadDevice* pad = Pad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetDeviceKind(), kKindMousePad);
    // There must be exactly kPadLedCount light controls and none may be null, because the checks
    // below index light 3 directly.
    ASSERT_EQ(pad->LightControls().size(), kPadLedCount);
    for (const auto& light : pad->LightControls())
        ASSERT_NE(light, nullptr);
    EXPECT_EQ(pad->Preview().State().selectItem, kPadEffectWave);
    // The effect list holds exactly kPadFirstCustomEffect entries, one per index below that
    // constant.
    EXPECT_EQ(Control<QComboBox>(pad, "light_combo_modeSelect")->count(), int{kPadFirstCustomEffect});

    ASSERT_TRUE(RunEventsUntil([&] { return pad->IsOnScreen(); }));
    CDeviceKeyButtonUI* light = pad->LightControls().at(3);
    // The first colour is sampled, then the wait passes as soon as light 3 shows any other colour.
    const QRgb first = light->GetLightColor();
    EXPECT_TRUE(RunEventsUntil([&] { return light->GetLightColor() != first; })) << "the wave runs round the rim";

    // Perform uses only the control, value and typed fields; the block byte and expected value
    // given here are never checked.
    Perform(pad, {"light_combo_modeSelect", kPadEffectStatic, "", kPadBlockEffect, 0});
    // After switching to the static effect, the speed controls must be disabled.
    EXPECT_FALSE(Control<QWidget>(pad, "deng_speed_layout")->isEnabled()) << "a still effect has no speed";
    // The wait passes only when the preview's LED 3 and the drawn light both hold 0, 255, 180, so
    // the model and the screen are checked together.
    EXPECT_TRUE(RunEventsUntil([&] {
        return LedRgb(pad->Preview().GetLed(3)) == Rgb{0, 255, 180} && light->GetLightColor() == qRgb(0, 255, 180);
    })) << "static: every light in the pad's colour";
}

// Each action in kActions is applied, and the pad byte at its offset is checked after each one. A
// stored byte need not equal what the user set: speed slider 0 is expected as 4, and green typed
// as "300" is expected as 255. Afterwards the pad is unplugged and plugged again, and the page
// must show the written values.
TEST_F(MousePadPageTest, EveryLightingControlReachesThePadAndComesBackAfterReplugging)
{
    PlugPad();
    for (const Action& action : kActions) {
        Perform(Pad(), action);
        EXPECT_EQ(PadByte(action.blockByte), action.expected) << action.control;
    }
    EXPECT_EQ(Pad()->LastWriteResult(), kResultSuccess);
    EXPECT_EQ(PadByte(9), 15) << "a byte the page does not set is held";

    // The reload wait needs one load more than this count, so a load from before the unplug cannot
    // satisfy it.
    const int loads = Pad()->LoadCount();
    sim->Unplug(Port::MousePad);
    // The wait ensures the pad's list entry has gone before the pad is plugged again.
    ASSERT_TRUE(RunEventsUntil([&] { return !Shows(); }));
    ASSERT_TRUE(sim->Plug(Port::MousePad));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(Pad(), loads + 1); }));
    // These values are read back from the device after the replug: ripple pairs, brightness 1,
    // speed 0, direction checked, green "255". Red is checked through the profile's light record.
    EXPECT_EQ(Control<QComboBox>(Pad(), "light_combo_modeSelect")->currentIndex(), kPadEffectRipplePairs);
    EXPECT_EQ(Control<QSlider>(Pad(), "deng_light_slider")->value(), 1);
    EXPECT_EQ(Control<QSlider>(Pad(), "deng_speed_slider")->value(), 0);
    EXPECT_TRUE(Control<QAbstractButton>(Pad(), "deng_FXL_check")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(Pad(), "deng_edit_G")->text(), "255");
    EXPECT_EQ(Pad()->Profile().ReadLightInfo().red, 17);
}

// A profile-button press on the simulated pad must lead to exactly one refresh. The page must then
// show profile 2's effect in the preview and the combo, and mention 2 in the info label.
TEST_F(MousePadPageTest, ThePadsOwnProfileButtonShowsOnThePage)
{
    PlugPad();
    ASSERT_TRUE(sim->PressProfileButton(Device::MousePad, 2));
    // The count must equal 1, not at least 1, so a single press that caused two refreshes would
    // fail this wait.
    ASSERT_TRUE(RunEventsUntil([&] { return Pad()->SyncRefreshCount() == 1 && Pad()->IsWorkerIdle(); }));
    EXPECT_EQ(Pad()->Preview().State().selectItem, kPadEffectRipple) << "profile 2, read from offset 50";
    EXPECT_EQ(Control<QComboBox>(Pad(), "light_combo_modeSelect")->currentIndex(), kPadEffectRipple);
    EXPECT_TRUE(Control<QLabel>(Pad(), "mousepad_info_text")->text().contains("2"));
}

// The pad and a cable mouse are plugged and the mouse page is selected through its list entry. The
// mouse is set to effect index 1 with blue 77, and "same mode" is triggered. After both workers
// are idle, the pad must hold that effect and colour and report lighting sync on.
TEST_F(MousePadPageTest, SameModeOnTheMousePageCarriesTheMousesEffectToThePad)
{
    PlugPad();
    ASSERT_TRUE(sim->Plug(Port::MouseCable));
    ASSERT_TRUE(RunEventsUntil([&] { return Loaded(Mouse()); }));
    // The mouse page is opened by clicking its device-list entry, as a user would; the next assert
    // checks that it became the current page.
    window.DeviceList().EntryOf(Mouse())->SelectButton()->click();
    ASSERT_EQ(window.CurrentPage(), Mouse());

    // The offset and expected fields are zero because Perform ignores them.
    Perform(Mouse(), {"light_combo_modeSelect", 1, "", 0, 0});  // the mouse's breathing
    Perform(Mouse(), {"deng_edit_B", 0, "77", 0, 0});
    // The same-mode control receives a "click" notification with value 0 directly, not a button
    // press.
    SendNotify(Control<QWidget>(Mouse(), "deng_same_mode"), QStringLiteral("click"), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return Pad()->IsWorkerIdle() && Mouse()->IsWorkerIdle(); }));

    // Every pad check below uses the pad's own breathing constant, not the mouse's combo index 1.
    constexpr uint8_t kPadBreathing = kPadEffectBreathing;
    EXPECT_EQ(PadByte(kPadBlockEffect), kPadBreathing);
    EXPECT_EQ(PadByte(kPadBlockBlue), 77);
    EXPECT_EQ(Pad()->Preview().State().selectItem, kPadBreathing);
    EXPECT_EQ(Pad()->GetLightingSync(), 1);
    EXPECT_EQ(Pad()->Profile().ReadLightInfo().selectItem, kPadBreathing);
}
