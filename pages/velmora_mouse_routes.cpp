// The mouse page's route table: the notifications of its own controls and
// the member that takes each.

#include "pages/velmora_mouse_device.h"

namespace {

using A = MouseRouteAction;
using M = NameMatch;

constexpr MouseRoute kMouseRoutes[] = {
    {"click", "errordevice_connect_btn", M::Exact, A::Reconnect},
    {"click_select_end", "mouse_device_key_light", M::ExactCase, A::Setting},
    {"selectchanged", "DPI_enable_check_", M::IndexedCase, A::Dpi},
    {"selectchanged", "DPI_select_check_", M::IndexedCase, A::Dpi},
    {"selectchanged", "polling_rate_option_", M::IndexedCase, A::Setting},
    {"selectchanged", "Silent_Altitude_option_", M::IndexedCase, A::Setting},
    {"selectchanged", "Linear_Calibration_option_", M::IndexedCase, A::Setting},
    {"selectchanged", "Ripple_option_", M::IndexedCase, A::Setting},
    {"selectchanged", "pointer_precision_check", M::ExactCase, A::Setting},
    {"selectchanged", "scrolls_page_check", M::ExactCase, A::Setting},
    {"selectchanged", "mouse_device_seting_option_", M::IndexedCase, A::SettingsTab},
    {"valuechanged", "DPI_slider_", M::IndexedCase, A::Dpi},
    {"valuechanged", "pointer_speed_slider", M::ExactCase, A::Setting},
    {"valuechanged", "scroll_speed_slider", M::ExactCase, A::Setting},
    {"valuechanged", "double_click_slider", M::ExactCase, A::Setting},
    {"movevaluechanged", "DPI_slider_", M::IndexedCase, A::Dpi},
    {"itemselect", "Anti_Shake_combo_timeSelect", M::ExactCase, A::Setting},
    {"itemselect", "ble_sleep1_combo", M::ExactCase, A::Setting},
    {"itemselect", "ble_sleep2_combo", M::ExactCase, A::Setting},
    {"itemselect", "device_sleep1_combo", M::ExactCase, A::Setting},
    {"itemselect", "device_sleep2_combo", M::ExactCase, A::Setting},
    {"itemselect", "logo_led_mode_combo", M::ExactCase, A::Setting},
    {"killfocus", "DPI_edit_", M::IndexedCase, A::Dpi},
};

}  // namespace

std::span<const MouseRoute> MouseRoutes()
{
    return kMouseRoutes;
}

// Looks the event up in the mouse table only. An unmatched event returns NotMine, so Route goes on
// to the feature panels. Any matched row returns Taken whatever the handler did, so the event
// stops here even when nothing changed.
RouteResult CVelmoraMouseDevice::RouteOwn(const PageEvent& event)
{
    const MouseRoute* row = FindRoute(MouseRoutes(), event.type, event.name);
    if (!row)
        return RouteResult::NotMine;
    // The same control can sit in several rows. For example, DPI_slider_ has both a valuechanged
    // and a movevaluechanged row, so dragging a slider and letting it go both reach OnDpiEvent,
    // which tells them apart by event.type.
    switch (row->action) {
    case A::Setting:
        OnSettingEvent(event);
        break;
    case A::Dpi:
        OnDpiEvent(event);
        break;
    // A tab option reports when it loses its selection as well as when it gains it. The stack is
    // switched only by the option that gained it, using the option's index as the tab.
    case A::SettingsTab:
        if (event.value != 0)  // not the tab that was left
            ShowSettingsTab(event.index);
        break;
    case A::Reconnect:
        // The error panel's connect button reads the whole device again, the same way the page's
        // first load does.
        LoadFromDevice();
        break;
    }
    return RouteResult::Taken;
}
