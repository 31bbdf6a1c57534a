/*
 * Holds the page's nine operation tabs and decides, per device kind, which of them are shown.
 * kKindTabs lists the exceptions by kind. Each row hides tabs the layout would show or shows
 * headset sound tabs the layout would hide.
 */
#include "profiles/operation_tabs.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr std::array<OperationTab, kOperationTabCount> kTabs{{
    {1, "deng_Op_tab"},
    {2, "key_Op_tab"},
    {3, "macro_Op_tab"},
    {4, "system_Op_tab"},
    {5, "cursor_Op_tab"},
    {6, "6533_voice_Op_tab"},
    {7, "magic_Op_tab"},
    {8, "Virtual7.1_Op_tab"},
    {9, "otherset_Op_tab"},
}};

enum TabNumber {
    kKeys = 2,
    kMacros = 3,
    kSystem = 4,
    kCursor = 5,
    kVoice = 6,
    kMagic = 7,
    kVirtual = 8,
    kOtherSettings = 9,
};

struct KindTabs {
    int kind;
    std::initializer_list<int> hidden;
    std::initializer_list<int> shown;
};

// Kinds 2 and 6 (the mouse) and any kind not listed take the layout's tabs.
// The mouse pad's page holds its lighting only: no other tab leads anywhere.
const KindTabs kKindTabs[] = {
    {1, {kCursor}, {}},
    {3, {kCursor, kMacros, kSystem, kKeys, kOtherSettings}, {}},
    {4, {kCursor, kMacros, kKeys}, {}},
    {5, {kCursor, kMacros, kSystem, kKeys}, {}},
    {7, {kCursor, kMacros, kSystem, kKeys}, {kVoice, kMagic, kVirtual}},
};

bool IsHeadsetSoundTab(int number)
{
    return number == kVoice || number == kMagic || number == kVirtual;
}

bool Holds(std::initializer_list<int> numbers, int number)
{
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

}  // namespace

std::span<const OperationTab> OperationTabs()
{
    return kTabs;
}

bool OperationTabShown(int deviceKind, int number)
{
    // Each kind has one row; its hidden list is checked before its shown list, and a tab in
    // neither falls through to the layout rule. Kind 7 shows tab 6; kind 1 hides tab 5 and, by
    // falling through, tab 6; kind 2 shows tab 4 and hides tabs 6 to 8.
    for (const KindTabs& row : kKindTabs) {
        if (row.kind != deviceKind)
            continue;
        if (Holds(row.hidden, number))
            return false;
        if (Holds(row.shown, number))
            return true;
    }
    return !IsHeadsetSoundTab(number);
}
