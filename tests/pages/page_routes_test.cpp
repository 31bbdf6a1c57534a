// A page routes the notifications of its own controls by its own table, then
// by each of its feature panels' tables; each panel's rows reach that panel.

#include "pages/velmora_mouse_device.h"
#include "panels/key_set_control_ui.h"
#include "panels/light_control_ui.h"
#include "panels/macro_control_ui.h"
#include "panels/shoot_control_ui.h"
#include "panels/device_profile_ui.h"

#include <gtest/gtest.h>

namespace {

// A real panel's route table in front of a handler that only records.
template <class Panel>
class RecordingPanel : public Panel {
public:
    using Panel::Panel;
    // The handler records the event and returns 1, while the route table stays the real panel's;
    // this shows which panel a row reached.
    int HandleFeatureEvent(const PageEvent& event) override
    {
        events.push_back(event);
        return 1;
    }
    std::vector<PageEvent> events;
};

// Records what reaches the page's own handler; an empty list at the end of a test shows no panel
// row fell through to the page.
class RecordingPage : public CVelmoraUSBDevice {
public:
    using CVelmoraUSBDevice::CVelmoraUSBDevice;
    int HandleFeatureEvent(const PageEvent& event) override
    {
        events.push_back(event);
        return 1;
    }
    std::vector<PageEvent> events;
};

QString Text(std::string_view text)
{
    // The length is passed explicitly, so the string_view need not end in a null.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// An event a row takes: an index for prefixes, a tail for "begins with".
PageEvent EventFor(std::string_view type, std::string_view name, NameMatch match)
{
    // Indexed rows, of either case mode, get "2" appended and StartsWith rows get "some_edit"; any
    // other row uses its name unchanged. The event's index is whatever SplitControlName takes from
    // the resulting sender.
    QString sender = Text(name);
    if (match == NameMatch::Indexed || match == NameMatch::IndexedCase)
        sender += QLatin1String("2");
    else if (match == NameMatch::StartsWith)
        sender += QLatin1String("some_edit");
    PageEvent event = PageEvent::Of(Text(type), sender, 1);
    event.index = SplitControlName(sender).index;
    return event;
}

}  // namespace

// Five recording panels are parented to the page. For every row in each panel's table, an event
// matching that row is routed. It must not come back as NotMine, the owning panel must record it
// once with the same name and index, and no other panel may record anything.
TEST(PageRoutes, EachPanelRowReachesItsOwnPanelOnly)
{
    RecordingPage page;
    auto* keys = new RecordingPanel<CKeySetControlUI>(&page);
    auto* macros = new RecordingPanel<CMacroControlUI>(&page);
    auto* lights = new RecordingPanel<CLightControlUI>(&page);
    auto* recoil = new RecordingPanel<CShootControlUI>(&page);
    auto* profiles = new RecordingPanel<CDeviceProfileUI>(&page);
    const std::vector<std::pair<CFeaturePanel*, std::vector<PageEvent>*>> panels = {
        {keys, &keys->events},     {macros, &macros->events},     {lights, &lights->events},
        {recoil, &recoil->events}, {profiles, &profiles->events},
    };
    for (const auto& [panel, events] : panels) {
        // An empty table would make the inner loop check nothing, so each panel must bring at
        // least one row.
        ASSERT_FALSE(panel->Routes().empty());
        for (const PageRoute& row : panel->Routes()) {
            const PageEvent event = EventFor(row.type, row.name, row.match);
            // Every panel's records are cleared before each row, so only that row's routing is
            // counted.
            for (const auto& [other, otherEvents] : panels)
                otherEvents->clear();
            const std::string sender = event.name.toStdString();
            EXPECT_NE(page.Route(event), RouteResult::NotMine) << sender;
            ASSERT_EQ(events->size(), 1u) << sender;
            EXPECT_EQ(events->front().name, event.name);
            EXPECT_EQ(events->front().index, event.index);
            for (const auto& [other, otherEvents] : panels)
                EXPECT_TRUE(other == panel || otherEvents->empty()) << sender;
        }
    }
    // The page's own handler must have received none of the panel rows.
    EXPECT_TRUE(page.events.empty());
}

// Rows of the window's notification tables, as written there.
TEST(PageRoutes, PanelNotificationsReachTheirPanelAsItsFeature)
{
    // These senders are written as the window's tables name them. Each must reach the named panel
    // once, tagged with the expected feature. deng_7audiocolor_check reaches the lighting panel
    // but is tagged AudioLight, and macro_btn_save returns TakenThenWriteKeys, not just Taken.
    RecordingPage page;
    auto* keys = new RecordingPanel<CKeySetControlUI>(&page);
    auto* macros = new RecordingPanel<CMacroControlUI>(&page);
    auto* lights = new RecordingPanel<CLightControlUI>(&page);
    auto* recoil = new RecordingPanel<CShootControlUI>(&page);
    auto* profiles = new RecordingPanel<CDeviceProfileUI>(&page);
    struct Case {
        const char* type;
        const char* sender;
        std::vector<PageEvent>* panel;
        PageFeature feature;
        RouteResult result;
    };
    const RouteResult taken = RouteResult::Taken;
    for (const Case& c : std::initializer_list<Case>{
             {"click", "key_butt_keysave", &keys->events, PageFeature::Keys, taken},
             {"selectchanged", "key_ComBox_check_3", &keys->events, PageFeature::Keys, taken},
             {"click", "macro_btn_name_add", &macros->events, PageFeature::Macros, taken},
             {"click", "macro_btn_save", &macros->events, PageFeature::Macros, RouteResult::TakenThenWriteKeys},
             {"click", "color_option_3", &lights->events, PageFeature::Lighting, taken},
             {"selectchanged", "deng_7audiocolor_check", &lights->events, PageFeature::AudioLight, taken},
             {"selectchanged", "shoot_gun_op_2", &recoil->events, PageFeature::Recoil, taken},
             {"click", "profile_fun_spread_btn", &profiles->events, PageFeature::Profiles, taken},
         }) {
        c.panel->clear();
        PageEvent event = PageEvent::Of(c.type, c.sender, 1);
        // The index is taken from the name the same way EventFor does, so indexed rows such as
        // color_option_3 receive their number.
        event.index = SplitControlName(event.name).index;
        EXPECT_EQ(page.Route(event), c.result) << c.sender;
        ASSERT_EQ(c.panel->size(), 1u) << c.sender;
        EXPECT_EQ(c.panel->front().feature, c.feature) << c.sender;
    }
}

// Only a macro panel is attached. Save, delete-all, leaving the delay edit and the back menu ask
// for the key write. Adding a name and selecting in the list are only taken. The upper-case
// move-up name is NotMine, while MACRO_BTN_DELETEALL in upper case matches, so case rules differ
// from row to row.
TEST(PageRoutes, MacroChangesTheDevicePlaysAskForTheKeyWrite)
{
    RecordingPage page;
    new RecordingPanel<CMacroControlUI>(&page);
    struct Case {
        const char* type;
        const char* sender;
        RouteResult result;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"click", "macro_btn_save", RouteResult::TakenThenWriteKeys},
             {"click", "MACRO_BTN_DELETEALL", RouteResult::TakenThenWriteKeys},
             {"killfocus", "macro_delay", RouteResult::TakenThenWriteKeys},
             {"menu", "back_click", RouteResult::TakenThenWriteKeys},
             {"click", "macro_btn_name_add", RouteResult::Taken},
             {"itemselect", "macro_name_list", RouteResult::Taken},
             {"click", "MACRO_INSET_MOVEUPKEY_BTN", RouteResult::NotMine},  // case counts for these
         }) {
        EXPECT_EQ(page.Route(PageEvent::Of(c.type, c.sender, 1)), c.result) << c.sender;
    }
}

// The pad-kind page has no panels. Keyboard repeat rows and headset EQ rows are taken by the page
// itself, tagged DeviceSettings or Sound. Mouse rows, and the key-save row with no key panel
// present, come back NotMine.
TEST(PageRoutes, APageWithoutAClassOfItsOwnTakesTheKeyboardAndHeadsetRowsOnly)
{
    RecordingPage page;
    page.SetDeviceKind(kKindMousePad);
    struct Case {
        const char* type;
        const char* sender;
        bool taken;
        PageFeature feature;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"click", "reset_repeat_btn", true, PageFeature::DeviceSettings},
             {"selectchanged", "repeat_delay_check_3", true, PageFeature::DeviceSettings},
             {"valuechanged", "6533_eq_hz_slider_4", true, PageFeature::Sound},
             {"click", "HS_EQ_BTN_SAVE", true, PageFeature::Sound},
             {"click", "errordevice_connect_btn", false, {}},  // the mouse page's
             {"itemselect", "ble_sleep1_combo", false, {}},
             {"valuechanged", "DPI_slider_2", false, {}},
             {"click", "key_butt_keysave", false, {}},  // no key panel on this page
         }) {
        page.events.clear();
        const RouteResult result = page.Route(PageEvent::Of(c.type, c.sender, 1));
        EXPECT_EQ(result, c.taken ? RouteResult::Taken : RouteResult::NotMine) << c.sender;
        // Exactly one recorded event when taken and none otherwise, so a row cannot be both
        // returned as NotMine and handled.
        ASSERT_EQ(page.events.size(), c.taken ? 1u : 0u) << c.sender;
        if (c.taken) {
            EXPECT_EQ(page.events[0].feature, c.feature) << c.sender;
        }
    }
}

// FindRoute is checked on the mouse table alone. The same DPI_slider_6 sender matches both
// valuechanged and movevaluechanged, and mixed-case ErrorDevice_Connect_Btn matches Reconnect. The
// second loop lists senders that must find no row.
TEST(PageRoutes, MouseRowsNameTheMembersThatTakeThem)
{
    struct Case {
        const char* type;
        const char* sender;
        MouseRouteAction action;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"click", "ErrorDevice_Connect_Btn", MouseRouteAction::Reconnect},
             {"selectchanged", "DPI_select_check_0", MouseRouteAction::Dpi},
             {"valuechanged", "DPI_slider_6", MouseRouteAction::Dpi},
             {"movevaluechanged", "DPI_slider_6", MouseRouteAction::Dpi},
             {"killfocus", "DPI_edit_1", MouseRouteAction::Dpi},
             {"selectchanged", "polling_rate_option_4", MouseRouteAction::Setting},
             {"selectchanged", "mouse_device_seting_option_2", MouseRouteAction::SettingsTab},
             {"itemselect", "device_sleep2_combo", MouseRouteAction::Setting},
             {"valuechanged", "double_click_slider", MouseRouteAction::Setting},
             {"click_select_end", "mouse_device_key_light", MouseRouteAction::Setting},
         }) {
        // A null row means no entry matched both the type and the sender.
        const MouseRoute* row = FindRoute(MouseRoutes(), c.type, c.sender);
        ASSERT_NE(row, nullptr) << c.sender;
        EXPECT_EQ(row->action, c.action) << c.sender;
    }
    for (const auto& [type, sender] : std::initializer_list<std::pair<const char*, const char*>>{
             {"valuechanged", "DPI_slider_x"},       // no index
             {"killfocus", "dpi_edit_1"},            // case counts
             {"click", "DPI_color_option_2"},        // the window's colour picker
             {"click", "reset_repeat_btn"},          // the keyboard's
         }) {
        EXPECT_EQ(FindRoute(MouseRoutes(), type, sender), nullptr) << sender;
    }
}
