/*
 * Builds the lighting panel from its layout and ties it to a page. The page's preview state fills
 * the controls, and each user change becomes a LightChange that ApplyLightChange applies to that
 * state. The result is packed into four option words for the page, saved to the profile and
 * written to the device. Controls are found by name through Control, which caches them in
 * controls_. SetPage connects to the page's DeviceDataChanged and SettingsReplaced signals and
 * must come before any event, since HandleFeatureEvent answers 0 without a page; the audio style's
 * values are kept in audio_ between SetAudioLightInfo and GetAudioLightInfo.
 */
#include "panels/light_control_ui.h"

#include "platform/trace.h"
#include "profiles/default_light.h"
#include "profiles/profile_paths.h"
#include "ui/dialog_builder.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace {

constexpr const char* kLayout = "XML\\CustomControlXML\\LightControl.xml";
constexpr const char* kModeCombo = "light_combo_modeSelect";
constexpr const char* kZzccCombo = "light_combo_ZZCCmodeSelect";
constexpr const char* kCustomCombo = "light_combo_custommodeSelect";
constexpr const char* kBrightnessSlider = "deng_light_slider";
constexpr const char* kSpeedSlider = "deng_speed_slider";
constexpr const char* kLeftCheck = "deng_FXL_check";
constexpr const char* kRightCheck = "deng_FXR_check";
constexpr const char* kPalette = "deng_Color_Pallet";
constexpr const char* kColorPreview = "deng_colordp_btn";
constexpr const char* kColorOption = "color_option_";
constexpr const char* kSameMode = "deng_same_mode";
constexpr const char* kColorTabs = "light_color_tablayout";
constexpr std::array<const char*, 3> kColorEdits = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
// Handed on as the palette color when the palette control isn't found.
constexpr uint32_t kNoColor = 0xFF000000;

// The audio style controls.
constexpr const char* kAudioModeCombo = "light_combo_audiomodeSelect";
constexpr const char* kAudioMultiColor = "deng_7audiocolor_check";
constexpr const char* kAudioBackground = "audio_BkColor_check";
constexpr const char* kAudioForeground = "audio_FgColor_check";
constexpr const char* kAudioPreview = "deng_audiocolordp_btn";
constexpr const char* kAudioPalette = "deng_audioColor_Pallet";
constexpr std::array<const char*, 3> kAudioEdits = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

// True only when both the event type and the control name match exactly.
bool Is(const PageEvent& event, const char* type, const char* name)
{
    return event.type == QLatin1String(type) && event.name == QLatin1String(name);
}

// Takes bits 16-23, 8-15 and 0-7 as red, green and blue and drops the top byte: 0xFF102030 gives
// {0x10, 0x20, 0x30}.
std::array<uint8_t, 3> Components(uint32_t argb)
{
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}

}  // namespace

CLightControlUI::CLightControlUI(QWidget* parent) : CFeaturePanel(parent)
{
    // The layout's root fills the panel through a margin-free box. Without it the panel stays
    // empty and every Control lookup finds nothing.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    QWidget* content = CDialogBuilder::Create(QString::fromLatin1(kLayout), nullptr, this);
    if (!content) {
        Trace("lighting panel layout missing");
        return;
    }
    box->addWidget(content);
}

void CLightControlUI::SetPage(CVelmoraUSBDevice* page)
{
    CFeaturePanel::SetPage(page);
    // The old page's connections are removed first, so a replaced page no longer reaches this
    // panel and a repeated SetPage doesn't connect twice. A null page leaves the panel
    // unconnected.
    disconnect(pageRead_);
    disconnect(pageReplaced_);
    if (!page)
        return;
    FillDefaultLightModes();
    // Data signals go through FollowPage, which skips those without a fresh read. A replaced
    // settings block is always shown.
    pageRead_ = connect(page, &CVelmoraUSBDevice::DeviceDataChanged, this, [this] { FollowPage(); });
    pageReplaced_ = connect(page, &CVelmoraUSBDevice::SettingsReplaced, this,
                            [this] { ShowLightInfo(Page()->Preview().State()); });
    // Taking the load count now keeps FollowPage from showing the same read a second time.
    shownLoad_ = page->LoadCount();
    ShowLightInfo(page->Preview().State());
}

// Returns the cached control for a name. It looks the name up again when nothing, or an empty
// control, is cached, so a control that turns up later is still found.
CControlUI CLightControlUI::Control(const QString& name)
{
    auto found = controls_.find(name);
    if (found == controls_.end() || !found.value())
        found = controls_.insert(name, FindSubControlByName(this, name));
    return found.value();
}

CControlUI CLightControlUI::Control(const char* name)
{
    return Control(QString::fromLatin1(name));
}

int CLightControlUI::SetupKind() const
{
    // Without a page, device kind 0 is used.
    return LightSetupKind(Page() ? Page()->GetDeviceKind() : 0);
}

void CLightControlUI::FillDefaultLightModes()
{
    // A negative slot means the device kind has no default names. A combo that already has items
    // is left as it is, so a second SetPage keeps them.
    const int slot = LightFamilySlot(Page()->GetDeviceKind());
    if (slot < 0 || Control(kModeCombo).GetCount() > 0)
        return;
    const DefaultLightNames names = ReadDefaultLightNames(DefaultLightNamesPath(), slot);
    QStringList modes;
    for (const std::wstring& name : names.modeNames)
        modes << QString::fromStdWString(name);
    // The maxima passed on are the sliders' own, so FillLightModes sets each slider to the maximum
    // it already has.
    const CControlUI brightness = Control(kBrightnessSlider), speed = Control(kSpeedSlider);
    FillLightModes(modes, names.modeVisible, brightness.GetMaxValue(), speed.GetMaxValue());
}

void CLightControlUI::FollowPage()
{
    // Battery reads announce themselves too; only a fresh read of the device
    // is shown again, so an edit being typed in keeps its text.
    if (!Page() || Page()->LoadCount() == shownLoad_)
        return;
    shownLoad_ = Page()->LoadCount();
    ShowLightInfo(Page()->Preview().State());
}

void CLightControlUI::FillLightModes(const QStringList& names, const std::vector<bool>& visible, int brightnessMax,
                                    int speedMax)
{
    CControlUI combo = Control(kModeCombo);
    combo.RemoveAllItems();
    // Each item's text and user data are the name, which AdoptTextIds then treats as a text
    // identifier.
    for (const QString& name : names)
        combo.AddItem(name, name);
    if (auto* box = combo.As<QComboBox>()) {
        AdoptTextIds(box);
        auto* view = qobject_cast<QListView*>(box->view());
        // A row is hidden only where visible says false, and names past its end stay shown. For
        // example, with three names and visible {true, false}, only row 1 is hidden.
        for (int i = 0; view && i < names.size(); ++i)
            view->setRowHidden(i, i < static_cast<int>(visible.size()) && !visible[static_cast<size_t>(i)]);
    }
    Control(kBrightnessSlider).SetMaxValue(brightnessMax);
    Control(kSpeedSlider).SetMaxValue(speedMax);
}

void CLightControlUI::ShowLightInfo(const LightInfoRecord& record)
{
    Control(kModeCombo).SelectItem(record.selectItem, false);
    Control(kBrightnessSlider).SetValue(record.light);
    Control(kSpeedSlider).SetValue(record.speed);
    // Left is ticked for any nonzero fx and right for zero, so exactly one of the two is ticked.
    Control(kLeftCheck).SetSelected(record.fx != 0, false);
    Control(kRightCheck).SetSelected(record.fx == 0, false);
    Control(kLightMultiColorCheck).SetSelected(record.multiColor != 0, false);
    Control(kZzccCombo).SelectItem(record.zzccLedMode, false);
    Control(kCustomCombo).SelectItem(record.customGroup, false);
    ShowComponents(record);
    ShowColor(RecordColor(record));
    // SetMode comes last, so the layout follows the mode just selected in the combo.
    SetMode(record.selectItem);
}

void CLightControlUI::SetMode(int mode)
{
    // Only the low byte is kept: 0x105 becomes 5. The layout itself follows the combo's current
    // item, or -1 when the combo isn't found.
    mode_ = mode & 0xFF;
    const CControlUI combo = Control(kModeCombo);
    UpdateModeLayout(SetupKind(), combo ? combo.GetCurSel() : -1);
}

void CLightControlUI::UpdateModeLayout(int kind, int mode)
{
    const LightLayoutPlan plan = LightLayoutFor(kind, mode);
    // Each named control in the plan is enabled or shown as the plan says. The optional parts
    // below are applied only when the plan sets them.
    for (const auto& [name, enabled] : plan.enabled)
        Control(name).SetEnabled(enabled);
    for (const auto& [name, visible] : plan.visible)
        Control(name).SetVisible(visible);
    if (plan.sameMode)
        SetSameModeVisible(*plan.sameMode ? 1 : 0);
    if (auto* tabs = Control(kColorTabs).As<QStackedWidget>(); tabs && plan.colorTab)
        tabs->setCurrentIndex(*plan.colorTab);
    if (plan.directionTexts) {
        Control(kLeftCheck).SetTextId(QString::fromLatin1(plan.directionTexts->first));
        Control(kRightCheck).SetTextId(QString::fromLatin1(plan.directionTexts->second));
    }
}

void CLightControlUI::SetSameModeVisible(int flag)
{
    // Whether the same-mode control shows depends on the flag and on the mode last kept in mode_.
    Control(kSameMode).SetVisible(SameModeShown(flag == 1, mode_));
}

void CLightControlUI::ShowComponents(const LightInfoRecord& record)
{
    const std::array<uint8_t, 3> components = {record.red, record.green, record.blue};
    // Components are shown in decimal, such as 255.
    for (size_t i = 0; i < kColorEdits.size(); ++i)
        Control(kColorEdits[i]).SetText(QString::number(components[i]));
}

void CLightControlUI::ShowColor(uint32_t argb)
{
    Control(kPalette).SetSelectColor(argb);
    Control(kColorPreview).SetBkColor(argb);
}

namespace {

using F = PageFeature;
using M = NameMatch;

constexpr PageRoute kRoutes[] = {
    {"colorchanged", "deng_Color_Pallet", M::ExactCase, F::Lighting},
    {"colorchanged", "deng_audioColor_Pallet", M::ExactCase, F::AudioLight},
    {"click", "color_option_", M::Indexed, F::Lighting},
    {"click", "audiocolor_option_", M::Indexed, F::AudioLight},
    {"click", "custom_bright_color_btn", M::Exact, F::Lighting},
    {"click", "custom_off_color_btn", M::Exact, F::Lighting},
    {"click", "Close_bkColor_btn", M::Exact, F::AudioLight},
    {"selectchanged", "deng_FXL_check", M::ExactCase, F::Lighting},
    {"selectchanged", "deng_FXR_check", M::ExactCase, F::Lighting},
    {"selectchanged", "deng_7color_check", M::ExactCase, F::Lighting},
    {"selectchanged", "deng_7audiocolor_check", M::ExactCase, F::AudioLight},
    {"selectchanged", "audio_FgColor_check", M::ExactCase, F::AudioLight},
    {"valuechanged", "deng_light_slider", M::ExactCase, F::Lighting},
    {"valuechanged", "deng_speed_slider", M::ExactCase, F::Lighting},
    {"itemselect", "light_combo_modeSelect", M::ExactCase, F::Lighting},
    {"itemselect", "light_combo_custommodeSelect", M::ExactCase, F::Lighting},
    {"itemselect", "light_combo_ZZCCmodeSelect", M::ExactCase, F::Lighting},
    {"itemselect", "light_combo_audiomodeSelect", M::ExactCase, F::AudioLight},
    {"killfocus", "deng_edit_R", M::ExactCase, F::Lighting},
    {"killfocus", "deng_edit_G", M::ExactCase, F::Lighting},
    {"killfocus", "deng_edit_B", M::ExactCase, F::Lighting},
    {"killfocus", "deng_audioedit_R", M::ExactCase, F::AudioLight},
    {"killfocus", "deng_audioedit_G", M::ExactCase, F::AudioLight},
    {"killfocus", "deng_audioedit_B", M::ExactCase, F::AudioLight},
};

}  // namespace

std::span<const PageRoute> CLightControlUI::Routes() const
{
    return kRoutes;
}

int CLightControlUI::HandleFeatureEvent(const PageEvent& event)
{
    // Without a page no event is handled. Only game and lighting events are taken here; any other
    // feature gets 0.
    if (!Page())
        return 0;
    if (event.feature == PageFeature::GameEvents)
        return HandleGameEvent(event);
    if (event.feature == PageFeature::Lighting)
        return HandleLightingEvent(event);
    return 0;
}

int CLightControlUI::HandleLightingEvent(const PageEvent& event)
{
    const std::optional<std::pair<LightChange, uint32_t>> change = ChangeOf(event);
    // An event that makes no change answers 0.
    if (!change)
        return 0;
    Apply(change->first, change->second);
    return 1;
}

// Maps an event to the change it makes and that change's value. For a direction the value is 1 for
// left and 0 for right, so selecting the right check gives {Direction, 0}, while an unselect gives
// nothing.
std::optional<std::pair<LightChange, uint32_t>> CLightControlUI::ChangeOf(const PageEvent& event)
{
    using Change = std::pair<LightChange, uint32_t>;
    // event.value is the combo index, slider value or check state, depending on the event.
    const auto value = static_cast<uint32_t>(event.value);
    if (Is(event, "itemselect", kModeCombo))
        return Change{LightChange::Mode, value};
    if (Is(event, "valuechanged", kBrightnessSlider))
        return Change{LightChange::Brightness, value};
    if (Is(event, "valuechanged", kSpeedSlider))
        return Change{LightChange::Speed, value};
    // Of the two direction checks only the one that became selected counts.
    if (Is(event, "selectchanged", kLeftCheck) || Is(event, "selectchanged", kRightCheck))
        return value ? std::optional(Change{LightChange::Direction, event.name == QLatin1String(kLeftCheck)})
                     : std::nullopt;
    if (Is(event, "selectchanged", kLightMultiColorCheck))
        return Change{LightChange::MultiColor, value};
    if (Is(event, "colorchanged", kPalette)) {
        const CControlUI palette = Control(kPalette);
        return Change{LightChange::PaletteColor, palette ? palette.GetSelectColor() : kNoColor};
    }
    // A swatch click carries the swatch's index, and the swatch's own background color becomes the
    // new color.
    if (event.type == QLatin1String("click") && event.index >= 0 && event.name.startsWith(QLatin1String(kColorOption)))
        return Change{LightChange::SwatchColor, Control(event.name).GetBkColor()};
    for (size_t i = 0; i < kColorEdits.size(); ++i) {
        if (!Is(event, "killfocus", kColorEdits[i]))
            continue;
        CControlUI edit = Control(kColorEdits[i]);
        // The typed text becomes a component value. When the parser supplies a shown text, the
        // edit is rewritten with it before the change is made.
        const ColorComponentText typed = ColorComponentFromText(edit.GetText());
        if (typed.shown)
            edit.SetText(*typed.shown);
        constexpr std::array<LightChange, 3> kComponents = {LightChange::Red, LightChange::Green, LightChange::Blue};
        return Change{kComponents[i], static_cast<uint32_t>(typed.value)};
    }
    // The ZZCC and custom-group combos count only on keyboard pages.
    if (IsKeyboardPage(Page()) && Is(event, "itemselect", kZzccCombo))
        return Change{LightChange::ZzccMode, value};
    if (IsKeyboardPage(Page()) && Is(event, "itemselect", kCustomCombo))
        return Change{LightChange::CustomGroup, value};
    return std::nullopt;
}

void CLightControlUI::Apply(LightChange change, uint32_t value)
{
    CVelmoraUSBDevice* page = Page();
    // Some changes end lighting sync before anything else; LightChangeEndsSync decides which ones.
    if (LightChangeEndsSync(change))
        page->SetLightingSync(0);
    // The new record is computed from the page's preview state, not from the controls.
    const LightInfoRecord record = ApplyLightChange(page->Preview().State(), change, value);
    // A mode change updates the combo, mode_ and the layout here, since ShowChange does nothing
    // for Mode.
    if (change == LightChange::Mode) {
        Control(kModeCombo).SelectItem(record.selectItem, false);
        mode_ = record.selectItem;
        UpdateModeLayout(SetupKind(), record.selectItem);
    }
    // The options reach the page before the profile is saved and the profile lighting applied. A
    // custom-group change skips applying, and the device write comes last, after the controls show
    // the record.
    const std::array<uint32_t, 4> words = PackLightOptions(record);
    page->SetLightOptions(words[0], words[1], words[2], words[3]);
    page->SaveProfile();
    if (change != LightChange::CustomGroup)
        page->ApplyProfileLighting();
    ShowChange(change, record);
    page->WriteSettings();
}

void CLightControlUI::ShowChange(LightChange change, const LightInfoRecord& record)
{
    // Only the controls the change touches are set. Any color change also unticks the multi-color
    // check and shows the new color.
    switch (change) {
    case LightChange::Brightness:
        Control(kBrightnessSlider).SetValue(record.light);
        break;
    case LightChange::Speed:
        Control(kSpeedSlider).SetValue(record.speed);
        break;
    case LightChange::Direction:
        Control(kLeftCheck).SetSelected(record.fx != 0, false);
        Control(kRightCheck).SetSelected(record.fx == 0, false);
        break;
    case LightChange::MultiColor:
        Control(kLightMultiColorCheck).SetSelected(record.multiColor != 0, false);
        break;
    case LightChange::PaletteColor:
    case LightChange::SwatchColor:
    case LightChange::Red:
    case LightChange::Green:
    case LightChange::Blue:
        ShowComponents(record);
        Control(kLightMultiColorCheck).SetSelected(false, false);
        ShowColor(RecordColor(record));
        break;
    case LightChange::ZzccMode:
        Control(kZzccCombo).SelectItem(record.zzccLedMode, false);
        break;
    case LightChange::Mode:
    case LightChange::CustomGroup:
        break;
    }
}

int CLightControlUI::HandleGameEvent(const PageEvent& event)
{
    CVelmoraUSBDevice* page = Page();
    if (event.type == QLatin1String("message")) {
        // The game's lighting reaches the device only: the profile keeps the
        // user's own, which comes back when the game event ends.
        return page->WriteLightState(ApplyGameEvent(page->Preview().State(), event.value, event.extra)) > 0 ? 1 : 0;
    }
    // A timer event puts the profile's lighting back on the device and on the controls.
    if (event.type == QLatin1String("timer")) {
        page->ApplyProfileLighting();
        page->WriteSettings();
        ShowLightInfo(page->Preview().State());
        return 1;
    }
    return 0;
}

// Shows an audio record in the audio controls and keeps it in audio_. If any of the five required
// controls is missing, it returns false and leaves audio_ and the controls unchanged.
bool CLightControlUI::SetAudioLightInfo(const AudioLightRecord& record)
{
    CControlUI mode = Control(kAudioModeCombo), multi = Control(kAudioMultiColor), preview = Control(kAudioPreview);
    CControlUI background = Control(kAudioBackground), foreground = Control(kAudioForeground);
    if (!mode || !multi || !preview || !background || !foreground) {
        Trace(" SetAudioLightInfo control is NULL");
        return false;
    }
    audio_ = record;
    mode.SelectItem(record.audioMode, false);
    multi.SetSelected(record.sevenColorFlags != 0, false);
    // A colorTypeFlags of 1 shows the foreground color, and any other value shows the background.
    // The palette, preview and edits all get that one color.
    const bool showsForeground = record.colorTypeFlags == 1;
    foreground.SetSelected(showsForeground, false);
    background.SetSelected(!showsForeground, false);
    const uint32_t colour = showsForeground ? OpaqueColor(record.fgColorR, record.fgColorG, record.fgColorB)
                                            : OpaqueColor(record.bkColorR, record.bkColorG, record.bkColorB);
    preview.SetBkColor(colour);
    Control(kAudioPalette).SetSelectColor(colour);
    const std::array<uint8_t, 3> components = Components(colour);
    for (size_t i = 0; i < kAudioEdits.size(); ++i)
        Control(kAudioEdits[i]).SetText(QString::number(components[i]));
    return true;
}

// Refreshes audio_ from the controls and returns a copy. With a missing control it returns nothing
// and leaves audio_ untouched.
std::optional<AudioLightRecord> CLightControlUI::GetAudioLightInfo(bool refresh)
{
    const CControlUI mode = Control(kAudioModeCombo), multi = Control(kAudioMultiColor);
    const CControlUI background = Control(kAudioBackground), foreground = Control(kAudioForeground);
    const CControlUI preview = Control(kAudioPreview);
    if (!mode || !multi || !background || !foreground || !preview) {
        Trace("GetAudioLightInfo control is NULL");
        return std::nullopt;
    }
    audio_.audioMode = static_cast<uint8_t>(mode.GetCurSel());
    audio_.sevenColorFlags = multi.IsSelected() ? 1 : 0;
    // AudioColorTarget works from the previous target and the states of both checks.
    audio_.colorTypeFlags = AudioColorTarget(audio_.colorTypeFlags, background.IsSelected(), foreground.IsSelected());
    // Only with refresh is the preview color copied into the foreground or background components,
    // whichever the target names. Otherwise the colors stay as last set.
    if (refresh) {
        const std::array<uint8_t, 3> c = Components(preview.GetBkColor());
        if (audio_.colorTypeFlags == 1)
            std::tie(audio_.fgColorR, audio_.fgColorG, audio_.fgColorB) = std::tie(c[0], c[1], c[2]);
        else
            std::tie(audio_.bkColorR, audio_.bkColorG, audio_.bkColorB) = std::tie(c[0], c[1], c[2]);
    }
    return audio_;
}
