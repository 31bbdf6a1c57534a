/*
 * Binds a macro editor's widgets, built from a sub-layout, to a macro library (`library_`) that
 * holds the list and the stored steps, and to a recorder (`recorder_`) that holds the shown steps,
 * the selection and live capture. `HandleFeatureEvent` checks names against the command table
 * first, then against the capture, mouse-insert and step-edit lookups. Selecting a macro reads its
 * events into the recorder, and `ShowRows` rebuilds the step list from the recorder's rows. Each
 * step edit runs on the recorder, redraws the rows and then calls `SaveMacro`, which writes the
 * events back through the library. Changes to the list itself are passed to the key panel through
 * `MacroListChanged`.
 */
#include "panels/macro_control_ui.h"

#include "features/macro_commands.h"
#include "profiles/profile_paths.h"
#include "ui/control.h"
#include "ui/dialog_builder.h"
#include "ui/notify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kLayoutName = "XML\\CustomControlXML\\MacroControl.xml";
constexpr int kRowHeight = 30;
constexpr int kDelayEditHeight = 25;
constexpr int kDelayEditMaxChars = 6;
// Upper bound for every number read from an edit, matching the six characters a delay edit
// accepts; a parsed 1234567 becomes 999999.
constexpr int kMaxTypedDelay = 999999;  // six digits
// The timer is single-shot, so a burst of captured inputs within this interval restarts it and
// scrolls only once, after the last rebuild.
constexpr int kScrollDelayMs = 50;      // then the selected row is scrolled into view

// The property the style sheet picks a row label's look by.
constexpr const char* kStyleProperty = "macroStyle";

const char* StyleName(MacroRowStyle style)
{
    switch (style) {
    case MacroRowStyle::kKeyboard:
        return "macro_label_keyboard_style";
    case MacroRowStyle::kMouse:
        return "macro_label_mouse_style";
    case MacroRowStyle::kNone:
        break;
    }
    return "";
}

// A non-empty `textId` wins and sets the label's text through the text-id mechanism; only an empty
// id falls back to the literal `text`.
QLabel* MakeLabel(QWidget* row, const char* style, const QString& text, const char* textId)
{
    auto* label = new QLabel(row);
    label->setProperty(kStyleProperty, QString::fromLatin1(style));
    label->setIndent(3);
    if (*textId != '\0')
        CControlUI(label).SetTextId(QString::fromLatin1(textId));
    else
        label->setText(text);
    return label;
}

// One step: key label, state label, delay edit. An overflow row is empty.
QWidget* MakeActionRow(const MacroRow& step)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("macro_action"));
    row->setFixedHeight(kRowHeight);
    // The empty row still takes a list entry, so list row numbers stay equal to recorder row
    // numbers for `SelectRow` and `TakeDelayEdits`.
    if (!step.event)
        return row;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 6, 0);
    const MacroRowLabel label = LabelOfStep(*step.event);
    layout->addWidget(MakeLabel(row, StyleName(label.style), QString(), label.textId), 2);
    // Movement steps show the event's `button` value as a number in the second column; other steps
    // show a down or up label from the event's `down` flag.
    if (label.isMovement)
        layout->addWidget(MakeLabel(row, "macro_label_text_style", QString::number(step.event->button), ""), 1);
    else if (step.event->down)
        layout->addWidget(MakeLabel(row, "macro_label_down_style", QString(), "macro_action_down_text"), 1);
    else
        layout->addWidget(MakeLabel(row, "macro_label_up_style", QString(), "macro_action_up_text"), 1);
    // The object name `macro_delay` lets `TakeDelayEdits` find this edit, and it is also the name
    // the killfocus route and the command table map to `SaveMacro`.
    auto* delay = new QLineEdit(QString::number(step.delayShown), row);
    delay->setObjectName(QStringLiteral("macro_delay"));
    delay->setProperty(kStyleProperty, QStringLiteral("macro_label_text_style"));
    delay->setFixedHeight(kDelayEditHeight);
    CControlUI(delay).SetNumberOnly(true);
    CControlUI(delay).SetMaxChar(kDelayEditMaxChars);
    layout->addWidget(delay, 1);
    return row;
}

using StepEdit = void (CMacroRecorder::*)();
struct NamedStepEdit {
    const char* name;
    StepEdit edit;
};
// One table serves two purposes: a non-null lookup tells `HandleFeatureEvent` that a name is a
// step edit, and `EditSteps` then calls the member function the table holds.
constexpr NamedStepEdit kStepEdits[] = {
    {"macro_btn_up", &CMacroRecorder::MoveActionUp},
    {"macro_btn_down", &CMacroRecorder::MoveActionDown},
    {"macro_btn_uptop", &CMacroRecorder::MoveActionToTop},
    {"macro_btn_downbottom", &CMacroRecorder::MoveActionToBottom},
    {"macro_btn_delete", &CMacroRecorder::DeleteAction},
    {"macro_btn_deleteall", &CMacroRecorder::DeleteAllActions},
};

// Names are compared exactly and case-sensitively; an unknown name answers `nullptr`.
StepEdit StepEditOf(const QString& name)
{
    for (const NamedStepEdit& step : kStepEdits)
        if (name == QLatin1String(step.name))
            return step.edit;
    return nullptr;
}

// A null widget or one that is not a `QLineEdit` reads as 0. Parsing into `long long` lets a value
// above `int` range be clamped to `highest` before it is narrowed.
int TypedNumber(const QWidget* edit, int highest)
{
    const auto* line = qobject_cast<const QLineEdit*>(edit);
    const long long typed = line ? LeadingDecimal(line->text().toStdString()) : 0;
    return static_cast<int>(std::clamp<long long>(typed, 0, highest));
}

}  // namespace

// The first entry whose name matches is run. Cancel re-reads the selected macro from the library,
// so any unsaved step changes are dropped. Focus leaving a delay edit saves exactly as the save
// button does.
const CMacroControlUI::NamedCommand CMacroControlUI::kCommands[] = {
    {"macro_name_list", &CMacroControlUI::ShowSelectedMacro},
    {"macro_btn_cancel", &CMacroControlUI::ShowSelectedMacro},
    {"macro_btn_name_add", &CMacroControlUI::AddMacro},
    {"macro_btn_name_sub", &CMacroControlUI::DeleteMacro},
    {"macro_btn_name_edit", &CMacroControlUI::RenameMacro},
    {"macro_btn_import", &CMacroControlUI::ImportMacro},
    {"macro_btn_export", &CMacroControlUI::ExportMacro},
    {"macro_btn_save", &CMacroControlUI::SaveMacro},
    {"macro_delay", &CMacroControlUI::SaveMacro},
    {"macro_btn_stopredio", &CMacroControlUI::StopCapture},
    {"capture_ended", &CMacroControlUI::StopCapture},
};

CMacroControlUI::CMacroControlUI(QWidget* parent) : CFeaturePanel(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = CDialogBuilder::Create(QString::fromLatin1(kLayoutName), nullptr, this);
    // Without a layout the panel stays empty; every `Find` then answers `nullptr`, so `NameList`
    // and `ActionList` are null too.
    if (content_ == nullptr)
        return;
    layout->addWidget(content_);
    for (const char* edit : {"macro_fixed_time_edit", "mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit",
                             "mouse_y_down_edit"})
        CControlUI(Find(edit)).SetNumberOnly(true);
    scrollTimer_.setSingleShot(true);
    scrollTimer_.setInterval(kScrollDelayMs);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] {
        // Scrolls to whichever row is current when the timer fires, which is the row `ShowRows`
        // restored from the recorder.
        if (QListWidget* list = ActionList(); list && list->currentItem())
            list->scrollToItem(list->currentItem());
    });
    if (QListWidget* list = ActionList())
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { recorder_.Select(row); });
    // At this point the name list is empty, so nothing is selected: the action area is disabled
    // and no steps are shown.
    ShowSelectedMacro();
}

QWidget* CMacroControlUI::Find(const char* name) const
{
    return content_ ? content_->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

QListWidget* CMacroControlUI::NameList() const
{
    return qobject_cast<QListWidget*>(Find("macro_name_list"));
}

QListWidget* CMacroControlUI::ActionList() const
{
    return qobject_cast<QListWidget*>(Find("macro_action_list"));
}

void CMacroControlUI::SetPage(CVelmoraUSBDevice* page)
{
    CFeaturePanel::SetPage(page);
    // The folder is taken only once, from the first page that has a family name; later pages leave
    // the loaded library as it is.
    if (page != nullptr && library_.Folder().empty() && !page->GetFamilyName().isEmpty()) {
        SetMacroFolder(GetProfileDirectory(page->GetFamilyName().toStdString()));
        LoadMacroList();
    }
}

void CMacroControlUI::SetMacroFolder(const std::string& folder)
{
    library_.SetFolder(folder);
}

void CMacroControlUI::LoadMacroList()
{
    if (library_.Folder().empty())
        return;
    library_.Load();
    // -1 leaves no macro selected after a load, so the step area starts disabled.
    FillNameList(-1);
    ShowSelectedMacro();
}

int CMacroControlUI::SelectedMacro() const
{
    const QListWidget* list = NameList();
    const int row = list ? list->currentRow() : -1;
    // The row is also checked against the library's size, so a list row with no library entry
    // answers -1.
    return row >= 0 && static_cast<size_t>(row) < library_.Entries().size() ? row : -1;
}

int CMacroControlUI::Ask(const char* textId, bool withCancel)
{
    return AskUser(QString::fromUtf8(textId), withCancel);
}

namespace {

using F = PageFeature;
using M = NameMatch;

// A macro change the device is to play: the key and macro write follows it.
constexpr PageRoute ThenWrite(std::string_view type, std::string_view name, NameMatch match = NameMatch::Exact)
{
    return {type, name, match, PageFeature::Macros, true};
}

// Lists the events the page passes to this panel. Step-button, insert and menu names are not in
// `kCommands`; `HandleFeatureEvent` resolves them through the lookups instead.
constexpr PageRoute kRoutes[] = {
    {"click", "macro_btn_name_add", M::Exact, F::Macros},
    {"click", "macro_btn_name_sub", M::Exact, F::Macros},
    {"click", "macro_btn_name_edit", M::Exact, F::Macros},
    ThenWrite("click", "macro_btn_save"),
    {"click", "macro_btn_cancel", M::Exact, F::Macros},
    ThenWrite("click", "macro_btn_up"),
    ThenWrite("click", "macro_btn_down"),
    ThenWrite("click", "macro_btn_uptop"),
    ThenWrite("click", "macro_btn_downbottom"),
    ThenWrite("click", "macro_btn_delete"),
    ThenWrite("click", "macro_btn_deleteall"),
    ThenWrite("click", "macro_inset_moveleftkey_btn", M::ExactCase),
    ThenWrite("click", "macro_inset_moverightkey_btn", M::ExactCase),
    ThenWrite("click", "macro_inset_moveupkey_btn", M::ExactCase),
    ThenWrite("click", "macro_inset_movedownkey_btn", M::ExactCase),
    {"itemselect", "macro_name_list", M::ExactCase, F::Macros},
    ThenWrite("killfocus", "macro_delay", M::ExactCase),
    // The items of the macro-action menu that add a mouse step.
    ThenWrite("menu", "left_down"),
    ThenWrite("menu", "left_up"),
    ThenWrite("menu", "left_click"),
    ThenWrite("menu", "middle_down"),
    ThenWrite("menu", "middle_up"),
    ThenWrite("menu", "middle_click"),
    ThenWrite("menu", "right_down"),
    ThenWrite("menu", "right_up"),
    ThenWrite("menu", "right_click"),
    ThenWrite("menu", "forward_down"),
    ThenWrite("menu", "forward_up"),
    ThenWrite("menu", "forward_click"),
    ThenWrite("menu", "back_down"),
    ThenWrite("menu", "back_up"),
    ThenWrite("menu", "back_click"),
};

}  // namespace

std::span<const PageRoute> CMacroControlUI::Routes() const
{
    return kRoutes;
}

int CMacroControlUI::HandleFeatureEvent(const PageEvent& event)
{
    // Captured input is handled before any name check and never reaches the command table.
    if (event.captured)
        return CaptureEvent(*event.captured);
    for (const NamedCommand& command : kCommands)
        if (event.name == QLatin1String(command.name))
            return (this->*command.run)(event);
    const std::string name = event.name.toStdString();
    if (CaptureCommandOf(name))
        return StartCapture(event);
    if (MouseInsertCommandOf(name))
        return InsertMouseStep(event);
    if (StepEditOf(event.name) != nullptr)
        return EditSteps(event);
    return 0;
}

// --- The macro list --------------------------------------------------------

void CMacroControlUI::FillNameList(int selected)
{
    QListWidget* list = NameList();
    if (list == nullptr)
        return;
    // Blocks the list's signals, so clearing it and setting the current row do not emit selection
    // changes while the list is rebuilt.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const MacroEntry& entry : library_.Entries()) {
        auto* item = new QListWidgetItem(QString::fromStdWString(entry.name), list);
        item->setToolTip(item->text());
        // The stored guid travels with each item under `Qt::UserRole`.
        item->setData(Qt::UserRole, QString::fromStdString(entry.guid));
        item->setSizeHint(QSize(0, kRowHeight));
    }
    list->setCurrentRow(selected);
}

void CMacroControlUI::SetActionAreaEnabled(bool enabled)
{
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit", "macro_btn_starredio"})
        CControlUI(Find(name)).SetEnabled(enabled);
}

int CMacroControlUI::ShowSelectedMacro(const PageEvent&)
{
    const int selected = SelectedMacro();
    SetActionAreaEnabled(selected >= 0);
    // With no selection the recorder is shown an empty event list, which clears the step rows.
    recorder_.Show(selected >= 0 ? library_.ReadEvents(static_cast<size_t>(selected)) : std::vector<MacroEvent>{});
    ShowRows();
    const QString name =
        selected >= 0 ? QString::fromStdWString(library_.Entries()[static_cast<size_t>(selected)].name) : " ";
    CControlUI(Find("macro_edit_macroname")).SetText(name);
    return 1;
}

void CMacroControlUI::MacroListChanged()
{
    // The key panel's macro choices follow the list.
    if (CVelmoraUSBDevice* page = Page()) {
        // The event is addressed to the Keys feature, so the page hands it to the key panel rather
        // than back to this one.
        PageEvent changed = PageEvent::Of("command", "macro_list_changed");
        changed.feature = PageFeature::Keys;
        page->HandleFeatureEvent(changed);
    }
}

int CMacroControlUI::AddMacro(const PageEvent&)
{
    if (Ask("message_text_29", true) != 1)
        return 0;
    const std::optional<size_t> added = library_.Add();
    if (!added) {
        // The message tells the two failures apart by count: at `kMaxMacros` entries or more the
        // limit message is shown, otherwise a write failure is assumed.
        Ask(library_.Entries().size() >= kMaxMacros ? "message_text_33" : "message_text_file_write");
        return 0;
    }
    FillNameList(static_cast<int>(*added));
    ShowSelectedMacro();
    MacroListChanged();
    return 1;
}

int CMacroControlUI::DeleteMacro(const PageEvent&)
{
    const int selected = SelectedMacro();
    if (selected < 0 || Ask("message_text_4", true) != 1)
        return 0;
    const std::string family = Page() ? Page()->GetFamilyName().toStdString() : std::string();
    // The callback asks a second yes/no question and answers true only when the user confirms;
    // whether and when it is called is decided by `DeleteMacroFromFamily`.
    const MacroDeletion deletion =
        DeleteMacroFromFamily(library_, static_cast<size_t>(selected), library_.Folder(), DefaultProfilePath(family),
                              [this] { return Ask("message_text_2", true) == 1; });
    if (!deletion.deleted)
        return 0;
    // Profiles that could not be saved produce a warning only; the deletion has already happened
    // and the method continues.
    if (!deletion.unsavedProfiles.empty())
        Ask("message_text_file_write");
    // Selects the first remaining macro, or none when the list is now empty.
    FillNameList(library_.Entries().empty() ? -1 : 0);
    ShowSelectedMacro();
    if (CVelmoraUSBDevice* page = Page(); page && deletion.currentKeysChanged) {
        page->ReloadProfile();
        page->WriteCurrentKeys();
    }
    MacroListChanged();  // after the reload, so the key panel shows the repaired keys
    return 1;
}

int CMacroControlUI::RenameMacro(const PageEvent&)
{
    const int selected = SelectedMacro();
    if (selected < 0)
        return 0;
    const auto index = static_cast<size_t>(selected);
    const QString typed = CControlUI(Find("macro_edit_macroname")).GetText();
    const MacroRename result = library_.Rename(index, typed.toStdWString());
    const QString name = QString::fromStdWString(library_.Entries()[index].name);
    // The edit is always reset to the stored name, so a rejected rename reverts what the user
    // typed.
    CControlUI(Find("macro_edit_macroname")).SetText(name);
    if (result != MacroRename::kRenamed) {
        Ask(MacroRenameMessage(result));
        return 0;
    }
    // `NameList` cannot be null here, because `SelectedMacro` answered a row from it.
    QListWidgetItem* item = NameList()->item(selected);
    item->setText(name);
    item->setToolTip(name);
    MacroListChanged();
    return 1;
}

int CMacroControlUI::ImportMacro(const PageEvent& event)
{
    const MacroImport result = library_.Import(event.text.toStdString());
    // Any non-empty message is shown, including one for a successful import.
    if (const char* message = MacroImportMessage(result); *message != '\0')
        Ask(message);
    if (result != MacroImport::kImported)
        return 0;
    // Selects the last row, where the imported macro is expected to appear.
    FillNameList(static_cast<int>(library_.Entries().size()) - 1);
    ShowSelectedMacro();
    MacroListChanged();
    return 1;
}

int CMacroControlUI::ExportMacro(const PageEvent& event)
{
    const int selected = SelectedMacro();
    if (selected < 0)
        return 0;
    if (!library_.Export(static_cast<size_t>(selected), event.text.toStdString())) {
        Ask("message_text_file_write");
        return 0;
    }
    return 1;
}

void CMacroControlUI::TakeDelayEdits()
{
    QListWidget* list = ActionList();
    for (int row = 0; list && row < list->count(); ++row) {
        QWidget* widget = list->itemWidget(list->item(row));
        auto* edit = widget ? widget->findChild<QLineEdit*>(QStringLiteral("macro_delay")) : nullptr;
        if (edit == nullptr)
            continue;
        // Each typed delay is clamped to 0–999999, passed through `HeldMacroDelay`, written back
        // into the edit and stored as the row's shown delay, so the edit and the recorder agree.
        const int delay = HeldMacroDelay(TypedNumber(edit, kMaxTypedDelay));
        edit->setText(QString::number(delay));
        recorder_.SetShownDelay(row, delay);
    }
}

int CMacroControlUI::SaveMacro(const PageEvent&)
{
    const int selected = SelectedMacro();
    if (selected < 0)
        return 0;
    // Delay edits must be read into the recorder first, or typed delays that have not lost focus
    // would not be saved.
    TakeDelayEdits();
    bool truncated = false;
    const std::vector<MacroEvent> events = recorder_.EventsToSave(&truncated);
    const MacroSave saved = library_.SaveEvents(static_cast<size_t>(selected), events);
    // When the recorder truncated the steps, the rows are redrawn to show what was actually kept,
    // then the user is told.
    if (truncated) {
        ShowRows();
        Ask("message_text_26_1");
    }
    if (saved == MacroSave::kNotWritten)
        Ask("message_text_file_write");
    // Only `kSaved` counts as done; `kNotWritten` also shows a message, and any other result
    // returns 0 without one.
    return saved == MacroSave::kSaved ? 1 : 0;
}

// --- The steps -------------------------------------------------------------

void CMacroControlUI::ShowRows()
{
    QListWidget* list = ActionList();
    if (list == nullptr)
        return;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const MacroRow& step : recorder_.Rows()) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, kRowHeight));
        QWidget* row = MakeActionRow(step);
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        // `list->row(item)` is looked up when the menu is requested, so the current row index is
        // used. The row is then selected and an `itemactivate` notification is sent from the row
        // widget.
        connect(row, &QWidget::customContextMenuRequested, this, [this, list, item, row] {
            SelectRow(list->row(item));
            SendNotify(row, QStringLiteral("itemactivate"));
        });
        list->setItemWidget(item, row);
        AttachNotifications(row);
    }
    // Restores the recorder's selection, which `clear()` dropped.
    list->setCurrentRow(recorder_.Selected());
    // The step-edit tab needs at least one step and no capture in progress.
    CControlUI(Find("macro_tab_macroaction_edit")).SetEnabled(!recorder_.Rows().empty() && !recorder_.IsCapturing());
}

void CMacroControlUI::SelectRow(int row)
{
    // The list shows whatever row the recorder settles on, which is not necessarily the row that
    // was asked for.
    recorder_.Select(row);
    if (QListWidget* list = ActionList()) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(recorder_.Selected());
    }
}

int CMacroControlUI::ConstantDelay()
{
    QWidget* edit = Find("macro_fixed_time_edit");
    const FixedDelay fixed = ApplyFixedDelay(static_cast<unsigned long long>(TypedNumber(edit, kMaxTypedDelay)));
    // The message is shown only when the accepted value differs from the previous constant delay
    // and `ApplyFixedDelay` supplied a message id.
    if (fixed.value != constantDelay_ && *fixed.messageId != '\0')
        Ask(fixed.messageId);
    CControlUI(edit).SetText(QString::number(fixed.value));
    constantDelay_ = fixed.value;
    return constantDelay_;
}

// While capturing (`enabled` false), the lists and delay tab are disabled and the stop button
// replaces the start button.
void CMacroControlUI::SetEditingEnabled(bool enabled)
{
    for (const char* name : {"macro_name_tab", "macro_action_list", "macro_tab_macrodelay_edit"})
        CControlUI(Find(name)).SetEnabled(enabled);
    CControlUI(Find("macro_tab_macroaction_edit")).SetEnabled(enabled && !recorder_.Rows().empty());
    CControlUI(Find("macro_btn_starredio")).SetVisible(enabled);
    CControlUI(Find("macro_btn_stopredio")).SetVisible(!enabled);
}

int CMacroControlUI::StartCapture(const PageEvent& event)
{
    const std::optional<MacroCaptureCommand> command = CaptureCommandOf(event.name.toStdString());
    // A capture needs a known command, a selected macro and no capture already running.
    if (!command || SelectedMacro() < 0 || recorder_.IsCapturing())
        return 0;
    const bool constantChosen = CControlUI(Find("macro_check_time")).IsSelected();
    const DelayMode mode = DelayModeOf(command->delays, constantChosen);
    // Only constant mode reads and checks the fixed-delay edit; other modes pass the last accepted
    // constant delay.
    const int delay = mode == DelayMode::kConstant ? ConstantDelay() : constantDelay_;
    // The stop button takes the start button's place: a click there ends the
    // capture and is not recorded.
    if (const QWidget* start = Find("macro_btn_starredio"))
        recorder_.SetStopButtonArea(QRect(start->mapToGlobal(QPoint(0, 0)), start->size()));
    recorder_.StartCapture(mode, delay);
    SetEditingEnabled(false);
    // The target is returned so the page can arm the matching input hook.
    return static_cast<int>(command->target);
}

int CMacroControlUI::StopCapture(const PageEvent&)
{
    // Answers `kMacroCaptureEnded` even when no capture was running; otherwise the editing
    // controls are restored and the recorded steps are shown and saved.
    if (recorder_.IsCapturing()) {
        recorder_.StopCapture();
        SetEditingEnabled(true);
        ShowRows();
        SaveMacro();
    }
    return kMacroCaptureEnded;
}

int CMacroControlUI::CaptureEvent(const CapturedInput& input)
{
    if (!IsMacroHookMode(input.mode))
        return 0;
    // `IsMacroHookMode` has already accepted the mode, so it is cast directly to a capture target.
    const auto target = static_cast<CaptureTarget>(input.mode);
    const bool changed = input.mouse ? recorder_.CaptureMouse(target, input.message, input.button)
                                     : recorder_.CaptureKey(target, input.message, input.key);
    // Input the recorder did not take, such as a click on the stop-button area, leaves the rows
    // untouched.
    if (!changed)
        return 0;
    ShowRows();
    scrollTimer_.start();
    return 1;
}

int CMacroControlUI::InsertMouseStep(const PageEvent& event)
{
    const std::optional<MouseInsertCommand> command = MouseInsertCommandOf(event.name.toStdString());
    if (!command || SelectedMacro() < 0 || recorder_.IsCapturing())
        return 0;
    // The distance is read only when the command names an edit, clamped like a delay; otherwise it
    // is 0. Each of the command's messages becomes its own step using the constant delay.
    const int distance = command->distanceEdit ? TypedNumber(Find(command->distanceEdit), kMaxTypedDelay) : 0;
    for (const uint32_t message : command->messages)
        recorder_.InsertMouseAction(message, command->variant, distance, constantDelay_);
    ShowRows();
    SaveMacro();
    scrollTimer_.start();
    return 1;
}

int CMacroControlUI::EditSteps(const PageEvent& event)
{
    if (SelectedMacro() < 0 || recorder_.IsCapturing())
        return 0;
    (recorder_.*StepEditOf(event.name))();
    ShowRows();
    SaveMacro();
    scrollTimer_.start();
    return 1;
}
