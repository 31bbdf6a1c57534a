/*
 * Holds the main window's notification routes as one compile-time table and hands it out as a
 * span. Each row pairs a notification type and a sender name, with how that name is matched, to a
 * RouteAction. It also carries the page feature, page need and integer argument that hand-offs to
 * the page use. The small builders fill the fields a kind of row always sets the same way, so most
 * rows name only type, sender and action. Rows that differ, such as the key row with its Keys
 * feature and MouseOrKeyboard need, are written as plain initializers.
 */
#include "app/notify_routes.h"

namespace {

using A = RouteAction;
using F = PageFeature;
using M = NameMatch;
using P = PageNeed;

// Click rows default to M::Exact, unlike OnAction's M::ExactCase; an indexed click such as
// windowdeviceset_ passes M::Indexed.
constexpr NotifyRoute Click(std::string_view name, RouteAction action, M match = M::Exact)
{
    return {"click", name, match, action, F::DeviceSettings, P::Any, 0};
}
// Option, slider, combo and edit names are matched as written.
constexpr NotifyRoute OnAction(std::string_view type, std::string_view name, RouteAction action,
                               M match = M::ExactCase, int argument = 0)
{
    // Every builder here leaves feature DeviceSettings and need Any; only MacroCapture and the
    // hand-written key row change them.
    return {type, name, match, action, F::DeviceSettings, P::Any, argument};
}
// Turns a tab option's selection into FunctionTab with the tab number as argument:
// Tab("key_Op_tab", 2) gives {"selectchanged", "key_Op_tab", ExactCase, FunctionTab,
// DeviceSettings, Any, 2}.
constexpr NotifyRoute Tab(std::string_view name, int number)
{
    return OnAction("selectchanged", name, A::FunctionTab, M::ExactCase, number);
}
// Menu rows carry the type "menu", which NotifyRoute reserves for menu commands; the name is the
// menu item's.
constexpr NotifyRoute Menu(std::string_view name, RouteAction action)
{
    return {"menu", name, M::Exact, action, F::DeviceSettings, P::Any, 0};
}
// A click or menu item that arms or ends a macro capture.
constexpr NotifyRoute MacroCapture(std::string_view type, std::string_view name)
{
    return {type, name, M::Exact, A::MacroCapture, F::Macros, P::Any, 0};
}

// The audio colour sliders carry their channel as argument (6, 7, 8). The DPI slider and edit rows
// use an Indexed prefix, so one row covers every stage N of kelvo_DPI_slider_N and
// kelvo_DPI_edit_N.
constexpr NotifyRoute kRoutes[] = {
    // The window itself.
    OnAction("windowinit", "", A::WindowInit, M::StartsWith),
    OnAction("windowsize", "root", A::WindowSize),
    OnAction("click_wpremove", "", A::SkipDefault, M::StartsWith),
    OnAction("click_wpedit", "", A::SkipDefault, M::StartsWith),
    OnAction("itemactivate", "macro_action", A::OpenMacroActionMenu),
    OnAction("setfocus", "keyset_keyboard_text_edit", A::InstallKeyHook),
    OnAction("click_select_end", "device_key_light", A::NoAction),

    // Clicks.
    Click("closebtn", A::CloseToTray),
    Click("nodevice_ok_btn", A::HideWindow),
    Click("errordevice_ok_btn", A::HideWindow),
    Click("control_light_status", A::ToggleLightControl),
    Click("minbtn", A::Minimise),
    Click("maxbtn", A::Maximise),
    Click("restorebtn", A::Restore),
    Click("skinbtn", A::OpenSkinWindow),
    Click("setbtn", A::OpenSettingsAtEdge),
    {"click", "key_", M::Indexed, A::SelectKey, F::Keys, P::MouseOrKeyboard},
    Click("windowdeviceset_", A::OpenMouseSettings, M::Indexed),
    Click("DPI_color_option_", A::OpenColorPicker, M::Indexed),
    Click("default_btn", A::RestoreDefaults),
    Click("device_add_btn", A::ProfileAdd),
    Click("device_sub_btn", A::ProfileDelete),
    Click("device_export_btn", A::ProfileExport),
    Click("device_import_btn", A::ProfileImport),
    Click("device_copy_btn", A::ProfileCopy),
    Click("device_reset_btn", A::ProfileReset),
    Click("device_profile_edit_save_btn", A::ProfileRename),
    Click("key_butt_prosave", A::StartKeyWrite),
    MacroCapture("click", "macro_btn_starredio"),
    MacroCapture("click", "macro_btn_stopredio"),
    Click("macro_btn_export", A::MacroExport),
    Click("macro_btn_import", A::MacroImport),
    Click("shootdate_import_btn", A::RecoilImport),
    Click("shootdate_export_btn", A::RecoilExport),
    Click("deng_same_mode", A::ShareLighting),
    Click("device_select_prev", A::SelectPreviousDevice),
    Click("device_select_next", A::SelectNextDevice),
    Click("music_setting_btn", A::OpenAudioLightWindow),

    // Options.
    OnAction("selectchanged", "device_select", A::SelectDevice),
    OnAction("selectchanged", "synchro_device_select", A::NoAction),
    Tab("deng_Op_tab", 1),
    Tab("key_Op_tab", 2),
    Tab("macro_Op_tab", 3),
    Tab("system_Op_tab", 4),
    Tab("cursor_Op_tab", 5),
    Tab("6533_voice_Op_tab", 6),
    Tab("magic_Op_tab", 7),
    Tab("Virtual7.1_Op_tab", 8),
    Tab("otherset_Op_tab", 9),
    OnAction("selectchanged", "audio_BkColor_check", A::NoAction),

    // Sliders.
    OnAction("valuechanged", "R_light_slider", A::AudioColourSlider, M::ExactCase, 6),
    OnAction("valuechanged", "G_light_slider", A::AudioColourSlider, M::ExactCase, 7),
    OnAction("valuechanged", "B_light_slider", A::AudioColourSlider, M::ExactCase, 8),
    OnAction("movevaluechanged", "kelvo_DPI_slider_", A::ShowMovingDpi, M::IndexedCase),

    // Combos.

    // Edits losing the focus.
    OnAction("killfocus", "kelvo_DPI_edit_", A::CopyDpiEdit, M::IndexedCase),
    OnAction("killfocus", "keyset_keyboard_text_edit", A::RemoveKeyHook),

    // Menu commands.
    Menu("exit", A::Exit),
    Menu("about_menu", A::OpenAboutWindow),
    Menu("setwnd_menu", A::OpenSettingsCentred),
    MacroCapture("menu", "redio_previous_record_time"),
    MacroCapture("menu", "redio_previous_constant_time"),
    MacroCapture("menu", "redio_previous_ignore_time"),
    MacroCapture("menu", "redio_later_record_time"),
    MacroCapture("menu", "redio_later_constant_time"),
    MacroCapture("menu", "redio_later_ignore_time"),
    MacroCapture("menu", "macro_action_edit"),
};

}  // namespace

// kRoutes is a namespace-scope constexpr array, so it has static storage, and the span, sized from
// the array, stays valid for the whole run.
std::span<const NotifyRoute> NotifyRoutes()
{
    return kRoutes;
}
