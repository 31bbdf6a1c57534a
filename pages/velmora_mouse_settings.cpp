// The mouse page's settings controls: showing the profile's values and
// taking the user's changes. What each control means is in
// devices/mouse/mouse_page_rules.h; here the controls are only bound.

#include "devices/mouse/mouse_page_rules.h"
#include "pages/velmora_mouse_device.h"
#include "ui/controls/device_key_button.h"
#include "ui/resource_manager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

namespace {

// Object names that the page looks up with findChild. The DPI stage controls carry the stage
// number after the prefix, as in DPI_slider_0.
const QString kSettingsTabs = QStringLiteral("mouse_device_seting_layout");
const QString kSettingsTabOption = QStringLiteral("mouse_device_seting_option_");
const QString kSettingsTabOptions = QStringLiteral("mouse_option_layout");
const QString kEnableCheck = QStringLiteral("DPI_enable_check_");
const QString kSelectCheck = QStringLiteral("DPI_select_check_");
const QString kStageSlider = QStringLiteral("DPI_slider_");
const QString kStageEdit = QStringLiteral("DPI_edit_");
const QString kStageLayout = QStringLiteral("DPI_layout_");
const QString kStageColor = QStringLiteral("DPI_color_option_");
// A combo's item values, one per item, where the layout gives them.
const char* const kItemUserData = "itemuserdata";

// Numbered("DPI_slider_", 2) gives "DPI_slider_2".
QString Numbered(const QString& prefix, int number)
{
    return prefix + QString::number(number);
}

// The control's name is taken byte by byte as Latin-1 to match the widget's object name.
QString NameOf(const MouseSettingControl& control)
{
    return QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size()));
}

// A missing button is skipped. Signals are blocked so that showing a stored value does not come
// back through the routes as a user change.
void SetChecked(QAbstractButton* button, bool checked)
{
    if (!button)
        return;
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

// A stage's edit takes whole numbers from 0 to `highest`.
void LimitTypedValue(QLineEdit* edit, int highest)
{
    // An existing QIntValidator is reused and only its top is raised, so repeated calls do not
    // pile up validators. Otherwise a new validator is parented to the edit, which deletes it.
    if (auto* numbers = qobject_cast<QIntValidator*>(const_cast<QValidator*>(edit->validator())))
        numbers->setTop(highest);
    else
        edit->setValidator(new QIntValidator(0, highest, edit));
}

// For example, red 255, green 128, blue 0 gives "background-color: rgb(255, 128, 0);".
QString ColorStyle(const DpiStage& stage)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(stage.red).arg(stage.green).arg(stage.blue);
}

}  // namespace

// Keeps the stage-0 slider's range from the layout in layoutDpiRange_. Each combo's
// comma-separated itemuserdata is then stored on its items as trimmed strings. "1, 2,4" gives "1",
// "2", "4"; items beyond the list get no data and extra values are dropped. The data stays text,
// which is why ShowSettingControl searches with QString::number(value).
void CVelmoraMouseDevice::TakeLayoutValues()
{
    if (const auto* slider = findChild<QSlider*>(Numbered(kStageSlider, 0)))
        layoutDpiRange_ = DpiRange{slider->minimum(), slider->maximum()};
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        const QStringList values = combo->property(kItemUserData).toString().split(QLatin1Char(','));
        for (int i = 0; i < combo->count() && i < values.size(); ++i)
            combo->setItemData(i, values[i].trimmed());
    }
}

// setRange may clamp a slider's value and emit valueChanged, so signals are blocked to keep that
// from routing back as a user change. The edits are limited by HighestValue, a DPI value, while
// the sliders hold the mapping's codes.
void CVelmoraMouseDevice::SetSliderRanges()
{
    const CDpiMapping dpi = Dpi();
    const DpiRange range = dpi.SliderRange();
    for (int stage = 0; stage < kShownDpiStages; ++stage) {
        if (auto* slider = findChild<QSlider*>(Numbered(kStageSlider, stage))) {
            const QSignalBlocker quiet(slider);
            slider->setRange(range.lowest, range.highest);
        }
        if (auto* edit = findChild<QLineEdit*>(Numbered(kStageEdit, stage)))
            LimitTypedValue(edit, dpi.HighestValue());
    }
}

// Showing.

void CVelmoraMouseDevice::ShowSettings()
{
    // The light names come first, because ShowLogoTip reads them from the session.
    LoadLightNames();
    ShowKeyTexts();
    ShowLogoTip();
    ShowDpiStages();
    ShowSettingControls();
}

void CVelmoraMouseDevice::ShowLogoTip()
{
    if (!logo_)
        return;
    const CResourceManager& texts = CResourceManager::GetInstance();
    const size_t effect = Preview().State().selectItem;
    const std::vector<std::wstring>& modeNames = session_->LightNames().modeNames;
    QString name;
    // Indexes below kMouseFirstCustomEffect name a built-in mode, translated through the resource
    // texts. Indexes from it up name a custom effect, offset by it, so kMouseFirstCustomEffect + 1
    // reads customEffectNames_[1]. An index with no name leaves the tooltip with only its prefix
    // texts.
    if (effect < kMouseFirstCustomEffect && effect < modeNames.size())
        name = texts.GetText(QString::fromStdWString(modeNames[effect]));
    else if (effect >= kMouseFirstCustomEffect && effect - kMouseFirstCustomEffect < customEffectNames_.size())
        name = QString::fromStdWString(customEffectNames_[effect - kMouseFirstCustomEffect]);
    logo_->setToolTip(texts.GetText(QStringLiteral("Light_Set")) + texts.GetText(QStringLiteral("Overall_Light_Set")) +
                      name);
}

void CVelmoraMouseDevice::ShowDpiStages()
{
    // Bounded both by the stages the page shows and by the stages the profile holds.
    for (int stage = 0; stage < kShownDpiStages && stage < std::ssize(DpiStages()); ++stage)
        ShowDpiStage(stage);
}

void CVelmoraMouseDevice::ShowDpiStage(int stage)
{
    const MouseBlockValues& values = session_->Values();
    // A stage outside the session's stage list is ignored.
    if (stage < 0 || stage >= std::ssize(values.stages))
        return;
    const DpiStage& shown = values.stages[static_cast<size_t>(stage)];
    const CDpiMapping dpi = Dpi();
    // Only dpiX is shown. The slider takes its code, and the edit takes the DPI value mapped back
    // from that code.
    const int code = dpi.ShownCode(shown.dpiX);
    auto* enable = findChild<QAbstractButton*>(Numbered(kEnableCheck, stage));
    SetChecked(enable, shown.stageActive != 0);
    // DpiEnableCheckLocked decides, from all stages and the active one, whether this stage's
    // enable box may be clicked.
    if (enable)
        enable->setEnabled(!DpiEnableCheckLocked(values.stages, values.activeStage, stage));
    // An inactive stage greys out its whole row of controls, while its enable box stays as set
    // above.
    if (auto* layout = findChild<QWidget*>(Numbered(kStageLayout, stage)))
        layout->setEnabled(shown.stageActive != 0);
    SetChecked(findChild<QAbstractButton*>(Numbered(kSelectCheck, stage)), stage == values.activeStage);
    if (auto* slider = findChild<QSlider*>(Numbered(kStageSlider, stage))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(code);
    }
    ShowDpiValue(stage, code);
    if (auto* color = findChild<QWidget*>(Numbered(kStageColor, stage)))
        color->setStyleSheet(ColorStyle(shown));
}

void CVelmoraMouseDevice::ShowDpiValue(int stage, int code)
{
    if (auto* edit = findChild<QLineEdit*>(Numbered(kStageEdit, stage)))
        edit->setText(QString::number(Dpi().CodeToValue(code)));
}

void CVelmoraMouseDevice::ShowSettingControls()
{
    for (const MouseSettingControl& control : MouseSettingControls())
        ShowSettingControl(control);
}

void CVelmoraMouseDevice::ShowSettingControl(const MouseSettingControl& control)
{
    // The control's field indexes the current settings record, and that value is shown.
    const int value = Settings()[control.field];
    const QString name = NameOf(control);
    switch (control.kind) {
    case SettingControlKind::Options: {
        // Every option of the group quiet: an exclusive group unchecks the old one itself.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        QList<QAbstractButton*> options;
        for (int option = 0; option < control.optionCount; ++option) {
            if (auto* button = findChild<QAbstractButton*>(Numbered(name, option))) {
                quiet.push_back(std::make_unique<QSignalBlocker>(button));
                options.append(button);
            }
        }
        // ShownOption turns the stored value into an option number. The option named name plus
        // that number is checked and the rest are unchecked, while the blockers held in quiet keep
        // the whole group silent until the case ends.
        const int shown = ShownOption(control, value);
        for (QAbstractButton* button : options)
            button->setChecked(button->objectName() == Numbered(name, shown));
        break;
    }
    case SettingControlKind::ComboIndex:
    case SettingControlKind::ComboUserData:
        if (auto* combo = findChild<QComboBox*>(name)) {
            const QSignalBlocker quiet(combo);
            // ComboIndex uses the value as the index itself. ComboUserData searches for the item
            // whose text data equals the value; findData gives -1 when none matches, which leaves
            // the combo with no selection.
            combo->setCurrentIndex(control.kind == SettingControlKind::ComboIndex ? value
                                                                                 : combo->findData(QString::number(value)));
        }
        break;
    case SettingControlKind::Check:
        SetChecked(findChild<QAbstractButton*>(name), value != 0);
        break;
    case SettingControlKind::Slider:
        if (auto* slider = findChild<QSlider*>(name)) {
            const QSignalBlocker quiet(slider);
            slider->setValue(value);
        }
        break;
    }
}

void CVelmoraMouseDevice::ShowSettingsTab(int tab)
{
    auto* tabs = findChild<QStackedWidget*>(kSettingsTabs);
    if (!tabs)
        return;
    // An out-of-range tab shows tab 0. The option buttons are then checked to match, comparing
    // names without case.
    const int shown = tab >= 0 && tab < tabs->count() ? tab : 0;
    tabs->setCurrentIndex(shown);
    auto* options = findChild<QWidget*>(kSettingsTabOptions);
    if (!options)
        return;
    for (QAbstractButton* option : options->findChildren<QAbstractButton*>()) {
        if (option->isCheckable())
            SetChecked(option, option->objectName().compare(Numbered(kSettingsTabOption, shown), Qt::CaseInsensitive) == 0);
    }
}

// Setting events.

int CVelmoraMouseDevice::HandleFeatureEvent(const PageEvent& event)
{
    // Events for other features go to the base, which hands them to the matching panel.
    if (event.feature != PageFeature::DeviceSettings)
        return CVelmoraUSBDevice::HandleFeatureEvent(event);
    if (event.name == QLatin1String("default_btn"))
        return RestoreDefaults() ? 1 : 0;
    // A mouse back from its firmware update: read it again.
    if (event.name == QLatin1String("firmware_updated")) {
        LoadFromDevice();
        return 1;
    }
    return 0;
}

std::optional<int> CVelmoraMouseDevice::ValueOfControl(const MouseSettingControl& control, const PageEvent& event) const
{
    switch (control.kind) {
    case SettingControlKind::Options:
        // An option that lost its selection chose nothing.
        return event.value != 0 ? std::optional<int>(event.index) : std::nullopt;
    case SettingControlKind::ComboUserData: {
        const auto* combo = findChild<QComboBox*>(NameOf(control));
        bool number = false;
        // Here event.value is the chosen item's index, and that item's text data is parsed as a
        // number. A missing combo or non-numeric data gives nullopt, so nothing changes.
        const int value = combo ? combo->itemData(static_cast<int>(event.value)).toString().toInt(&number) : 0;
        return number ? std::optional<int>(value) : std::nullopt;
    }
    default:
        return static_cast<int>(event.value);
    }
}

int CVelmoraMouseDevice::OnSettingEvent(const PageEvent& event)
{
    // Returns 0 for an unknown control, a control with no value, or a value that ChangedSettings
    // rejects. Otherwise it stores the new record in the session and shows every setting control
    // again from it, not only this one.
    const MouseSettingControl* control = FindMouseSettingControl(event.name.toStdString());
    if (!control)
        return 0;
    const std::optional<int> value = ValueOfControl(*control, event);
    const std::optional<MouseSettings> changed = value ? ChangedSettings(Settings(), *control, *value) : std::nullopt;
    if (!changed)
        return 0;
    session_->SetSettings(*changed);
    // Only the two device sleep fields announce a sleep time change.
    if (control->field == kDeviceSleep1 || control->field == kDeviceSleep2)
        emit SleepTimeChanged();
    ShowSettingControls();
    return 1;
}

int CVelmoraMouseDevice::OnDpiEvent(const PageEvent& event)
{
    const int stage = event.index;
    // Colour events are not handled here and return 0.
    if (event.name.startsWith(kStageColor))
        return 0;  // the colour picker answers with SetDpiStageColor
    const int value = static_cast<int>(event.value);
    // While the slider is dragged the mouse follows it; the release stores the value.
    if (event.name.startsWith(kStageSlider) && event.type == QLatin1String("movevaluechanged")) {
        // The drag updates only the edit and the live code sent through the session; the sliders
        // and checks are not redrawn until the release.
        ShowDpiValue(stage, value);
        session_->MoveStageCode(stage, value);
        return 1;
    }
    bool changed = false;
    if (event.name.startsWith(kSelectCheck)) {
        // Every stage takes its slider's code, as the page shows it.
        const std::vector<int> codes = ShownStageCodes();
        changed = session_->SetActiveStage(stage, codes);
    } else if (event.name.startsWith(kEnableCheck)) {
        changed = session_->SetStageEnabled(stage, value != 0);
    } else if (event.name.startsWith(kStageSlider)) {
        changed = session_->SetStageCode(stage, value);
    } else if (event.name.startsWith(kStageEdit)) {
        // The stage's current code goes along with the typed text. An unknown stage sends 0, and a
        // missing edit sends empty text.
        const auto* edit = findChild<QLineEdit*>(Numbered(kStageEdit, stage));
        const std::vector<DpiStage>& stages = DpiStages();
        const bool known = stage >= 0 && stage < std::ssize(stages);
        const int current = known ? Dpi().ShownCode(stages[static_cast<size_t>(stage)].dpiX) : 0;
        const std::string typed = edit ? edit->text().trimmed().toStdString() : std::string();
        changed = session_->SetStageCode(stage, TypedDpiCode(typed, Dpi(), current));
    }
    // Every stage is drawn again from the session after any of these events. An edit whose text
    // was not taken then shows the stored value again.
    ShowDpiStages();
    return changed ? 1 : 0;
}

// Stops at the first missing slider, so the list holds the codes of stages 0, 1, … up to the last
// consecutive slider found.
std::vector<int> CVelmoraMouseDevice::ShownStageCodes() const
{
    std::vector<int> codes;
    for (int i = 0; i < kShownDpiStages; ++i) {
        const auto* slider = findChild<QSlider*>(Numbered(kStageSlider, i));
        if (!slider)
            break;
        codes.push_back(slider->value());
    }
    return codes;
}

void CVelmoraMouseDevice::SetDpiStageColor(int stage, uint8_t red, uint8_t green, uint8_t blue)
{
    session_->SetStageColor(stage, red, green, blue);
    // The new colour reaches the colour swatch through ShowDpiStages' style sheet.
    ShowDpiStages();
}
