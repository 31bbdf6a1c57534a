#pragma once
// The main window's notification routes: the notifications and menu
// commands that act on the window itself (title bar, tray, menus, auxiliary
// windows, device selection, function tabs, file dialogs, captures). A
// notification the window has no row for goes to the current page, which
// routes it by its own table and its feature panels' (CVelmoraUSBDevice::Route).

#include "pages/velmora_usb_device.h"
#include "ui/notify_route.h"

#include <span>
#include <string_view>

// What the main window does with a routed notification.
enum class RouteAction {
    NoAction,
    SkipDefault,           // ignored, and the toolkit's default processing is skipped too
    WindowInit,
    WindowSize,
    CloseToTray,
    HideWindow,
    ToggleLightControl,
    ShareLighting,         // the current page's lighting on every device ("deng_same_mode")
    Minimise,
    Maximise,
    Restore,
    OpenSkinWindow,
    OpenSettingsAtEdge,
    OpenSettingsCentred,
    OpenAboutWindow,
    OpenMouseSettings,     // the desktop's mouse settings; index 0 or 1
    RestoreDefaults,
    ProfileAdd,
    ProfileDelete,
    ProfileCopy,
    ProfileImport,
    ProfileExport,
    ProfileRename,
    ProfileReset,
    MacroImport,
    MacroExport,
    RecoilImport,
    RecoilExport,
    StartKeyWrite,         // the key and macro write, 100 ms later
    SelectKey,             // hand-off to the key panel, which may refuse with a message
    SelectPreviousDevice,
    SelectNextDevice,
    SelectDevice,
    OpenAudioLightWindow,
    OpenColorPicker,       // the colour of DPI stage N of the current page
    FunctionTab,           // argument: the tab number
    ShowMovingDpi,         // "kelvo_DPI_slider_"N shown in "kelvo_DPI_edit_"N
    CopyDpiEdit,           // "kelvo_DPI_edit_"N copied to "kelvo_DPI_slider_"N
    AudioColourSlider,     // argument: the audio window's channel (6 red, 7 green, 8 blue)
    MacroCapture,          // the macro editor arms or ends a capture; the window follows with the hook
    InstallKeyHook,
    RemoveKeyHook,
    OpenMacroActionMenu,
    Exit,
};

// Which current page a hand-off needs; with another page (or none) the
// route does nothing.
enum class PageNeed { Any, Mouse, Keyboard, MouseOrKeyboard };

struct NotifyRoute {
    std::string_view type;  // notification type; "menu" for menu commands
    std::string_view name;  // sender, or its prefix ending in '_'
    NameMatch match;
    RouteAction action;
    PageFeature feature = PageFeature::DeviceSettings;  // for the rows that hand on to the page
    PageNeed need = PageNeed::Any;
    int argument = 0;
};

std::span<const NotifyRoute> NotifyRoutes();
