// The macro recorder driven by synthetic hook events, as the capture hands
// them over: delay modes, chords, targets, repeats, the 60-step limit, and
// the hand edits of the action list.

#include "features/macro_key_tables.h"
#include "features/macro_recorder.h"

#include <gtest/gtest.h>

namespace {

// Scan codes of a few keys (set 1).
constexpr uint32_t kScanA = 0x1E;
constexpr uint32_t kScanB = 0x30;
constexpr uint32_t kScanCtrl = 0x1D;
constexpr uint32_t kScanShift = 0x2A;
// USB HID usage codes of A and B, the button values recorded for them.
constexpr uint8_t kUsageA = 0x04;
constexpr uint8_t kUsageB = 0x05;

// Fixture feeding one recorder hand-made hook events; the recorder reads time through a lambda
// over now_, so each helper sets now_ first and every time stamp is fixed by the test.
class RecorderTest : public ::testing::Test {
protected:
    void Key(uint32_t scan, bool down, uint64_t at, CaptureTarget target = CaptureTarget::kAppend,
             bool extended = false)
    {
        now_ = at;
        recorder_.CaptureKey(target, down ? kKeyDownMessage : kKeyUpMessage,
                             {0, scan, extended ? kHookExtendedFlag : 0u});
    }
    // The extra-button number goes into the upper 16 bits of the third field.
    void Mouse(uint32_t message, uint64_t at, uint32_t extra = 0, int x = 0, int y = 0)
    {
        now_ = at;
        recorder_.CaptureMouse(CaptureTarget::kAppend, message, {x, y, extra << 16});
    }
    // constant is the delay that the constant mode writes into each row.
    void Start(DelayMode mode, uint64_t at = 0, int constant = 50)
    {
        now_ = at;
        recorder_.StartCapture(mode, constant);
    }

    // Step and shown delay of each row.
    std::vector<std::pair<MacroEvent, int>> Rows() const
    {
        // An overflow row has no event and shows here as a default MacroEvent.
        std::vector<std::pair<MacroEvent, int>> rows;
        for (const MacroRow& row : recorder_.Rows())
            rows.push_back({row.event.value_or(MacroEvent{}), row.delayShown});
        return rows;
    }

    static MacroEvent Step(bool down, int button, int type, long long delay)
    {
        return {down, button, type, delay};
    }

    uint64_t now_ = 0;
    // now_ is declared first, so it is initialised before the recorder that reads it.
    CMacroRecorder recorder_{[this] { return now_; }};
};

TEST_F(RecorderTest, RecordedDelaysAreTheTimeUntilTheNextStepAtLeastTen)
{
    // The 100 ms between the start and the first key become no delay.
    Start(DelayMode::kRecorded, 1000);
    Key(kScanA, true, 1100);
    Key(kScanA, false, 1105);   // 5 ms: raised to 10
    Key(kScanB, true, 1405);    // 300 ms
    Key(kScanB, false, 80000);  // past 65534: 65535
    // Each delay belongs to the earlier of two steps: 1105 minus 1100 for the first row, 80000
    // minus 1405, or 78595, for the third.
    EXPECT_EQ(Rows(), (std::vector<std::pair<MacroEvent, int>>{
                          {Step(true, kUsageA, kMacroKey, 10), 10},
                          {Step(false, kUsageA, kMacroKey, 300), 300},
                          {Step(true, kUsageB, kMacroKey, 65535), 65535},
                          {Step(false, kUsageB, kMacroKey, 0), 10},  // the last keeps the placeholder
                      }));
}

TEST_F(RecorderTest, ConstantAndIgnoredModesFillEveryDelayButTheLast)
{
    struct Case {
        DelayMode mode;
        long long delay;
        int lastShown;
    };
    // Timing is disregarded in both modes: the 4990 ms and 4000 ms gaps become 75 or 0, and the
    // last row, with no next step, shows 75 or 10.
    for (const Case& c : {Case{DelayMode::kConstant, 75, 75}, Case{DelayMode::kIgnored, 0, 10}}) {
        // Clears the previous case's rows so each case starts empty.
        recorder_.DeleteAllActions();
        Start(c.mode, 0, 75);
        Key(kScanA, true, 10);
        Key(kScanA, false, 5000);
        Key(kScanB, true, 9000);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].first.delay, c.delay);
        EXPECT_EQ(rows[1].first.delay, c.delay);
        EXPECT_EQ(rows[2].second, c.lastShown);
    }
}

TEST_F(RecorderTest, LoneFirstRowShowsTenWithDelayZero)
{
    Start(DelayMode::kConstant, 0, 75);
    Key(kScanA, true, 10);
    // Alone, the first row is also the last, yet it shows 10 here where a last row among three
    // showed the constant.
    EXPECT_EQ(Rows(), (std::vector<std::pair<MacroEvent, int>>{{Step(true, kUsageA, kMacroKey, 0), 10}}));
}

TEST_F(RecorderTest, ChordKeepsEveryKeyAndItsOwnOrderOfRelease)
{
    // Ctrl+Shift+A held together, released A, Ctrl, Shift; auto-repeats of the
    // held keys arrive in between and are dropped.
    Start(DelayMode::kIgnored);
    // Every event is at time 0 in ignored mode, so only order and codes matter.
    Key(kScanCtrl, true, 0);
    Key(kScanShift, true, 0);
    Key(kScanA, true, 0);
    Key(kScanA, true, 0);
    Key(kScanA, false, 0);
    Key(kScanCtrl, false, 0);
    Key(kScanShift, false, 0);
    // Modifiers become kMacroModifierKey steps, Ctrl as 0x01 and Shift as 0x02; negating them
    // keeps them apart from key codes in one list.
    std::vector<std::pair<bool, int>> steps;
    for (const auto& [step, shown] : Rows())
        steps.push_back({step.down, step.type == kMacroModifierKey ? -step.button : step.button});
    EXPECT_EQ(steps, (std::vector<std::pair<bool, int>>{
                         {true, -0x01}, {true, -0x02}, {true, kUsageA}, {false, kUsageA}, {false, -0x01},
                         {false, -0x02}}));
}

TEST_F(RecorderTest, HeldKeyRecordsOneDownUntilItGoesUp)
{
    Start(DelayMode::kIgnored);
    for (int i = 0; i < 5; ++i)
        Key(kScanA, true, 0);
    Key(kScanA, false, 0);
    Key(kScanA, true, 0);
    // Five downs make one row; the up and a fresh down add two.
    EXPECT_EQ(recorder_.Rows().size(), 3u);
}

TEST_F(RecorderTest, ExtendedFlagTellsKeysOfOneScanCodeApart)
{
    Start(DelayMode::kIgnored);
    Key(kScanCtrl, true, 0, CaptureTarget::kAppend, true);  // right Ctrl
    Key(0x48, true, 0, CaptureTarget::kAppend, true);       // Up arrow, not keypad 8
    Key(0x7F, true, 0);                                     // no such key: dropped
    const auto rows = Rows();
    // Right Ctrl becomes modifier 0x10 and the extended 0x48 becomes 0x52; 0x7F matched no table
    // entry.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, Step(true, 0x10, kMacroModifierKey, 0));
    EXPECT_EQ(rows[1].first.button, 0x52);
}

TEST_F(RecorderTest, MouseButtonsWithRepeatsAndTheStopClickDropped)
{
    // A rectangle from (100, 100) to (140, 120); a click inside it is the stop click and is not
    // recorded.
    recorder_.SetStopButtonArea(QRect(100, 100, 40, 20));
    Start(DelayMode::kIgnored);
    Mouse(kLeftDown, 0, 0, 5, 5);
    Mouse(kLeftDown, 0, 0, 5, 5);  // a second down without an up
    Mouse(kLeftUp, 0, 0, 5, 5);
    Mouse(kExtraDown, 0, kSecondExtraButton);
    Mouse(kExtraUp, 0, 7);  // unknown extra button
    Mouse(kExtraUp, 0, kSecondExtraButton);
    Mouse(kMouseMove, 0);
    Mouse(kLeftDown, 0, 0, 110, 110);  // the click on the stop button
    std::vector<MacroEvent> steps;
    for (const auto& [step, shown] : Rows())
        steps.push_back(step);
    // Left is button 1 and the second extra button 0x10; the repeated down, extra button 7, the
    // move and the click at (110, 110) left no row.
    EXPECT_EQ(steps, (std::vector<MacroEvent>{Step(true, 1, kMacroMouseButton, 0), Step(false, 1, kMacroMouseButton, 0),
                                             Step(true, 0x10, kMacroMouseButton, 0),
                                             Step(false, 0x10, kMacroMouseButton, 0)}));
}

TEST_F(RecorderTest, NothingIsRecordedOutsideACapture)
{
    // No capture is running yet, so this key is dropped.
    Key(kScanA, true, 0);
    Start(DelayMode::kIgnored);
    recorder_.StopCapture();
    Key(kScanB, true, 0);
    EXPECT_TRUE(recorder_.Rows().empty());
}

TEST_F(RecorderTest, CaptureBeforeTheFirstRowKeepsTheOldRowSelected)
{
    // Show leaves its row selected, which the kBefore target needs.
    recorder_.Show({Step(true, kUsageB, kMacroKey, 20)});
    Start(DelayMode::kIgnored);
    Key(kScanA, true, 0, CaptureTarget::kBefore);
    Key(kScanA, false, 0, CaptureTarget::kBefore);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, Step(true, kUsageA, kMacroKey, 0));
    EXPECT_EQ(rows[1].first, Step(false, kUsageA, kMacroKey, 0));
    // The two new rows pushed the old row to index 2, and the selection followed it.
    EXPECT_EQ(recorder_.Selected(), 2);
}

TEST_F(RecorderTest, CaptureAfterChainsTheNewRowsBehindTheSelectedOne)
{
    recorder_.Show({Step(true, kUsageB, kMacroKey, 20), Step(false, kUsageB, kMacroKey, 20)});
    recorder_.Select(0);
    Start(DelayMode::kConstant, 0, 30);
    // The second new row goes behind the first new one, not straight after row 0.
    Key(kScanA, true, 0, CaptureTarget::kAfter);
    Key(kScanA, false, 0, CaptureTarget::kAfter);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    // The constant 30 goes to the new rows; the old rows keep 20.
    EXPECT_EQ(rows[1].first, Step(true, kUsageA, kMacroKey, 30));
    EXPECT_EQ(rows[2].first, Step(false, kUsageA, kMacroKey, 30));
    EXPECT_EQ(rows[3].first, Step(false, kUsageB, kMacroKey, 20));
    EXPECT_EQ(recorder_.Selected(), 2);
}

TEST_F(RecorderTest, TargetsNeedingASelectionDoNothingWithoutOne)
{
    recorder_.Show({Step(true, kUsageB, kMacroKey, 20)});
    // Select(-1) clears the selection, so before, after and replace have no row to work on.
    recorder_.Select(-1);
    Start(DelayMode::kIgnored);
    for (CaptureTarget target : {CaptureTarget::kBefore, CaptureTarget::kAfter, CaptureTarget::kReplace})
        Key(kScanA, true, 0, target);
    EXPECT_EQ(recorder_.Rows().size(), 1u);
}

TEST_F(RecorderTest, ReplaceKeepsTheDelayAndGoesOnReplacingTheSameRow)
{
    recorder_.Show({Step(true, kUsageB, kMacroKey, 40), Step(false, kUsageB, kMacroKey, 60)});
    recorder_.Select(1);
    Start(DelayMode::kIgnored);
    Key(kScanA, true, 0, CaptureTarget::kReplace);
    // The Ctrl down replaces row 1 again instead of moving on to the next row.
    Key(kScanCtrl, true, 0, CaptureTarget::kReplace);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The replaced row keeps its own 60 ms delay.
    EXPECT_EQ(rows[1].first, Step(true, 0x01, kMacroModifierKey, 60));
}

TEST_F(RecorderTest, SixtyRowsTakeAnOverflowRowThatSavingRemoves)
{
    recorder_.Show(std::vector<MacroEvent>(kMaxMacroEvents, Step(true, kUsageA, kMacroKey, 20)));
    Start(DelayMode::kIgnored);
    Key(kScanB, true, 0);
    // One key past kMaxMacroEvents rows adds a row with no event.
    ASSERT_EQ(recorder_.Rows().size(), kMaxMacroEvents + 1);
    EXPECT_FALSE(recorder_.Rows().back().event.has_value());
    bool truncated = false;
    // Saving drops the overflow row and reports it through truncated.
    EXPECT_EQ(recorder_.EventsToSave(&truncated).size(), kMaxMacroEvents);
    EXPECT_TRUE(truncated);
}

TEST_F(RecorderTest, SavedStepsTakeTheShownDelay)
{
    // Shown delays are held to 10..65535, so 5 shows 10 and 70000 shows 65535.
    recorder_.Show({Step(true, kUsageA, kMacroKey, 5), Step(false, kUsageA, kMacroKey, 70000)});
    EXPECT_EQ(recorder_.Rows()[0].delayShown, 10);
    EXPECT_EQ(recorder_.Rows()[1].delayShown, 65535);
    recorder_.SetShownDelay(0, 250);
    // Starts true so the test proves EventsToSave writes false when nothing is dropped.
    bool truncated = true;
    // Saved delays are the shown ones: 250 typed in, and 65535 for the stored 70000.
    EXPECT_EQ(recorder_.EventsToSave(&truncated),
              (std::vector<MacroEvent>{Step(true, kUsageA, kMacroKey, 250), Step(false, kUsageA, kMacroKey, 65535)}));
    EXPECT_FALSE(truncated);
}

TEST_F(RecorderTest, ClickFromTheMenuPutsDownThenUpAfterTheSelectedRow)
{
    recorder_.Show({Step(true, kUsageA, kMacroKey, 20), Step(false, kUsageA, kMacroKey, 20)});
    recorder_.Select(0);
    // Each insertion goes after the selected row and becomes the selected row, so the four land in
    // order after row 0 and the A up ends at row 5.
    recorder_.InsertMouseAction(kRightDown, 0, 0, 50);
    recorder_.InsertMouseAction(kRightUp, 0, 0, 50);
    recorder_.InsertMouseAction(kExtraDown, 1, 0, 50);  // back button
    recorder_.InsertMouseAction(kMouseMove, 2, 300, 50);  // up, distance held to one byte
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    // The right button is 2 and the back button 0x08; the last argument is the delay.
    EXPECT_EQ(rows[1], std::make_pair(Step(true, 2, kMacroMouseButton, 50), 50));
    EXPECT_EQ(rows[2].first, Step(false, 2, kMacroMouseButton, 50));
    EXPECT_EQ(rows[3].first, Step(true, 0x08, kMacroMouseButton, 50));
    EXPECT_EQ(rows[4].first, Step(true, 255, kMacroVerticalMove, 50));
    EXPECT_EQ(recorder_.Selected(), 4);
}

TEST_F(RecorderTest, MovesRebuildTheRowAndStopAtTheEnds)
{
    const std::vector<MacroEvent> steps = {Step(true, 1, kMacroKey, 20), Step(true, 2, kMacroKey, 70000),
                                           Step(true, 3, kMacroKey, 40)};
    auto buttons = [this] {
        std::vector<int> order;
        for (const MacroRow& row : recorder_.Rows())
            order.push_back(row.event->button);
        return order;
    };
    recorder_.Show(steps);
    // Show selected row 0, which cannot move up.
    recorder_.MoveActionUp();  // the first row: nothing
    EXPECT_EQ(buttons(), (std::vector<int>{1, 2, 3}));
    recorder_.Select(1);
    recorder_.SetShownDelay(1, 99);  // unsaved edit, lost by the move
    // The moved row is rebuilt from its stored event, so the shown 99 is gone.
    recorder_.MoveActionToBottom();
    EXPECT_EQ(buttons(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(recorder_.Rows()[2].delayShown, 65535);
    // The stored delay is still 70000; only the shown value is held.
    EXPECT_EQ(recorder_.Rows()[2].event->delay, 70000);
    recorder_.MoveActionDown();  // the last row: nothing
    // The selection followed button 2 to the bottom, so this lifts it to the top.
    recorder_.MoveActionToTop();
    EXPECT_EQ(buttons(), (std::vector<int>{2, 1, 3}));
    recorder_.MoveActionDown();
    EXPECT_EQ(buttons(), (std::vector<int>{1, 2, 3}));
    // The moved row stays selected after each move.
    EXPECT_EQ(recorder_.Selected(), 1);
    // Deletes button 2's row and leaves no selection.
    recorder_.DeleteAction();
    EXPECT_EQ(buttons(), (std::vector<int>{1, 3}));
    recorder_.DeleteAction();  // nothing selected any more
    EXPECT_EQ(recorder_.Rows().size(), 2u);
}

TEST(MacroRowLabels, EachKindOfStepNamesItsKey)
{
    struct Case {
        MacroEvent step;
        MacroRowStyle style;
        std::string textId;
        bool movement;
    };
    // The down flag picks the direction of a move; 0xEE has keyboard style but no text, type 3 is
    // a movement with no text, and type 77 gets no style.
    const Case cases[] = {
        {{true, 0x04, kMacroKey, 0}, MacroRowStyle::kKeyboard, "keyboard_key_A", false},
        {{true, 0x32, kMacroKey, 0}, MacroRowStyle::kKeyboard, "keyboard_key_K42", false},
        {{true, 0x40, kMacroModifierKey, 0}, MacroRowStyle::kKeyboard, "keyboard_key_RAlt", false},
        {{true, 0x08, kMacroMouseButton, 0}, MacroRowStyle::kMouse, "mouse_key_back", false},
        {{true, 9, kMacroHorizontalMove, 0}, MacroRowStyle::kMouse, "mouse_move_to_left_text", true},
        {{false, 9, kMacroVerticalMove, 0}, MacroRowStyle::kMouse, "mouse_move_to_down_text", true},
        {{true, 0xEE, kMacroKey, 0}, MacroRowStyle::kKeyboard, "", false},
        {{true, 1, 3, 0}, MacroRowStyle::kMouse, "", true},
        {{true, 1, 77, 0}, MacroRowStyle::kNone, "", false},
    };
    for (const Case& c : cases) {
        const MacroRowLabel label = LabelOfStep(c.step);
        EXPECT_EQ(label.style, c.style) << c.textId;
        EXPECT_EQ(label.textId, c.textId);
        EXPECT_EQ(label.isMovement, c.movement) << c.textId;
    }
}

TEST(MacroFixedDelay, TypedValuesAreHeldToTheEditRangeWithAMessage)
{
    // Out-of-range values are clamped to 65535 or 10, each with its own message id; 10 itself
    // gives an empty id.
    EXPECT_EQ(ApplyFixedDelay(70000).value, 65535);
    EXPECT_STREQ(ApplyFixedDelay(70000).messageId, "message_text_38");
    EXPECT_EQ(ApplyFixedDelay(3).value, 10);
    EXPECT_STREQ(ApplyFixedDelay(3).messageId, "message_text_36");
    EXPECT_STREQ(ApplyFixedDelay(10).messageId, "");
}

}  // namespace
