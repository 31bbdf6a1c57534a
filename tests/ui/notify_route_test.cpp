/*
 * Checks how a control name is split into a prefix and an index, and how FindRoute picks a row
 * from a route table. The split cuts after the last underscore, and the prefix keeps that
 * underscore. FindRoute takes the notification type and the sender's name and returns the first
 * row, in table order, whose type is that type and whose name matches under the row's NameMatch
 * kind, or null when none does.
 */
#include "ui/notify_route.h"

#include <gtest/gtest.h>

TEST(NotifyRoute, NamesSplitAtTheirLastUnderscore)
{
    struct Case {
        const char* name;
        const char* prefix;
        int index;
    };
    // The tail after the last underscore becomes the index only when it is a non-negative int. A
    // sign, letters, nothing at all, or too many digits give -1. A name with no underscore is its
    // own prefix.
    for (const Case& c : std::initializer_list<Case>{
             {"DPI_slider_3", "DPI_slider_", 3},
             {"kelvo_DPI_edit_12", "kelvo_DPI_edit_", 12},
             {"key_0", "key_", 0},
             {"closebtn", "closebtn", -1},
             {"key_x", "key_", -1},
             {"key_", "key_", -1},
             {"key_-1", "key_", -1},
             {"key_99999999999", "key_", -1},  // beyond an int: no index
             {"", "", -1},
         }) {
        const ControlName split = SplitControlName(c.name);
        EXPECT_EQ(split.prefix, c.prefix) << c.name;
        EXPECT_EQ(split.index, c.index) << c.name;
    }
}

TEST(NotifyRoute, TheFirstRowOfTheTypeWhoseNameMatchesWins)
{
    struct Row {
        std::string_view type;
        std::string_view name;
        NameMatch match;
        int id;
    };
    constexpr Row kRows[] = {
        {"click", "closebtn", NameMatch::Exact, 1},
        {"click", "Spread_btn", NameMatch::ExactCase, 2},
        {"click", "key_", NameMatch::Indexed, 3},
        {"valuechanged", "DPI_slider_", NameMatch::IndexedCase, 4},
        {"killfocus", "keyset_keyboard_text_edit", NameMatch::ExactCase, 5},
        {"killfocus", "keyset_", NameMatch::StartsWith, 6},
    };
    struct Case {
        const char* type;
        const char* sender;
        int id;  // 0: no row
    };
    // An indexed row matches only when the sender's whole prefix equals the row's name. So
    // "key_butt_keysave", split as "key_butt_", misses "key_". A starts-with row only needs the
    // row's name at the start.
    for (const Case& c : std::initializer_list<Case>{
             {"click", "CloseBtn", 1},                        // case ignored
             {"click", "spread_btn", 0},                      // case counts
             {"click", "Spread_btn", 2},
             {"click", "KEY_7", 3},
             {"click", "key_x", 0},                           // no index
             {"click", "key_butt_keysave", 0},                // its prefix is "key_butt_"
             {"valuechanged", "dpi_slider_2", 0},
             {"valuechanged", "DPI_slider_2", 4},
             {"click", "DPI_slider_2", 0},                    // another type
             {"killfocus", "keyset_keyboard_text_edit", 5},   // before the wider row
             {"killfocus", "keyset_macro_cycle_edit", 6},
             {"killfocus", "Keyset_macro_cycle_edit", 0},
             {"timer", "", 0},
         }) {
        // Row 5 comes before the wider row 6, so the exact name is routed to 5 and not 6.
        const Row* row = FindRoute(std::span<const Row>(kRows), c.type, c.sender);
        EXPECT_EQ(row ? row->id : 0, c.id) << c.type << " " << c.sender;
    }
}
