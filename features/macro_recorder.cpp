/*
 * Keeps the rows of the macro being edited, each a MacroRow whose optional event is empty for the
 * overflow marker added when a capture arrives with the list already full. Show loads saved steps
 * and StartCapture sets the delay mode and resets the clock. CaptureKey and CaptureMouse then turn
 * hook records into steps that PlaceCaptured or ReplaceSelected put at the chosen target.
 * EventsToSave trims the rows and copies each shown delay into its step. Every target has its own
 * slot of held-key and last-mouse-message state, so the targets never suppress each other's
 * repeats.
 */
#include "features/macro_recorder.h"

#include "features/macro_key_tables.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kMaxRecordedDelay = 65534;  // longer waits are stored as 65535
// A movement's distance is kept in Button, so it is limited to one byte.
constexpr int kMaxMoveDistance = 255;

uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // A steady clock never goes back, so with it the recorded gaps cannot wrap around.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

MacroEvent StepOfMouseRow(const MouseActionRow& row)
{
    // Bit 7 of flags gives down and the low seven bits give Type. Example: {kExtraDown, 0x10,
    // 0x81} gives a down step, button 0x10, type 1; the movement row 0x84 gives a down step of
    // type 4 with button 0.
    MacroEvent step;
    step.down = (row.flags & kActionDownFlag) != 0;
    step.button = row.button;
    step.type = row.flags & 0x7F;
    return step;
}

bool IsKeyDown(uint32_t message)
{
    return message == kKeyDownMessage || message == kSystemKeyDownMessage;
}

}  // namespace

MacroRowLabel LabelOfStep(const MacroEvent& event)
{
    const auto actions = MouseActionTable();
    switch (event.type) {
    case kMacroKey:
    case kMacroModifierKey: {
        const MacroKeyRow* key = FindKeyOfStep(event.type, event.button);
        // The third field is true only for the movement types and Types 2 and 3.
        return {MacroRowStyle::kKeyboard, key != nullptr ? key->textId : "", false};
    }
    case kMacroMouseButton:
        // Matches on the button bit alone, so a down and an up step get the same text, that of the
        // first row found.
        for (size_t i = 0; i < kMouseMoveRowFirst; ++i)
            if (actions[i].button == event.button)
                return {MacroRowStyle::kMouse, actions[i].textId, false};
        return {MacroRowStyle::kMouse, "", false};
    case kMacroHorizontalMove:
    case kMacroVerticalMove: {
        // Rebuilds the table's flags from the step. Example: type 4, down gives 0x84, the "left"
        // row; type 4, up gives 0x04, "right".
        const int flags = event.type | (event.down ? kActionDownFlag : 0);
        for (size_t i = kMouseMoveRowFirst; i < kMouseMoveRowFirst + kMouseMoveRows; ++i)
            if (actions[i].flags == flags)
                return {MacroRowStyle::kMouse, actions[i].textId, true};
        return {MacroRowStyle::kMouse, "", true};
    }
    case 2:
    case 3:  // never made here, but files may hold them
        return {MacroRowStyle::kMouse, "", true};
    default:
        // Any other Type gets a value-initialized label.
        return {};
    }
}

int HeldMacroDelay(long long delay)
{
    // Clamping in long long keeps large delays from a file from overflowing before they reach the
    // int range.
    return static_cast<int>(std::clamp<long long>(delay, kMinShownDelay, kMaxMacroDelay));
}

int ShownDelayOf(const MacroEvent& event)
{
    return HeldMacroDelay(event.delay);
}

// Returns the value to use and the text identifier of the message to show; a value in range comes
// back unchanged with an empty identifier.
FixedDelay ApplyFixedDelay(unsigned long long typed)
{
    if (typed > static_cast<unsigned long long>(kMaxMacroDelay))
        return {kMaxMacroDelay, "message_text_38"};
    if (typed < static_cast<unsigned long long>(kMinShownDelay))
        return {kMinShownDelay, "message_text_36"};
    return {static_cast<int>(typed), ""};
}

// An empty clock falls back to the steady clock in milliseconds.
CMacroRecorder::CMacroRecorder(Clock clock) : clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {}

void CMacroRecorder::Show(const std::vector<MacroEvent>& events)
{
    rows_.clear();
    for (const MacroEvent& event : events)
        rows_.push_back({event, ShownDelayOf(event)});
    // Selects the first row, or none (-1) when there are no rows; capture state is not touched.
    selected_ = rows_.empty() ? -1 : 0;
}

void CMacroRecorder::Select(int row)
{
    // Any index out of range clears the selection.
    selected_ = row >= 0 && static_cast<size_t>(row) < rows_.size() ? row : -1;
}

void CMacroRecorder::SetShownDelay(int row, int delay)
{
    // Only the shown delay changes; EventsToSave later copies it into the step.
    if (row >= 0 && static_cast<size_t>(row) < rows_.size())
        rows_[static_cast<size_t>(row)].delayShown = delay;
}

void CMacroRecorder::StartCapture(DelayMode mode, int constantDelay)
{
    mode_ = mode;
    constantDelay_ = constantDelay;
    // Resetting the time means the first recorded gap counts from the start of capture.
    lastEventTime_ = clock_();
    capturing_ = true;
}

size_t CMacroRecorder::TargetSlot(CaptureTarget target)
{
    switch (target) {
    case CaptureTarget::kAppend:
        return 0;
    case CaptureTarget::kBefore:
        return 1;
    case CaptureTarget::kAfter:
        return 2;
    case CaptureTarget::kReplace:
        break;
    }
    return 3;
}

bool CMacroRecorder::CaptureKey(CaptureTarget target, uint32_t message, const HookKeyRecord& record)
{
    if (!capturing_)
        return false;
    const HeldKey key{record.scanCode, (record.flags & kHookExtendedFlag) != 0};
    std::optional<HeldKey>& held = heldKey_[TargetSlot(target)];
    const bool sameAsHeld = held && held->scanCode == key.scanCode && held->extended == key.extended;
    if (IsKeyDown(message)) {
        // A second down for the key already held in this slot is the keyboard's auto-repeat and is
        // dropped.
        if (sameAsHeld)
            return false;  // auto-repeat
        held = key;
    } else if (sameAsHeld) {
        // An up clears the held key only when it matches; any other up is still recorded.
        held.reset();
    }
    const MacroKeyRow* row = FindKeyByScanCode(key.scanCode, key.extended);
    // Keys without a capturable row are dropped, but the held state above has already been
    // updated.
    if (row == nullptr)
        return false;
    MacroEvent step;
    step.down = IsKeyDown(message);
    // Modifier rows have usage 0, so they store their modifier bit and the modifier Type.
    step.button = row->usage != 0 ? row->usage : row->modifierBit;
    step.type = row->usage != 0 ? kMacroKey : kMacroModifierKey;
    return PlaceCaptured(target, step);
}

bool CMacroRecorder::CaptureMouse(CaptureTarget target, uint32_t message, const HookMouseRecord& record)
{
    if (!capturing_)
        return false;
    // The high word of mouseData carries the extra-button number; moves and the wheel find no row
    // and are not recorded.
    const MouseActionRow* row = FindMouseAction(message, record.mouseData >> 16);
    if (row == nullptr)
        return false;
    uint32_t& last = lastMouseMessage_[TargetSlot(target)];
    // The same message twice in a row for one target is recorded once.
    if (last == message)
        return false;
    last = message;
    // last is updated before this test, so a click inside stopButton_ also counts for the repeat
    // check above, while left clicks there are not recorded.
    if ((message == kLeftDown || message == kLeftUp) && stopButton_.contains(record.x, record.y))
        return false;
    return PlaceCaptured(target, StepOfMouseRow(*row));
}

bool CMacroRecorder::AddOverflowRowWhenFull()
{
    // Once the list is full, every further capture adds another empty row, and EventsToSave cuts
    // all of them off.
    if (rows_.size() < kMaxMacroEvents)
        return false;
    rows_.push_back({});
    return true;
}

int CMacroRecorder::NextDelay()
{
    switch (mode_) {
    case DelayMode::kConstant:
        return constantDelay_;
    case DelayMode::kIgnored:
        return 0;
    case DelayMode::kRecorded:
        break;
    }
    const uint64_t now = clock_();
    // In recorded mode each call moves the reference time on. Example: 120 ms since the last step
    // gives 120, and 70000 ms gives kMaxMacroDelay.
    const uint64_t elapsed = now - lastEventTime_;
    lastEventTime_ = now;
    return static_cast<int>(std::clamp<uint64_t>(elapsed > kMaxRecordedDelay ? kMaxMacroDelay : elapsed,
                                                 kMinShownDelay, kMaxMacroDelay));
}

bool CMacroRecorder::PlaceCaptured(CaptureTarget target, const MacroEvent& step)
{
    // Checked before the replace branch, so a replacement when the list is full also adds an
    // overflow row.
    if (AddOverflowRowWhenFull())
        return true;
    if (target == CaptureTarget::kReplace)
        return ReplaceSelected(step);
    // Before and after need a selection; append does not.
    if (target != CaptureTarget::kAppend && selected_ < 0)
        return false;
    size_t position = rows_.size();
    if (target == CaptureTarget::kBefore)
        position = static_cast<size_t>(selected_);
    else if (target == CaptureTarget::kAfter)
        position = static_cast<size_t>(selected_) + 1;

    // Called even for the first row, so in recorded mode the clock still moves on.
    const int delay = NextDelay();
    MacroRow row{step, kMinShownDelay};
    row.event->delay = 0;
    const bool first = position == 0;
    if (!first && mode_ == DelayMode::kConstant) {
        row.event->delay = constantDelay_;
        row.delayShown = constantDelay_;
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), row);
    // The measured wait goes to the row before the new one. Example: appending to three rows 120
    // ms after the last capture sets row 2's delay to 120.
    if (!first && rows_[position - 1].event) {
        // Each step carries the wait until the next one.
        rows_[position - 1].event->delay = delay;
        rows_[position - 1].delayShown = delay;
    }
    // With kBefore the selection stays on the row it was on, which has moved down by one;
    // otherwise the new row becomes selected.
    selected_ = target == CaptureTarget::kBefore ? selected_ + 1 : static_cast<int>(position);
    return true;
}

bool CMacroRecorder::ReplaceSelected(const MacroEvent& step)
{
    // Fails when nothing is selected or the selected row is an overflow marker.
    if (selected_ < 0 || !rows_[static_cast<size_t>(selected_)].event)
        return false;
    MacroEvent& event = *rows_[static_cast<size_t>(selected_)].event;
    // The delay is left as it was, so the wait after this step stays unchanged.
    event.down = step.down;
    event.button = step.button;
    event.type = step.type;
    return true;
}

void CMacroRecorder::InsertMouseAction(uint32_t message, int variant, int distance, int constantDelay)
{
    const auto actions = MouseActionTable();
    const MouseActionRow* row = nullptr;
    // For a movement, variant 0-3 picks left, right, up or down; for an extra button, variant 0
    // picks forward and any other value back.
    if (message == kMouseMove && variant >= 0 && static_cast<size_t>(variant) < kMouseMoveRows)
        row = &actions[kMouseMoveRowFirst + static_cast<size_t>(variant)];
    else if (message == kExtraDown || message == kExtraUp)
        row = FindMouseAction(message, variant == 0 ? kSecondExtraButton : kFirstExtraButton);
    else if (message != kMouseMove)
        row = FindMouseAction(message, 0);
    if (row == nullptr || AddOverflowRowWhenFull())
        return;
    MacroEvent step = StepOfMouseRow(*row);
    if (message == kMouseMove)
        step.button = std::clamp(distance, 0, kMaxMoveDistance);
    step.delay = constantDelay;
    // Inserts just after the selection, or after row 0 when nothing is selected. Example: five
    // rows and no selection give position 1; an empty list gives position 0. The previous row's
    // delay is left unchanged.
    const size_t position = rows_.empty() ? 0 : static_cast<size_t>(std::max(selected_, 0)) + 1;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), MacroRow{step, constantDelay});
    selected_ = static_cast<int>(position);
}

void CMacroRecorder::MoveSelectedTo(int row)
{
    // The callers guarantee that selected_ and row are in range.
    MacroRow moved = rows_[static_cast<size_t>(selected_)];
    // The row is built again from its step, so an unsaved delay edit is lost.
    if (moved.event)
        moved.delayShown = ShownDelayOf(*moved.event);
    rows_.erase(rows_.begin() + selected_);
    // row is an index into the list shortened by one. Example: five rows, moving row 1 to 4: after
    // the erase there are four rows, and inserting at 4 puts it last.
    rows_.insert(rows_.begin() + row, moved);
    selected_ = row;
}

void CMacroRecorder::MoveActionUp()
{
    if (selected_ > 0)
        MoveSelectedTo(selected_ - 1);
}

void CMacroRecorder::MoveActionDown()
{
    // Does nothing when nothing is selected or the last row is selected; the other move functions
    // likewise do nothing at their edge.
    if (selected_ >= 0 && static_cast<size_t>(selected_) + 1 < rows_.size())
        MoveSelectedTo(selected_ + 1);
}

void CMacroRecorder::MoveActionToTop()
{
    if (selected_ > 0)
        MoveSelectedTo(0);
}

void CMacroRecorder::MoveActionToBottom()
{
    if (selected_ >= 0 && static_cast<size_t>(selected_) + 1 < rows_.size())
        MoveSelectedTo(static_cast<int>(rows_.size()) - 1);
}

void CMacroRecorder::DeleteAction()
{
    if (selected_ < 0)
        return;
    rows_.erase(rows_.begin() + selected_);
    // The selection is cleared, not moved to a neighbouring row.
    selected_ = -1;
}

void CMacroRecorder::DeleteAllActions()
{
    rows_.clear();
    selected_ = -1;
}

std::vector<MacroEvent> CMacroRecorder::EventsToSave(bool* truncated)
{
    const bool tooMany = rows_.size() > kMaxMacroEvents;
    if (tooMany) {
        // Drops every row beyond the limit, overflow markers included, and clears a selection that
        // pointed past it.
        rows_.resize(kMaxMacroEvents);
        if (selected_ >= static_cast<int>(kMaxMacroEvents))
            selected_ = -1;
    }
    if (truncated != nullptr)
        *truncated = tooMany;
    std::vector<MacroEvent> events;
    for (MacroRow& row : rows_) {
        // Copying stops at the first row with no step.
        if (!row.event)
            break;
        // The shown delay becomes the step's delay in the rows as well, so a later save uses the
        // same values.
        row.event->delay = row.delayShown;
        events.push_back(*row.event);
    }
    return events;
}
