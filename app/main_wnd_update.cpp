// The firmware update road. A mouse with older firmware is offered the
// update; confirmed, the update program of the "Update" folder gets the
// mouse: its page reads nothing and its channel sends nothing while the
// program runs, and the settings window shows the program's progress.
// However the run ends, the mouse is read again on a fresh connection (so
// the firmware version is the one it announces now), "No_device_Link" goes
// from over a working mouse, and a run that did not finish is told to the
// user with what it means for the mouse.

#include "app/exchange_rules.h"
#include "app/main_wnd.h"
#include "platform/diag_log.h"
#include "platform/folders.h"

// Ignored while the computer is suspended, like the window messages, and
// while a run is under way.
void CMainWnd::OnFirmwareVersion(CVelmoraUSBDevice* page, uint16_t version)
{
    if (suspended_ || firmwareUpdate_.IsRunning())
        return;
    if (!NeedsFirmwareUpdate(version) || updateOffered_) {
        if (page)
            page->SetUpdating(false);
        noDeviceLink_.SetVisible(false);
        return;
    }
    postUpdate_ = true;
    OnDeviceDataChecked(true);
    noDeviceLink_.SetVisible(true);
    WriteLogLine("UpdateMacroKbDevice>pNoDeviceLinkLyout    true");
    if (ShowMessage(QStringLiteral("UpdateTiShi"), QStringLiteral("UpdateTiShiText"), true, true) != 1) {
        EndProgram();
        return;
    }
    updateOffered_ = true;
    StartFirmwareUpdate(page);
}

void CMainWnd::StartFirmwareUpdate(CVelmoraUSBDevice* page)
{
    updatePage_ = page;
    if (page) {
        page->SetUpdating(true);
        page->Channel().SetSuspended(true);
    }
    if (const std::optional<UpdateEnd> refused = firmwareUpdate_.Start(UpdateFolder())) {
        EndFirmwareUpdate(*refused);
        return;
    }
    // The window shows the progress; opened once this handler is over.
    QTimer::singleShot(0, this, [this] {
        if (firmwareUpdate_.IsRunning() && !IsClosed())
            OpenAuxWindow(RouteAction::OpenSettingsCentred);
    });
}

void CMainWnd::EndFirmwareUpdate(UpdateEnd end)
{
    postUpdate_ = false;
    if (CVelmoraUSBDevice* page = updatePage_) {
        page->SetUpdating(false);
        page->Channel().SetSuspended(false);
        deviceList_.Reconnect(page);
    }
    updatePage_.clear();
    // An update program that ended without a word leaves its item failed.
    auto* settings = qobject_cast<CSetWnd*>(settingsWnd_.data());
    if (end == UpdateEnd::EndedUnfinished && settings && !settings->IsClosed())
        settings->OnUpdateEvent(CUpdateItems::kRelayFailed, 0);
    RefreshNoDeviceLayout("UpdateEnd");
    if (const char* textId = UpdateEndTextId(end))
        ShowMessage(QStringLiteral("UpdateTiShi"), QString::fromLatin1(textId), true, false);
}

std::optional<RunningUpdate> CMainWnd::RunningFirmwareUpdate() const
{
    if (!firmwareUpdate_.IsRunning() || !updatePage_)
        return std::nullopt;
    return RunningUpdate{updatePage_, FirmwareVersionText(kMouseCurrentFirmware), firmwareUpdate_.Progress()};
}

QString CMainWnd::UpdateFolder() const
{
    return QString::fromStdString(ResourceFolder(kUpdateFolderName));
}
