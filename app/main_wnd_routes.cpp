// The main window's notification router: each notification of the layout
// (and each menu command) is looked up in the window's route table and
// carried out here; one the window has no row for goes to the current page,
// which routes it by its own table and its panels'.

#include "app/main_wnd.h"
#include "features/key_assignment.h"
#include "pages/velmora_mouse_device.h"
#include "platform/trace.h"
#include "services/color_select_wnd.h"

#include <QCursor>

namespace {

// The event carries the index split from the sender's name. ShowMovingDpi, CopyDpiEdit and
// PickDpiColor use that index to find the matching numbered controls.
PageEvent EventOf(const QString& type, const QString& name, int64_t value, int64_t extra)
{
    PageEvent event = PageEvent::Of(type, name, value, extra);
    event.index = SplitControlName(name).index;
    return event;
}

// A need value outside the listed ones falls through to false.
bool PageFits(const CVelmoraUSBDevice* page, PageNeed need)
{
    switch (need) {
    case PageNeed::Any:
        return true;
    case PageNeed::Mouse:
        return IsMousePage(page);
    case PageNeed::Keyboard:
        return IsKeyboardPage(page);
    case PageNeed::MouseOrKeyboard:
        return IsMousePage(page) || IsKeyboardPage(page);
    }
    return false;
}

}  // namespace

void CMainWnd::Notify(TNotifyUI& msg)
{
    // The window's own timers are QTimer members; a toolkit timer of a
    // control has no route.
    if (msg.sType == QLatin1String("timer")) {
        WindowImplBase::Notify(msg);
        return;
    }
    const QString sender = msg.SenderName();
    // The type and the sender are traced for every notification that is not a timer.
    Trace(msg.sType.toUtf8().constData());
    Trace(sender.toUtf8().constData());
    const NotifyRoute* route = FindRoute(NotifyRoutes(), msg.sType, sender);
    // The event is built even when there is no route, because RouteToPage then needs it.
    const PageEvent event = EventOf(msg.sType, sender, static_cast<int64_t>(msg.wParam), msg.lParam);
    if (route)
        RunRoute(*route, event);
    else
        RouteToPage(event);
    // Only SkipDefault keeps the base window's Notify from running. Every other case, including no
    // route, still reaches it.
    if (!route || route->action != RouteAction::SkipDefault)
        WindowImplBase::Notify(msg);
}

void CMainWnd::OnMenuCommand(const MenuCmd& command)
{
    // Menu commands are dropped while suspended, unlike layout notifications, which pass through
    // Notify.
    if (suspended_)
        return;  // ignored while the system is suspended
    const QString type = QStringLiteral("menu");
    PageEvent event = EventOf(type, command.szName, command.bChecked, 0);
    // The menu item's user data travels in event.text.
    event.text = command.szUserData;
    if (const NotifyRoute* route = FindRoute(NotifyRoutes(), type, command.szName))
        RunRoute(*route, event);
    else
        RouteToPage(event);
}

void CMainWnd::RouteToPage(const PageEvent& event)
{
    CVelmoraUSBDevice* page = CurrentPage();
    // When the page answers TakenThenWriteKeys, keyWriteTimer_ is started, and the keys are
    // written when it expires.
    if (page && page->Route(event) == RouteResult::TakenThenWriteKeys)
        keyWriteTimer_.start();
}

int CMainWnd::HandOff(PageFeature feature, PageNeed need, PageEvent event)
{
    // THE hand-off point: features that live on the device page take it from
    // here. Without a (fitting) current page nothing happens.
    CVelmoraUSBDevice* page = CurrentPage();
    // Returns 0 when there is no fitting page.
    if (!page || !PageFits(page, need))
        return 0;
    // The event is a by-value copy, so setting its feature here leaves the caller's event
    // unchanged.
    event.feature = feature;
    return page->HandleFeatureEvent(event);
}

void CMainWnd::RunRoute(const NotifyRoute& route, const PageEvent& event)
{
    // MacroCapture needs the page's answer, so it has its own path. The remaining actions try the
    // window routes first, then the file routes.
    switch (route.action) {
    case RouteAction::MacroCapture:
        RunMacroCaptureRoute(route, event);
        break;
    case RouteAction::NoAction:
    case RouteAction::SkipDefault:
        break;
    default:
        if (!RunWindowRoute(route, event))
            RunFileRoute(route.action);
        break;
    }
}

bool CMainWnd::RunWindowRoute(const NotifyRoute& route, const PageEvent& event)
{
    switch (route.action) {
    case RouteAction::WindowInit:
        OnWindowInit();
        break;
    case RouteAction::WindowSize:
        // The first resize after a display change refits the window to the monitor and clears the
        // flag. Later resizes only keep the window on screen.
        if (displayChanged_) {
            displayChanged_ = false;
            FitToMonitor();
        } else {
            KeepOnScreen();
        }
        break;
    case RouteAction::CloseToTray:
        CloseToTray();
        break;
    case RouteAction::HideWindow:
        HideToTray();
        break;
    case RouteAction::ToggleLightControl:
        // Toggles the control between 0 and 1.
        SetLightControl(lightingControl_ ? 0 : 1);
        break;
    case RouteAction::ShareLighting:
        ShareLighting();
        break;
    case RouteAction::Minimise:
        showMinimized();
        break;
    case RouteAction::Maximise:
        showMaximized();
        break;
    case RouteAction::Restore:
        showNormal();
        break;
    case RouteAction::OpenSkinWindow:
    case RouteAction::OpenSettingsAtEdge:
    case RouteAction::OpenSettingsCentred:
    case RouteAction::OpenAboutWindow:
    case RouteAction::OpenAudioLightWindow:
        OpenAuxWindow(route.action);
        break;
    case RouteAction::OpenMouseSettings:
        OpenMouseSettings();
        break;
    case RouteAction::SelectPreviousDevice:
        deviceList_.Previous();
        break;
    case RouteAction::SelectNextDevice:
        deviceList_.Next();
        break;
    case RouteAction::SelectDevice:
        TraceF("device list: %s", qPrintable(event.name));
        break;
    case RouteAction::FunctionTab:
        // A zero value leaves the panels as they are.
        if (event.value != 0)
            ShowFunctionTab(route.argument);
        break;
    case RouteAction::ShowMovingDpi:
        // The edit shows the dragged slider's value. CopyDpiEdit carries a typed value the other
        // way.
        FindControl(QStringLiteral("kelvo_DPI_edit_%1").arg(event.index)).SetText(QString::number(event.value));
        break;
    case RouteAction::CopyDpiEdit:
        CopyDpiEdit(event.index);
        break;
    case RouteAction::OpenColorPicker:
        PickDpiColor(event.index);
        break;
    case RouteAction::AudioColourSlider:
        ShowAudioColour(event.name, static_cast<int>(event.value));
        break;
    case RouteAction::StartKeyWrite:
        keyWriteTimer_.start();
        break;
    case RouteAction::SelectKey:
        // The answer kKeyKeepsLeftButton shows message_text_6.
        if (HandOff(route.feature, route.need, event) == kKeyKeepsLeftButton)
            ShowMessage({}, QStringLiteral("message_text_6"), true, false);
        break;
    case RouteAction::InstallKeyHook:
    case RouteAction::RemoveKeyHook:
        SwitchKeyHook(route.action == RouteAction::InstallKeyHook);
        break;
    case RouteAction::OpenMacroActionMenu:
        // Commands picked in this menu come back through OnMenuCommand and are routed like any
        // other menu command.
        if (!macroActionMenu_.Init(this, QStringLiteral("XML\\Menus\\macro_action_menu.xml"), QCursor::pos(),
                                   [this](const MenuCmd& command) { OnMenuCommand(command); }))
            Trace("macro action menu could not be built");
        break;
    case RouteAction::Exit:
        Exit();
        break;
    default:
        return false;
    }
    return true;
}

void CMainWnd::SetLightControl(int on)
{
    // The value is stored first, so the toggle route and Resume hand the same value to the lit
    // pages.
    lightingControl_ = on;
    // The control shows what clicking it does next.
    FindControl(QStringLiteral("control_light_status"))
        .SetTextId(QString::fromUtf8(on ? "控制灯光" : "不控制灯光"));
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetLightingControl(on);
}

void CMainWnd::ShowFunctionTab(int number)
{
    CVelmoraUSBDevice* page = CurrentPage();
    if (!page)
        return;
    page->ShowFunctionPanel(number);
    // The profile panel is told the tab number as a "function_tab" selection.
    HandOff(PageFeature::Profiles, PageNeed::Any, PageEvent::Of("selectchanged", "function_tab", number));
}

void CMainWnd::CopyDpiEdit(int index)
{
    const CControlUI edit = FindControl(QStringLiteral("kelvo_DPI_edit_%1").arg(index));
    bool number = false;
    // Text that is not a number leaves the slider alone. For example, "800" sets the slider to
    // 800, while "" or "8k" changes nothing.
    const int value = edit.GetText().toInt(&number);
    if (number)
        FindControl(QStringLiteral("kelvo_DPI_slider_%1").arg(index)).SetValue(value);
}

void CMainWnd::PickDpiColor(int stage)
{
    // The page is held in a QPointer and tested again after PickStageColor. The colour is applied
    // only if that page still exists and is still current.
    QPointer<CVelmoraMouseDevice> page = qobject_cast<CVelmoraMouseDevice*>(CurrentPage());
    if (!page)
        return;
    // The stage's colour as its colour button shows it; black for a stage the list lacks.
    const std::vector<DpiStage>& stages = page->DpiStages();
    // A stage outside the list gives a default-constructed DpiStage for the picker's starting
    // colour.
    const bool known = stage >= 0 && stage < std::ssize(stages);
    const DpiStage shown = known ? stages[static_cast<size_t>(stage)] : DpiStage{};
    const std::optional<uint32_t> color =
        PickStageColor(this, GetDPI(), qRgb(shown.red, shown.green, shown.blue), colorPickerWnd_);
    // The page keeps the colour in its stage list, its profile and the mouse, and shows it.
    if (color && page && page == CurrentPage())
        page->SetDpiStageColor(stage, static_cast<uint8_t>(qRed(*color)), static_cast<uint8_t>(qGreen(*color)),
                               static_cast<uint8_t>(qBlue(*color)));
}

void CMainWnd::ShowAudioColour(const QString& sender, int value)
{
    // "R_light_slider" shows "R 128" in "R_light_label".
    const QString channel = sender.left(1);
    FindControl(channel + QStringLiteral("_light_label")).SetText(QStringLiteral("%1 %2").arg(channel).arg(value));
}

void CMainWnd::SetUpTimer(QTimer& timer, std::chrono::milliseconds delay, void (CMainWnd::*expiry)())
{
    // Each start() runs the expiry method once after the delay. The lambda skips it while
    // suspended or once the window is closed.
    timer.setSingleShot(true);
    timer.setInterval(delay);
    connect(&timer, &QTimer::timeout, this, [this, expiry] {
        if (!suspended_ && !IsClosed())
            (this->*expiry)();
    });
}

void CMainWnd::OnStartupTimer()
{
    FitToMonitor();
    update();
}

void CMainWnd::WriteCurrentKeys()
{
    if (CVelmoraUSBDevice* page = CurrentPage()) {
        // The page writes its keys first, and then the key panel is told through
        // "key_butt_prosave".
        page->WriteCurrentKeys();
        HandOff(PageFeature::Keys, PageNeed::MouseOrKeyboard, PageEvent::Of("timer", "key_butt_prosave"));
    }
}

void CMainWnd::EndGameEvent()
{
    HandOff(PageFeature::GameEvents, PageNeed::Any, PageEvent::Of("timer", "game_event_end"));
}

// The current page's effect, brightness, speed and colour go to every device
// with lights whose channel is open, each in its own effect codes; an effect
// the other families lack shares nothing.
void CMainWnd::ShareLighting()
{
    CVelmoraUSBDevice* current = CurrentPage();
    // A page whose kind has no sync family shares nothing.
    const std::optional<SyncFamily> family = current ? SyncFamilyOfKind(current->GetDeviceKind()) : std::nullopt;
    if (!family)
        return;
    const auto record = current->Preview().State().Bytes();
    // The current page's state bytes are read in its own family's format. Without a state, nothing
    // is shared.
    const std::optional<SyncState> state = SyncStateFromRecord(*family, record.data());
    if (!state)
        return;
    lightingSync_.SetEffect(*state);
    // pages_.all includes the current page. Each page gets SharedLightInfo built from its own
    // preview state and its own family.
    for (CVelmoraUSBDevice* page : pages_.all) {
        const std::optional<SyncFamily> own = SyncFamilyOfKind(page->GetDeviceKind());
        if (own && page->Channel().IsOpen())
            page->TakeSharedLighting(SharedLightInfo(page->Preview().State(), *own, *state));
    }
}
