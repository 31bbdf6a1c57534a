/*
 * Builds the key-setting panel from its layout and keeps its controls in step with the page's key
 * list. Showing runs from a KeyFunctionCode through ::ShowKeyFunction into KeyPanelValues, and
 * ShowValues puts those on the controls. Storing runs the other way: ValuesShown reads the
 * controls, ::ReadKeyFunction turns them into a code built against shown_, and StoreKeyAssignment
 * puts that code into a copy of the page's key list, which is handed back to the page. Combo
 * picks, modifier boxes, focus loss and captured keys all end in that store, which turns the save
 * buttons on when the list takes the code. SelectKey sets assigned_ and default_ for the clicked
 * key, while FollowKeyList renews only assigned_.
 */
#include "panels/key_set_control_ui.h"

#include "devices/page/function_panel.h"
#include "features/hook_message.h"
#include "features/key_functions.h"
#include "features/macro_library.h"
#include "platform/trace.h"
#include "profiles/json_file.h"
#include "profiles/profile_paths.h"
#include "ui/control.h"
#include "ui/dialog_builder.h"
#include "ui/resource_manager.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kLayout = "XML\\CustomControlXML\\KeySetControl.xml";
constexpr const char* kFunctionCombo = "keyset_function_combo";
constexpr const char* kKeyEdit = "keyset_keyboard_text_edit";
constexpr const char* kMacroCombo = "keyset_macro_combo";
constexpr const char* kMacroRepeatCombo = "keyset_macro_over_combo";
constexpr const char* kMacroCycleLayout = "keyset_macro_cycle_layout";
constexpr const char* kModifierBoxPrefix = "key_ComBox_check_";
constexpr int kModifierBoxCount = 5;  // 0 none, then left Ctrl, Shift, Alt, Win
// These three are turned on together after a stored change or the default button. They go off
// after cancel, a profile switch or the save timer.
constexpr const char* kSaveButtons[] = {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"};

// The function kinds "keyset_function_combo" offers, by page number.
constexpr const char* kFunctionTexts[] = {
    "close_text",          "keyset_function_mouse",    "keyset_function_swing", "keyset_function_wheel",
    "keyset_function_dpi", "mouse_key_fire_key",      "mouse_key_shortcut_key", "keyset_function_media",
    "keyset_function_system", "keyset_function_macro", "keyset_function_recoil", "keyset_function_combination",
};

// The pages that show a code as an item of one combo box, and the table
// that fills it (none: the layout lists the items).
struct RowCombo {
    int page;
    const char* combo;
    KeyCodeTable (*table)();
};
// Looked up through RowComboOf. A page with no entry here has no single-row combo, so its row
// value is neither read nor shown.
constexpr RowCombo kRowCombos[] = {
    {kPageMouseButton, "keyset_mousekey_combo", MouseButtonTable},
    {kPageDpi, "keyset_mousedpi_combo", DpiTable},
    {kPageMedia, "keyset_media_combo", MediaTable},
    {kPageSystem, "keyset_system_combo", SystemTable},
    {kPageRecoil, "keyset_gunkey_combo", nullptr},
    {kPageCombination, "keyset_combokey_combo", KeyCombinationTable},
};

// Swing and wheel: direction combo, count, delay and speed edits.
struct MotionControls {
    int page;
    const char* direction;
    const char* count;
    const char* delay;
    const char* speed;
};
// ShowValues and ValuesShown walk both entries but act only on the one whose page matches the
// shown page, so the swing and wheel controls never mix.
constexpr MotionControls kMotions[] = {
    {kPageSwing, "keyset_mouseswing_combo", "keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit",
     "keyset_mouseswing_speed_edit"},
    {kPageWheel, "keyset_mousewheel_combo", "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit",
     "keyset_mousewheel_speed_edit"},
};

// Looks a text identifier up among the resource manager's texts, so the key edit shows the
// localized name of a key.
QString Text(const char* textId)
{
    return CResourceManager::GetInstance().GetText(QString::fromLatin1(textId));
}

// Linear search of kRowCombos. It returns nullptr for any page without a row combo, including -1
// when no function is chosen.
const RowCombo* RowComboOf(int page)
{
    for (const RowCombo& row : kRowCombos) {
        if (row.page == page)
            return &row;
    }
    return nullptr;
}

// -1 shows no item.
void ShowItem(CControlUI combo, int item)
{
    // A negative item on a QComboBox clears the selection with the box's signals blocked, so
    // clearing emits no signal. Every other case goes through SelectItem.
    if (auto* box = combo.As<QComboBox>(); box && item < 0) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(-1);
        return;
    }
    combo.SelectItem(item, false);
}

// For example, box 3 is found as "key_ComBox_check_3".
QString ModifierBoxName(int box)
{
    return QString::fromLatin1(kModifierBoxPrefix) + QString::number(box);
}

}  // namespace

CKeySetControlUI::CKeySetControlUI(QWidget* parent) : CFeaturePanel(parent)
{
    // Without the layout the constructor stops here: no combos are filled and no event filter is
    // installed.
    if (!CDialogBuilder::BuildInto(this, QString::fromLatin1(kLayout))) {
        Trace("key panel: layout missing");
        return;
    }
    FillCombos();
    // Key presses in this edit go to eventFilter, which takes them as the key to assign rather
    // than as text.
    if (QWidget* edit = FindSubControlByName(this, QString::fromLatin1(kKeyEdit)).Widget())
        edit->installEventFilter(this);
    // The key controls stay hidden until SelectKey has a key to show.
    FindSubControlByName(this, QStringLiteral("keyset_layout")).SetVisible(false);
    // Nothing differs from the device yet.
    EnableSaveButtons(false);
}

void CKeySetControlUI::FillCombos()
{
    CControlUI functions = FindSubControlByName(this, QString::fromLatin1(kFunctionCombo));
    // Each item carries its page number as user data; for example, "keyset_function_macro" gets
    // "9". ValuesShown and the itemselect handler read it back with toInt, while ShowValues
    // selects by item index, which matches only because the item index equals the page number.
    for (int page = 0; page < static_cast<int>(std::size(kFunctionTexts)); ++page)
        functions.AddItem(QString::fromLatin1(kFunctionTexts[page]), QString::number(page));
    for (const RowCombo& row : kRowCombos) {
        CControlUI combo = FindSubControlByName(this, QString::fromLatin1(row.combo));
        // A null table adds nothing, leaving the items the layout lists.
        for (size_t i = 0; row.table && i < row.table().size(); ++i)
            combo.AddItem(QString::fromLatin1(row.table()[i].textId));
    }
    AdoptTextIds(this);  // the items above are text identifiers
}

void CKeySetControlUI::FillMacroCombo()
{
    CControlUI combo = FindSubControlByName(this, QString::fromLatin1(kMacroCombo));
    // The combo is emptied first, so with no page or no family name it stays empty.
    combo.RemoveAllItems();
    if (!Page() || Page()->GetFamilyName().isEmpty())
        return;
    // Macro names come from the profile directory of the page's family. A name's position in the
    // combo is the index ValuesShown reads as values.macro.
    CMacroLibrary macros;
    macros.SetFolder(GetProfileDirectory(Page()->GetFamilyName().toStdString()));
    macros.Load();
    for (const std::wstring& name : macros.Names())
        combo.AddItem(QString::fromStdWString(name));
}

void CKeySetControlUI::FollowKeyList()
{
    // The macros are refilled before the function is shown, so a macro index points into the
    // current list.
    FillMacroCombo();
    CVelmoraUSBDevice* page = Page();
    const std::vector<KeyListEntry> keys = page->GetKeyList();
    const int key = page->GetSelectedKey();
    // With no selected key (e.g. -1), or one at or past the end of the list, assigned_ and the
    // controls keep what they held.
    if (key >= 0 && key < std::ssize(keys)) {
        assigned_ = keys[static_cast<size_t>(key)].assigned;
        ShowKeyFunction(assigned_);
    }
    page->ShowKeyTexts();
}

namespace {

using F = PageFeature;
using M = NameMatch;

// Each entry names an event type, a control name, how that name is matched and the feature the
// event belongs to. Routes hands this table out.
constexpr PageRoute kRoutes[] = {
    {"click", "key_butt_keysave", M::Exact, F::Keys},
    {"click", "key_butt_keydefalut", M::Exact, F::Keys},
    {"click", "key_butt_keycancel", M::Exact, F::Keys},
    {"selectchanged", "key_ComBox_check_", M::IndexedCase, F::Keys},
    {"itemselect", "keyset_function_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_mousekey_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_mouseswing_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_mousewheel_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_mousedpi_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_media_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_system_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_macro_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_macro_over_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_gunkey_combo", M::ExactCase, F::Keys},
    {"itemselect", "keyset_combokey_combo", M::ExactCase, F::Keys},
    // The key edit's own focus loss is the window's (the key capture ends).
    {"killfocus", "keyset_", M::StartsWith, F::Keys},
};

}  // namespace

std::span<const PageRoute> CKeySetControlUI::Routes() const
{
    return kRoutes;
}

int CKeySetControlUI::HandleFeatureEvent(const PageEvent& event)
{
    // Only mouse and keyboard pages use this panel; any other page gets 0 for every event.
    if (!IsMousePage(Page()) && !IsKeyboardPage(Page()))
        return 0;
    const QString& name = event.name;
    // Both commands reload the macro combo and the selected key's function from the page.
    if (event.type == QLatin1String("command") &&
        (name == QLatin1String("macro_list_changed") || name == QLatin1String("profile_changed"))) {
        FollowKeyList();
        if (name == QLatin1String("profile_changed"))
            EnableSaveButtons(false);  // the switch sent the profile's keys
        return 1;
    }
    if (event.type == QLatin1String("click")) {
        if (name == QLatin1String("key_butt_keysave")) {
            StoreKeyAssignment();
        } else if (name == QLatin1String("key_butt_keydefalut") || name == QLatin1String("key_butt_keycancel")) {
            // Neither button writes the key list; they only change what the controls show. After
            // cancel the controls match the stored assignment, so the save buttons go off; after
            // default they go on.
            const bool toDefault = name == QLatin1String("key_butt_keydefalut");
            ShowKeyFunction(toDefault ? default_ : assigned_);
            EnableSaveButtons(toDefault);
        } else if (event.index >= 0) {
            return SelectKey(event.index);
        }
        return 1;
    }
    if (event.type == QLatin1String("itemselect") && name.startsWith(QLatin1String("keyset_"))) {
        // The pick's item index arrives in event.value, and its user data is the page number; for
        // example, item 9 gives page 9.
        if (name == QLatin1String(kFunctionCombo))
            ChooseFunctionPage(FindSubControlByName(this, name).GetItemUserData(static_cast<int>(event.value)).toInt());
        // The cycle-count controls show only while the repeat combo holds kMacroRepeatCountItem.
        if (name == QLatin1String(kMacroRepeatCombo))
            FindSubControlByName(this, QString::fromLatin1(kMacroCycleLayout))
                .SetVisible(event.value == kMacroRepeatCountItem);
        // Every keyset_ combo pick is stored at once, including picks in the function combo.
        StoreKeyAssignment();
        return 1;
    }
    if (event.type == QLatin1String("selectchanged") && name.startsWith(QLatin1String(kModifierBoxPrefix))) {
        // event.index is the box number. Ticking it unticks the other four, so the boxes act as a
        // single choice.
        TickModifierBox(event.index);
        StoreKeyAssignment();
        return 1;
    }
    if (event.type == QLatin1String("killfocus") && name.startsWith(QLatin1String("keyset_"))) {
        StoreKeyAssignment();
        return 1;
    }
    // Only single-key hook captures from the keyboard are taken. Of those, only key-down and
    // system-key-down messages pick a key, but the rest are still answered with 1.
    if (event.captured && event.captured->mode == kHookSingleKey && !event.captured->mouse) {
        const CapturedInput& input = *event.captured;
        if (input.message == kKeyDownMessage || input.message == kSystemKeyDownMessage)
            TakeCapturedKey(input.key.virtualKey, (input.key.flags & kHookExtendedFlag) != 0);
        return 1;
    }
    // The save timer's event marks the device as matching the list.
    if (event.type == QLatin1String("timer") && name == QLatin1String("key_butt_prosave")) {
        EnableSaveButtons(false);  // the device holds what the list holds
        return 1;
    }
    return 0;
}

// A key is shown only while the key tab is open and the profile can be read;
// on a mouse the last key with the left-button function can't be changed.
int CKeySetControlUI::SelectKey(int key)
{
    CVelmoraUSBDevice* page = Page();
    // Returns 0 unless the key function panel is open and the profile file reads as JSON.
    if (page->GetFunctionPanel() != kKeyFunctionPanel || ReadJsonFile(page->GetProfilePathText().toStdString()).isNull())
        return 0;
    const std::vector<KeyListEntry> keys = page->GetKeyList();
    // This check comes before the range check. Its answer, kKeyKeepsLeftButton, is passed up
    // through HandleFeatureEvent.
    if (IsMousePage(page) && IsLastLeftButton(keys, key))
        return kKeyKeepsLeftButton;
    if (key >= static_cast<int>(keys.size()))
        return 0;
    // The page's selection changes first. The stored and default codes are then kept for the
    // cancel and default buttons.
    page->SelectKey(key);
    assigned_ = keys[static_cast<size_t>(key)].assigned;
    default_ = keys[static_cast<size_t>(key)].defaultCode;
    FillMacroCombo();
    // The hint is swapped for the key controls, which stay shown from here on.
    FindSubControlByName(this, QStringLiteral("keyset_choose_key_text")).SetVisible(false);
    FindSubControlByName(this, QStringLiteral("keyset_layout")).SetVisible(true);
    ShowKeyFunction(assigned_);
    return 1;
}

// Reads the controls into a code and lets ::StoreKeyAssignment put it into a copy of the key list
// at the selected key. The copy reaches the page only when that call returns true; a false answer
// leaves the page's list and the save buttons as they were.
void CKeySetControlUI::StoreKeyAssignment()
{
    CVelmoraUSBDevice* page = Page();
    if (!page)
        return;
    std::vector<KeyListEntry> keys = page->GetKeyList();
    // ReadKeyFunction runs even when the store then fails, so out-of-range values in the controls
    // are corrected either way.
    if (!::StoreKeyAssignment(keys, page->GetSelectedKey(), ReadKeyFunction()))
        return;
    page->SetKeyList(keys);
    EnableSaveButtons(true);
}

// Only the keyboard page is reset: the key edit is emptied, key_ goes to 0 and box 0 (no modifier)
// is ticked, so a new keyboard assignment starts blank.
void CKeySetControlUI::ChooseFunctionPage(int page)
{
    if (auto* pages = findChild<QStackedWidget*>(QStringLiteral("function_switch_tablayout")))
        pages->setCurrentIndex(page);
    if (page != kPageKeyboard)
        return;
    key_ = 0;
    FindSubControlByName(this, QString::fromLatin1(kKeyEdit)).SetText({});
    TickModifierBox(0);
}

// Exactly one box is ticked; box 0 means no modifier.
void CKeySetControlUI::TickModifierBox(int box)
{
    // A box number outside 0..4 leaves all five unticked.
    for (int i = 0; i < kModifierBoxCount; ++i)
        FindSubControlByName(this, ModifierBoxName(i)).SetSelected(i == box, false);
}

void CKeySetControlUI::TakeCapturedKey(uint32_t virtualKey, bool extended)
{
    KeyPanelValues values = ValuesShown();
    // ::TakeCapturedKey decides whether the key fits the shown values; when it returns false,
    // nothing is shown or stored.
    if (!::TakeCapturedKey(values, virtualKey, extended))
        return;
    ShowValues(values);
    StoreKeyAssignment();
}

// The key edit takes a pressed key as the key to assign, not as text.
bool CKeySetControlUI::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than key presses and releases take the base class's path.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return CFeaturePanel::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeats and releases are swallowed without a capture, so holding a key assigns it only
    // once and the edit never receives typed text.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        // The Qt key is turned into the hook's key message, so it takes the same path as a key
        // captured by the hook.
        const HookKeyMessage message =
            HookMessageForKey(key->key(), key->modifiers().toInt(), key->nativeScanCode(), true);
        TakeCapturedKey(message.record.virtualKey, (message.record.flags & kHookExtendedFlag) != 0);
    }
    return true;
}

void CKeySetControlUI::EnableSaveButtons(bool enabled)
{
    for (const char* button : kSaveButtons)
        FindSubControlByName(this, QString::fromLatin1(button)).SetEnabled(enabled);
}

void CKeySetControlUI::ShowKeyFunction(KeyFunctionCode code)
{
    // ReadKeyFunction later hands this code to ::ReadKeyFunction together with the controls'
    // values.
    shown_ = code;
    ShowValues(::ShowKeyFunction(code));
}

KeyFunctionCode CKeySetControlUI::ReadKeyFunction()
{
    KeyPanelValues values = ValuesShown();
    const KeyFunctionCode code = ::ReadKeyFunction(values, shown_);
    ShowValues(values);  // what was brought into range
    return code;
}

void CKeySetControlUI::ShowValues(const KeyPanelValues& values)
{
    CControlUI functions = FindSubControlByName(this, QString::fromLatin1(kFunctionCombo));
    // Selects by index, relying on FillCombos having made the item index equal the page number.
    functions.SelectItem(values.page, false);
    if (auto* pages = findChild<QStackedWidget*>(QStringLiteral("function_switch_tablayout")))
        pages->setCurrentIndex(values.page);
    // Only the controls of values.page are set; the other pages keep what they showed.
    if (const RowCombo* row = RowComboOf(values.page))
        ShowItem(FindSubControlByName(this, QString::fromLatin1(row->combo)), values.row);
    for (const MotionControls& motion : kMotions) {
        if (motion.page != values.page)
            continue;
        ShowItem(FindSubControlByName(this, QString::fromLatin1(motion.direction)), values.direction);
        FindSubControlByName(this, QString::fromLatin1(motion.count)).SetValue(values.count);
        FindSubControlByName(this, QString::fromLatin1(motion.delay)).SetValue(values.delay);
        FindSubControlByName(this, QString::fromLatin1(motion.speed)).SetValue(values.speed);
    }
    if (values.page == kPageFire) {
        FindSubControlByName(this, QStringLiteral("keyset_mousefire_interval_edit")).SetValue(values.fireInterval);
        FindSubControlByName(this, QStringLiteral("keyset_mousefire_num_edit")).SetValue(values.fireCount);
    }
    if (values.page == kPageKeyboard) {
        TickModifierBox(values.modifierBox);
        key_ = values.key;
        // The key edit shows the keyboard table's text for the HID usage. It is empty when key is
        // 0 or the usage has no row.
        const KeyCodeRow* row = FindRowByCode(KeyboardTable(), {kFunctionKeyboard, 0, values.key});
        FindSubControlByName(this, QString::fromLatin1(kKeyEdit)).SetText(row && values.key ? Text(row->textId) : QString());
    }
    if (values.page == kPageMacro) {
        ShowItem(FindSubControlByName(this, QString::fromLatin1(kMacroCombo)), values.macro);
        ShowItem(FindSubControlByName(this, QString::fromLatin1(kMacroRepeatCombo)), values.macroRepeat);
        FindSubControlByName(this, QString::fromLatin1(kMacroCycleLayout))
            .SetVisible(values.macroRepeat == kMacroRepeatCountItem);
        FindSubControlByName(this, QStringLiteral("keyset_macro_cycle_edit")).SetValue(values.macroCycles);
    }
}

KeyPanelValues CKeySetControlUI::ValuesShown()
{
    KeyPanelValues values;
    const CControlUI functions = FindSubControlByName(this, QString::fromLatin1(kFunctionCombo));
    bool chosen = false;
    // With no current item, or user data that isn't a number, page becomes -1. That matches no row
    // combo and no motion entry, so those fields keep their defaults.
    values.page = functions.GetItemUserData(functions.GetCurSel()).toInt(&chosen);
    if (!chosen)
        values.page = -1;
    if (const RowCombo* row = RowComboOf(values.page))
        values.row = FindSubControlByName(this, QString::fromLatin1(row->combo)).GetCurSel();
    for (const MotionControls& motion : kMotions) {
        if (motion.page != values.page)
            continue;
        values.direction = FindSubControlByName(this, QString::fromLatin1(motion.direction)).GetCurSel();
        values.count = EditNumber(motion.count);
        values.delay = EditNumber(motion.delay);
        values.speed = EditNumber(motion.speed);
    }
    // The fire, modifier and macro values are read whatever the page is.
    values.fireInterval = EditNumber("keyset_mousefire_interval_edit");
    values.fireCount = EditNumber("keyset_mousefire_num_edit");
    for (int box = 0; box < kModifierBoxCount; ++box) {
        // If several boxes are ticked, the highest one wins; with none ticked, modifierBox keeps
        // its default.
        if (FindSubControlByName(this, ModifierBoxName(box)).IsSelected())
            values.modifierBox = box;
    }
    // The key comes from key_, not from the edit's text.
    values.key = key_;
    values.macro = FindSubControlByName(this, QString::fromLatin1(kMacroCombo)).GetCurSel();
    // No chosen repeat item (-1) is read as item 0.
    values.macroRepeat = std::max(FindSubControlByName(this, QString::fromLatin1(kMacroRepeatCombo)).GetCurSel(), 0);
    values.macroCycles = EditNumber("keyset_macro_cycle_edit");
    return values;
}

// What the user typed, as a decimal number; 0 when it is none.
int CKeySetControlUI::EditNumber(const char* name)
{
    // QString::toInt gives 0 for any text that isn't a whole decimal number: " 7 " trims to 7,
    // while "7a" gives 0.
    return FindSubControlByName(this, QString::fromLatin1(name)).GetText().trimmed().toInt();
}
