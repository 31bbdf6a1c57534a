/*
 * Checks the mapping between three-byte key function codes and the key panel's values.
 * ShowKeyFunction picks a page, a row and field values for a code. ReadKeyFunction turns the
 * values back into a code, brings out-of-range fields into range and writes them back. Given the
 * previous code, it keeps a code the panel cannot build until another choice is made. Separate
 * tests cover storing into a key list, the last-left-button rule and turning a captured key into
 * modifier box and key usage.
 */
#include "features/key_assignment.h"
#include "features/key_functions.h"

#include <gtest/gtest.h>

// What the panel shows for a code reads back as the same code.
TEST(KeyAssignmentTest, ShownCodesReadBackUnchanged)
{
    // Hand-picked codes for the pages without tables, including the empty code, are joined by
    // every row of four tables. Every one must come back unchanged from show then read.
    std::vector<KeyFunctionCode> codes = {
        {0x11, 0x23, 0x85}, {0x11, 0xF0, 0x7F}, {0x12, 0x11, 0x85}, {0x12, 0x00, 0x01}, {0x12, 0x00, 0xFF},
        {0x14, 0x50, 0x02}, {0x20, 0x04, 0x2C}, {0x20, 0x00, 0x04}, {0x70, 0x02, 0x03}, {0x71, 0x02, 0x14},
        {0x72, 0x03, 0x00}, {0x00, 0x00, 0x00},
    };
    for (KeyCodeTable table : {MouseButtonTable(), DpiTable(), MediaTable(), SystemTable()}) {
        for (const KeyCodeRow& row : table)
            codes.push_back(row.code);
    }
    for (KeyFunctionCode code : codes) {
        KeyPanelValues values = ShowKeyFunction(code);
        EXPECT_EQ(ReadKeyFunction(values), code) << PackKeyCode(code);
    }
}

// Third byte 0x85 of a wheel code shows as direction 1 and speed 123. The round-trip test above
// expects the same code back from these values.
TEST(KeyAssignmentTest, WheelDownShowsItsValue)
{
    const KeyPanelValues values = ShowKeyFunction({0x12, 0x00, 0x85});
    EXPECT_EQ(values.page, kPageWheel);
    EXPECT_EQ(values.direction, 1);
    EXPECT_EQ(values.speed, 123);
}

TEST(KeyAssignmentTest, ShownPages)
{
    // A row of -1 means the code belongs on the page but its combo has no row for it.
    const struct {
        KeyFunctionCode code;
        int page;
        int row;
    } cases[] = {
        {{0x10, 0x02, 0x00}, kPageMouseButton, 2},
        {{0x10, 0x40, 0x00}, kPageMouseButton, -1},
        {{0x13, 0x03, 0x00}, kPageDpi, 2},
        {{0x30, 0xCD, 0x00}, kPageMedia, 1},
        {{0x40, 0x04, 0x00}, kPageSystem, 2},
        {{0x72, 0x02, 0x00}, kPageRecoil, 2},
        {{0x72, 0x09, 0x00}, kPageRecoil, -1},
        {{0xB0, 0x00, 0x00}, kPageCombination, -1},
        {{0x16, 0x90, 0x01}, kPageDpi, 3},  // the mouse's DPI-shift button
        {{0x16, 0x00, 0x00}, kPageDpi, -1},
        {{0xA0, 0x02, 0x00}, kPageSystem, 3},  // smart key
        {{0xA0, 0x1B, 0x00}, kPageSystem, 4},  // game mode: the mouse's key 8
        {{0xA0, 0x01, 0x00}, kPageSystem, -1},
        {{0x55, 0x01, 0x02}, kPageNone, -1},
    };
    for (const auto& c : cases) {
        const KeyPanelValues values = ShowKeyFunction(c.code);
        EXPECT_EQ(values.page, c.page) << PackKeyCode(c.code);
        EXPECT_EQ(values.row, c.row) << PackKeyCode(c.code);
    }
}

TEST(KeyAssignmentTest, ModifierBoxes)
{
    // Modifier bit 0x04 shows in box 3 and 0x10 in box 1. Two bits at once (0x03) show as box 0.
    // Reading box 4 on the keyboard page gives bit 0x08.
    EXPECT_EQ(ShowKeyFunction({0x20, 0x04, 0x04}).modifierBox, 3);
    EXPECT_EQ(ShowKeyFunction({0x20, 0x10, 0x04}).modifierBox, 1);  // right Ctrl in the Ctrl box
    EXPECT_EQ(ShowKeyFunction({0x20, 0x03, 0x04}).modifierBox, 0);
    KeyPanelValues values{.page = kPageKeyboard, .modifierBox = 4, .key = 0x04};
    EXPECT_EQ(ReadKeyFunction(values), (KeyFunctionCode{0x20, 0x08, 0x04}));
}

// For example, a fire interval of 5 rises to 10 and 300 falls to 255. A count of -1 becomes 0, and
// a macro of -1 becomes macro 0 with repeat 3. Media row 99 gives the empty code. ReadKeyFunction
// writes the clamped fields back, so a second read of the same values gives the same code.
TEST(KeyAssignmentTest, ValuesOutOfRangeAreBroughtIntoIt)
{
    const struct {
        KeyPanelValues typed;
        KeyFunctionCode expected;
    } cases[] = {
        {{.page = kPageFire, .fireInterval = 5, .fireCount = 2}, {0x14, 10, 2}},
        {{.page = kPageFire, .fireInterval = 300, .fireCount = -1}, {0x14, 255, 0}},
        {{.page = kPageSwing, .count = 16, .delay = -2, .speed = 200}, {0x11, 0xF0, 0x7F}},
        {{.page = kPageWheel, .direction = 1, .speed = 0}, {0x12, 0x00, 0xFF}},
        {{.page = kPageMacro, .macro = -1, .macroRepeat = 9}, {0x70, 0, 3}},
        {{.page = kPageMacro, .macro = 2, .macroRepeat = kMacroRepeatCountItem, .macroCycles = 999}, {0x71, 2, 255}},
        {{.page = kPageMedia, .row = 99}, {}},
        {{.page = kPageCombination, .row = 4}, {0x20, 0x10, 0x06}},
    };
    for (const auto& c : cases) {
        KeyPanelValues values = c.typed;
        const KeyFunctionCode code = ReadKeyFunction(values);
        EXPECT_EQ(code, c.expected) << PackKeyCode(c.expected);
        // The panel shows what was stored.
        KeyPanelValues again = values;
        EXPECT_EQ(ReadKeyFunction(again), code);
    }
    KeyPanelValues fire{.page = kPageFire, .fireInterval = 5};
    ReadKeyFunction(fire);
    EXPECT_EQ(fire.fireInterval, 10);
}

// A code the panel shows without a row of its own stays what it was until
// the user picks something else.
TEST(KeyAssignmentTest, CodesThePanelCannotMakeAreKeptUntilChanged)
{
    // For each code: with the previous code supplied, unchanged values read back as that code.
    // Picking row 0 gives a different code, and page none gives the empty code.
    for (const KeyFunctionCode shown : {KeyFunctionCode{0x16, 0x00, 0x00}, KeyFunctionCode{0xA0, 0x01, 0x00},
                                        KeyFunctionCode{0x10, 0x40, 0x00}, KeyFunctionCode{0xB0, 0x10, 0x06}}) {
        SCOPED_TRACE(PackKeyCode(shown));
        KeyPanelValues values = ShowKeyFunction(shown);
        EXPECT_EQ(ReadKeyFunction(values, shown), shown);
        KeyPanelValues firstRow = ShowKeyFunction(shown);
        firstRow.row = 0;
        EXPECT_NE(ReadKeyFunction(firstRow, shown), shown);
        KeyPanelValues none{.page = kPageNone};
        EXPECT_EQ(ReadKeyFunction(none, shown), KeyFunctionCode{});
    }
    // A code on no page is shown as no function, so reading it gives the empty code even when the
    // previous code is supplied.
    KeyPanelValues unknown = ShowKeyFunction({0x55, 0x01, 0x02});
    EXPECT_EQ(ReadKeyFunction(unknown, {0x55, 0x01, 0x02}), KeyFunctionCode{}) << "shown as no function";
}

TEST(KeyAssignmentTest, StoringWithoutASelectedKeyChangesNothing)
{
    std::vector<KeyListEntry> keys(3);
    const std::vector<KeyListEntry> before = keys;
    // With three keys, -1, 3 and 100 are all outside 0..2. The call refuses each one and the list
    // stays as it was.
    for (int selected : {-1, 3, 100})
        EXPECT_FALSE(StoreKeyAssignment(keys, selected, {0x20, 0, 0x04})) << selected;
    EXPECT_EQ(keys, before);
    EXPECT_TRUE(StoreKeyAssignment(keys, 2, {0x20, 0, 0x04}));
    EXPECT_EQ(keys[2].assigned, (KeyFunctionCode{0x20, 0, 0x04}));
}

// A key counts as the last left button only while it holds the left button and no other key does.
// Index -1 is never it.
TEST(KeyAssignmentTest, LeftButtonStaysOnItsLastKey)
{
    std::vector<KeyListEntry> keys(3);
    keys[0].assigned = {0x10, 0x01, 0x00};
    EXPECT_TRUE(IsLastLeftButton(keys, 0));
    EXPECT_FALSE(IsLastLeftButton(keys, 1));
    keys[2].assigned = {0x10, 0x01, 0x00};
    EXPECT_FALSE(IsLastLeftButton(keys, 0));
    EXPECT_FALSE(IsLastLeftButton(keys, -1));
}

TEST(KeyAssignmentTest, CapturedKeys)
{
    struct Case {
        uint32_t virtualKey;
        bool extended;
        bool taken;
        int modifierBox;
        uint8_t key;
    };
    // Enter's virtual key 0x0D gives keypad usage 0x58 when extended and 0x28 when not. Modifier
    // keys set only the box and leave key at 0. An untaken key 0xFF leaves the values at their
    // defaults.
    for (const Case& c : std::initializer_list<Case>{
             {'A', false, true, 0, 0x04},
             {0x0D, true, true, 0, 0x58},   // keypad Enter
             {0x0D, false, true, 0, 0x28},  // Enter
             {0xA3, true, true, 1, 0},      // right Ctrl ticks the Ctrl box
             {0x5B, true, true, 4, 0},      // left Win
             {0xFF, false, false, 0, 0},
         }) {
        KeyPanelValues values;
        EXPECT_EQ(TakeCapturedKey(values, c.virtualKey, c.extended), c.taken) << c.virtualKey;
        EXPECT_EQ(values.modifierBox, c.modifierBox) << c.virtualKey;
        EXPECT_EQ(values.key, c.key) << c.virtualKey;
    }
}
