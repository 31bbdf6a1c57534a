/*
 * Checks the window's notification routing table. For each notification type and sender name,
 * FindRoute over NotifyRoutes() must return the row with the expected action and page feature, or
 * null when the window has no row for that pair. Senders that end in a number, such as key_7,
 * DPI_color_option_2 and kelvo_DPI_slider_4, show that some rows match a name prefix followed by
 * an index. The cases also pin down which near-miss names belong to pages and panels rather than
 * the window. Function tabs carry their place in the tab list, from 1 to 9, as the row's argument.
 */
#include "app/notify_routes.h"

#include <gtest/gtest.h>

namespace {

// Looks the pair up in the table that NotifyRoutes() returns; null means no row matched.
const NotifyRoute* WindowRoute(const char* type, const char* sender)
{
    return FindRoute(NotifyRoutes(), type, sender);
}

}  // namespace

TEST(NotifyRoutes, EachWindowNotificationFindsItsRow)
{
    struct Case {
        const char* type;
        const char* sender;
        RouteAction action;
        PageFeature feature;
    };
    // Most rows carry DeviceSettings; F shortens them, and only the key and macro rows name a
    // feature of their own.
    const auto F = PageFeature::DeviceSettings;
    // "CloseBtn" matches although its case differs, "click_wpedit" matches with any sender, and a
    // "menu" row for a macro option routes to MacroCapture.
    for (const Case& c : std::initializer_list<Case>{
             {"click", "CloseBtn", RouteAction::CloseToTray, F},  // clicks ignore case
             {"click", "key_7", RouteAction::SelectKey, PageFeature::Keys},
             {"click", "KEY_BUTT_PROSAVE", RouteAction::StartKeyWrite, F},
             {"click", "DPI_color_option_2", RouteAction::OpenColorPicker, F},
             {"click", "macro_btn_starredio", RouteAction::MacroCapture, PageFeature::Macros},
             {"movevaluechanged", "kelvo_DPI_slider_4", RouteAction::ShowMovingDpi, F},
             {"setfocus", "keyset_keyboard_text_edit", RouteAction::InstallKeyHook, F},
             {"killfocus", "keyset_keyboard_text_edit", RouteAction::RemoveKeyHook, F},
             {"selectchanged", "Virtual7.1_Op_tab", RouteAction::FunctionTab, F},
             {"click_wpedit", "anything", RouteAction::SkipDefault, F},
             {"menu", "EXIT", RouteAction::Exit, F},
             {"menu", "redio_later_ignore_time", RouteAction::MacroCapture, PageFeature::Macros},
         }) {
        const NotifyRoute* route = WindowRoute(c.type, c.sender);
        // The ASSERT stops the loop before a null route would be dereferenced in the checks below.
        ASSERT_NE(route, nullptr) << c.type << " " << c.sender;
        EXPECT_EQ(route->action, c.action) << c.sender;
        EXPECT_EQ(route->feature, c.feature) << c.sender;
    }
}

TEST(NotifyRoutes, PageAndPanelNotificationsAndMisspelledSendersFindNoWindowRow)
{
    struct Case {
        const char* type;
        const char* sender;
    };
    // Each of these is one small step away from a window row: a missing index, another panel's
    // prefix, a missing "kelvo_" prefix, a different letter case in "Op", or the wrong
    // notification type.
    for (const Case& c : std::initializer_list<Case>{
             {"click", "key_x"},                      // no index
             {"click", "key_butt_keysave"},           // the key panel's
             {"click", "macro_btn_save"},             // the macro editor's
             {"click", "color_option_2"},             // the lighting panel's
             {"click", "errordevice_connect_btn"},    // the mouse page's
             {"movevaluechanged", "DPI_slider_4"},
             {"killfocus", "keyset_macro_cycle_edit"},
             {"menu", "left_click"},
             {"selectchanged", "deng_op_tab"},        // option names are matched as written
             {"click", "deng_Op_tab"},                // a tab's route is its selection, not a click
             {"valuechanged", ""},
             {"timer", "root"},
         }) {
        EXPECT_EQ(WindowRoute(c.type, c.sender), nullptr) << c.type << " " << c.sender;
    }
}

TEST(NotifyRoutes, FunctionTabsCarryTheirNumbers)
{
    const char* tabs[] = {"deng_Op_tab",  "key_Op_tab",   "macro_Op_tab",      "system_Op_tab",  "cursor_Op_tab",
                          "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "otherset_Op_tab"};
    // The argument is the tab's 1-based place in this list, so "magic_Op_tab" at index 6 carries
    // 7.
    for (int number = 1; number <= 9; ++number)
        EXPECT_EQ(WindowRoute("selectchanged", tabs[number - 1])->argument, number) << tabs[number - 1];
}
