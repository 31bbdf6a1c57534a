// The main window's message table: every message sent or posted to the
// window, by worker threads, device pages, other programs and the window
// system, tried in the table's order.

#include "app/exchange_rules.h"
#include "app/main_messages.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/set_wnd.h"
#include "features/macro_device.h"
#include "platform/message_socket.h"
#include "platform/trace.h"
#include "services/interface_language.h"
#include "ui/resource_manager.h"

#include <QCoreApplication>

#include <optional>

namespace {

// Sends to other programs wait no longer than this.
constexpr std::chrono::milliseconds kOtherProgramSendBound{1500};
// The name of the message socket that OnWorkToolQuery posts the status block to.
constexpr const char* kWorkToolSocketName = "WorkTool";

// The template argument is the address of a message number, so the number is read at each call. A
// number set after startup still matches, and a number that is still zero matches nothing instead
// of catching message 0.
template <const UINT* Number>
bool Is(UINT message)
{
    return *Number != 0 && message == *Number;
}

// Any number that GameMessageName can name counts as a game message. OnGameMessage looks the name
// up again through currentMessage_.
bool IsGameMessage(UINT message)
{
    return GameMessageName(message) != nullptr;
}

}  // namespace

// A table row pairs a matcher with the member handler it runs.
struct CMainWnd::MessageRow {
    bool (*matches)(UINT message);
    LRESULT (CMainWnd::*handler)(WPARAM wParam, LPARAM lParam);
    // Rows below the power row are ignored while the system is suspended,
    // except the device arrivals, departures and checks: the discovery has
    // already changed its slots, and the window must follow it.
    bool whileSuspended;
};

// The table is built once, on the first call. Its order matters because HandleMessage stops at the
// first row that matches.
std::span<const CMainWnd::MessageRow> CMainWnd::MessageTable()
{
    static const MessageRow kTable[] = {
        {Is<&WM_ACTIVATE>, &CMainWnd::OnActivate, true},
        {Is<&WM_MOUSELEAVE>, &CMainWnd::OnMouseLeave, true},
        {Is<&WM_MOUSEHOVER>, &CMainWnd::OnMouseHover, true},
        {Is<&WM_MOUSEWHEEL>, &CMainWnd::OnMouseWheel, true},
        {Is<&UWM_INSTANCE_MSG>, &CMainWnd::OnInstanceMessage, true},
        {Is<&UWM_SETWND_RELAY_MSG>, &CMainWnd::OnSettingsRelay, true},
        {Is<&UWM_LIGHT_STATE_MSG>, &CMainWnd::OnLightState, true},
        {Is<&UWM_WORKTOOL_QUERY_MSG>, &CMainWnd::OnWorkToolQuery, true},
        {Is<&WM_DESTROY>, &CMainWnd::OnDestroy, true},
        {Is<&WM_CLOSE>, &CMainWnd::OnClose, true},
        {Is<&WM_POWERBROADCAST>, &CMainWnd::OnPowerBroadcast, true},
        {IsGameMessage, &CMainWnd::OnGameMessage, false},
        {Is<&WM_COPYDATA>, &CMainWnd::OnCopyData, false},
        {Is<&WM_DISPLAYCHANGE>, &CMainWnd::OnDisplayChange, false},
        {Is<&UIMSG_TRAYICON>, &CMainWnd::OnTrayIcon, false},
        {Is<&WM_TOOLKIT_DPI_CHANGED>, &CMainWnd::OnDpiTrace, false},
        {Is<&WM_USB_MAINMESS_DEVICE_ARRIVED>, &CMainWnd::OnDeviceArrived, true},
        {Is<&WM_USB_MAINMESS_DEVICE_LEFT>, &CMainWnd::OnDeviceLeft, true},
    };
    return kTable;
}

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The first matching row wins, so no message reaches two handlers.
    for (const MessageRow& row : MessageTable()) {
        if (!row.matches(uMsg))
            continue;
        // bHandled is set before the suspension test. A message dropped while suspended therefore
        // returns 0 and never falls through to WindowImplBase.
        bHandled = true;
        // Handlers receive only wParam and lParam, so the message number is kept here for
        // OnGameMessage.
        currentMessage_ = uMsg;
        if (suspended_ && !row.whileSuspended)
            return 0;
        return (this->*row.handler)(wParam, lParam);
    }
    // Messages that no row matches go to the base window.
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainWnd::OnActivate(WPARAM wParam, LPARAM)
{
    // Any nonzero wParam counts as active; it is stored as 1 or 0.
    windowActive_ = wParam != 0 ? 1 : 0;
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetWindowActive(windowActive_);
    return 0;
}

LRESULT CMainWnd::OnMouseLeave(WPARAM, LPARAM)
{
    Trace("鼠标移出");
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetWindowActive(0);
    return 0;
}

LRESULT CMainWnd::OnMouseHover(WPARAM, LPARAM)
{
    Trace("鼠标移入");
    for (CVelmoraUSBDevice* page : pages_.LitPages())
        page->SetWindowActive(1);
    return 0;
}

LRESULT CMainWnd::OnMouseWheel(WPARAM, LPARAM)
{
    // The wheel only moves the focus to the settings button. Because the row marks the message
    // handled, the base window never sees it.
    setButton_.SetFocus();
    return 0;
}

LRESULT CMainWnd::OnInstanceMessage(WPARAM wParam, LPARAM lParam)
{
    TraceF("软件标示 %u，%llxd%llxd", UWM_INSTANCE_MSG, static_cast<unsigned long long>(wParam),
           static_cast<unsigned long long>(lParam));
    RefreshNoDeviceLayout("Open");
    // postUpdate_ is cleared only once a connected device and a current page exist. Until then the
    // firmware_updated event waits for a later instance message.
    if (postUpdate_ && ConnectedDeviceCount() > 0 && CurrentPage()) {
        HandOff(PageFeature::DeviceSettings, PageNeed::Mouse, PageEvent::Of("message", "firmware_updated"));
        postUpdate_ = false;
    }
    ShowAndRaise();
    return 0;
}

// The update program's events: the settings window shows them, and the
// firmware update road follows them.
LRESULT CMainWnd::OnSettingsRelay(WPARAM wParam, LPARAM lParam)
{
    // Both parameters are narrowed to int before they are passed on.
    const int event = static_cast<int>(wParam);
    const int value = static_cast<int>(lParam);
    // The settings window hears the event only while it exists and is not closed. firmwareUpdate_
    // hears every event.
    if (auto* settings = qobject_cast<CSetWnd*>(settingsWnd_.data()); settings && !settings->IsClosed())
        settings->OnUpdateEvent(event, value);
    firmwareUpdate_.OnEvent(event, value);
    return 0;
}

LRESULT CMainWnd::OnLightState(WPARAM wParam, LPARAM lParam)
{
    // Only wParam 1 with lParam 0 or 1 changes the lighting control; every other pair is ignored.
    if (wParam == 1 && (lParam == 0 || lParam == 1))
        SetLightControl(static_cast<int>(lParam));
    return 0;
}

// The status block is posted to the "WorkTool" socket, and the post waits at most
// kOtherProgramSendBound (1500 ms).
LRESULT CMainWnd::OnWorkToolQuery(WPARAM, LPARAM)
{
    // Skipped quietly when no "WorkTool" listens.
    PostRegisteredMessageTo(QString::fromLatin1(kWorkToolSocketName), QString(),
                            static_cast<qint64>(kWorkToolStatusKind), static_cast<qint64>(GetHWND()),
                            WorkToolStatusBlock(), kOtherProgramSendBound);
    return 0;
}

LRESULT CMainWnd::OnClose(WPARAM, LPARAM)
{
    CloseToTray();  // the window manager's close: the same as "closebtn"
    return 0;
}

LRESULT CMainWnd::OnGameMessage(WPARAM wParam, LPARAM lParam)
{
    // currentMessage_ was set by HandleMessage just before this call. gameEventTimer_.start()
    // restarts a running timer, so the timer counts from the latest game message.
    HandOff(PageFeature::GameEvents, PageNeed::Any,
            PageEvent::Of("message", QString::fromLatin1(GameMessageName(currentMessage_)),
                          static_cast<int64_t>(wParam), lParam));
    gameEventTimer_.start();
    return 0;
}

LRESULT CMainWnd::OnCopyData(WPARAM, LPARAM lParam)
{
    // The data behind lParam belongs to the sender and is copied into a QByteArray below, not kept
    // as a pointer.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || !data->lpData)
        return 0;
    // CopyDataBytesTaken decides how many bytes of this kind are accepted. Zero refuses the data
    // and keeps the previous buffer.
    const std::size_t taken = CopyDataBytesTaken(data->dwData, data->cbData);
    if (taken == 0)
        return 0;
    // Any accepted kind other than sound data is stored as style colours.
    QByteArray& buffer = data->dwData == kSoundDataKind ? soundData_ : styleColors_;
    buffer = QByteArray(static_cast<const char*>(data->lpData), static_cast<qsizetype>(taken));
    // The sound-data handling (band levels for the keyboard) starts from these buffers.
    return 0;
}

QByteArray CMainWnd::CopyDataBuffer(std::uintptr_t kind) const
{
    if (kind == kSoundDataKind)
        return soundData_;
    // An unknown kind gives an empty array.
    return kind == kStyleColorKind ? styleColors_ : QByteArray();
}

LRESULT CMainWnd::OnDisplayChange(WPARAM, LPARAM)
{
    Trace("显示器分辨率发生变化");
    // displayChanged_ makes the next WindowSize route refit the window to the monitor, rather than
    // only keeping it on screen.
    displayChanged_ = true;
    FitToMonitor();
    return 0;
}

int CMainWnd::AskUser(const QString& textId, bool withCancel)
{
    // While suspended, no dialog is shown and 0 is returned, which is not the 1 this window treats
    // as a yes.
    return suspended_ ? 0 : ShowMessage({}, textId, true, withCancel);
}

LRESULT CMainWnd::OnDpiTrace(WPARAM, LPARAM)
{
    Trace("界面 DPI 1发生变化");
    return 0;
}

void CMainWnd::ApplyLanguage(int index)
{
    if (suspended_)
        return;  // ignored while the system is suspended
    language_.Apply(index);
    CResourceManager::GetInstance().ReloadText(this);
    // Every page child reloads its key texts, not only the lit pages.
    for (CVelmoraUSBDevice* page : findChildren<CVelmoraUSBDevice*>())
        page->ShowKeyTexts();
    // A window that no longer exists leaves a null QPointer and is skipped.
    for (const QPointer<WindowImplBase>& window : {settingsWnd_, aboutWnd_, colorPickerWnd_, audioLightWnd_}) {
        if (window)
            window->OnLanguageChanged();
    }
}

// Slot numbers come from the discovery thread; anything past the list is ignored.
static std::optional<DeviceRecord> SlotOf(const CSlotList& list, WPARAM index)
{
    // WPARAM is unsigned, so a huge index fails this test instead of turning negative in the cast
    // below.
    if (index >= list.Count())
        return std::nullopt;
    return list.Slot(static_cast<int>(index));
}

static const char* SlotTrace(const DeviceRecord& slot, bool arrived)
{
    // Every kind other than the listed keyboard and mouse kinds is traced with the mouse pad
    // texts.
    switch (slot.kind) {
    case kKindKeyboard:
    case kKindKeyboardSecond:
        return arrived ? "添加一个键盘设备" : "删除一个键盘设备";
    case kKindMouseCable:
    case kKindMouseReceiver:
        return arrived ? "添加一个鼠标设备" : "删除一个鼠标设备";
    default:
        return arrived ? "添加一个鼠标垫设备" : "删除一个鼠标垫设备";
    }
}

LRESULT CMainWnd::OnDeviceArrived(WPARAM wParam, LPARAM)
{
    const std::optional<DeviceRecord> slot = SlotOf(deviceSlots_, wParam);
    if (!slot)
        return 0;
    Trace(SlotTrace(*slot, true));
    deviceList_.Arrival(static_cast<int>(wParam));
    RefreshNoDeviceLayout("Open");
    ShowAndRaise();
    return 0;
}

LRESULT CMainWnd::OnDeviceLeft(WPARAM wParam, LPARAM)
{
    const std::optional<DeviceRecord> slot = SlotOf(deviceSlots_, wParam);
    if (!slot)
        return 0;
    Trace(SlotTrace(*slot, false));
    deviceList_.Removal(static_cast<int>(wParam));
    // A departure can end a macro recording whose page has lost its device.
    EndCaptureIfDeviceGone();
    return 0;
}

void CMainWnd::ClearUpdateBadge()
{
    if (!suspended_)
        setButton_.SetForeImage(QString());
}

void CMainWnd::OnMacrosNotWritten(int result)
{
    // kMacroImageFailed has its own message. Any other result is shown as a number inside
    // message_text_16.
    if (result == kMacroImageFailed)
        ShowMessage({}, QStringLiteral("message_text_7"), true, false);
    else
        ShowMessage({}, NumberText(QStringLiteral("message_text_16"), result), false, false);
}

void CMainWnd::OnDeviceDataChecked(bool initialised)
{
    // The error link shows only while the device data is not initialised.
    noDeviceLayoutInUse_ = initialised;
    errorDeviceLink_.SetVisible(!initialised);
}
