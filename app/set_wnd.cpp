/*
 * Builds and drives the settings window, which offers a language choice and a list of updatable
 * items: one row for the program and one for each device family with a page present.
 * UpdateRecordsOf turns the device pages and any running update into records. ShowSettingsWindow
 * hands those records to a new CSetWnd before Create, and InitWindow then fills the language combo
 * and builds one row widget per record. Each row widget carries its record index as a property, so
 * a checkbox notification finds its record by walking up its parents. Update-program events reach
 * items_ through OnUpdateEvent, after which every row and the status are redrawn; a close is
 * refused while items_ cannot close.
 */
#include "app/set_wnd.h"

#include "app/device_list.h"
#include "features/language_catalogue.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "platform/settings_file.h"
#include "platform/trace.h"
#include "ui/dialog_builder.h"
#include "ui/notify.h"
#include "ui/widget_text.h"

#include <QDate>
#include <QLayout>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Each list row is built from this layout by CDialogBuilder, once per record.
constexpr const char* kItemLayout = "XML\\CustomControlXML\\device_Update_list_item.xml";
// Set on every row widget to its index into items_.Records(); ItemIndexOf reads it back from a
// notification's sender.
constexpr const char* kItemIndexProperty = "updateItemIndex";
// Read from the user data folder to show when updates were last checked.
constexpr const char* kLastCheckFile = "updatetime.config";
// Pages of the "get_update_tab_layout" stack: "update_fw_and_ap" switches to the confirmation
// page, and QueueUpdates switches back to the list.
constexpr int kListTab = 0;
constexpr int kConfirmTab = 1;

// Starts every row as UpToDate with the identity's ids taken as Latin-1; offeredVersion is left
// unset here, so ShowItem hides the new version and its arrow unless a caller fills it.
UpdateRecord UpToDateRecord(const UpdateIdentity& identity, const QString& version)
{
    UpdateRecord record;
    record.state = UpdateState::UpToDate;
    record.name = QString::fromLatin1(identity.nameId);
    record.currentVersion = version;
    record.tooltip = QString::fromLatin1(identity.modelCode);
    return record;
}

// The family's page with its device present, or the one being updated
// (which may be away for a moment while its firmware is written).
CVelmoraUSBDevice* PresentPage(const CDevicePages& pages, uint16_t familyKind,
                               const std::optional<RunningUpdate>& running)
{
    // The running update's page wins even if its channel is closed, so its row stays listed while
    // the firmware is written.
    if (running && running->page && running->page->Identity().kind == familyKind)
        return running->page;
    // Otherwise the first page of the family with an open channel; with none, nullptr, and the
    // family gets no row.
    const auto present = std::find_if(pages.all.begin(), pages.all.end(), [familyKind](CVelmoraUSBDevice* page) {
        return page->Identity().kind == familyKind && page->Channel().IsOpen();
    });
    return present == pages.all.end() ? nullptr : *present;
}

// Default date for ReadLastCheckDate, formatted by DateText from the current local date.
QString Today()
{
    const QDate today = QDate::currentDate();
    return DateText(today.year(), today.month(), today.day());
}

}  // namespace

QString InstalledVersionText()
{
    // Falls back to kProgramVersion when ReadInstalledVersion yields nothing.
    return QString::fromStdString(ReadInstalledVersion().value_or(kProgramVersion));
}

std::vector<UpdateRecord> UpdateRecordsOf(const CDevicePages& pages, const QString& installedVersion,
                                          const std::optional<RunningUpdate>& running)
{
    std::vector<UpdateRecord> records;
    for (const UpdateIdentity& identity : UpdateIdentityTable) {
        if (identity.familyKind == kProgramItem) {
            records.push_back(UpToDateRecord(identity, QLatin1Char('V') + installedVersion));
            continue;
        }
        CVelmoraUSBDevice* page = PresentPage(pages, identity.familyKind, running);
        if (!page)
            continue;
        // A page that reports no firmware version is shown as version 0.
        UpdateRecord record = UpToDateRecord(identity, FirmwareVersionText(page->FirmwareVersion().value_or(0)));
        // Only the row of the running update's own page turns Updating and carries its offered
        // version and progress.
        if (running && running->page == page) {
            record.state = UpdateState::Updating;
            record.offeredVersion = running->offeredVersion;
            record.progress = running->progress;
        }
        records.push_back(record);
    }
    return records;
}

void CSetWnd::InitWindow()
{
    // The records must already be set, as ShowSettingsWindow does before Create, or FillUpdateList
    // builds no rows.
    CDialogWnd::InitWindow();
    resize(kWidth, kHeight);
    FillLanguages();
    FindControl("last_check_date").SetText(
        ReadLastCheckDate(UserDataFolder() + kLastCheckFile, Today()));
    ShowStatus(UpdateWindowStatus::GettingInfo);
    FillUpdateList();
    // No update information comes from anywhere but the update program.
    const bool updating = items_.Current() >= 0;
    ShowStatus(updating ? UpdateWindowStatus::Updating : UpdateWindowStatus::NoUpdateInfo);
    ShowUpdatingHint(updating);
    ShowUpdateButton();
}

void CSetWnd::ShowUpdatingHint(bool show)
{
    FindControl("update_tishi_layout").SetVisible(show);
}

void CSetWnd::FillLanguages()
{
    CControlUI combo = FindControl("Language_combox_info");
    CLanguageCatalogue catalogue;
    // The catalogue is reloaded on every fill, and the combo is cleared first, so calling this
    // again does not duplicate entries.
    catalogue.Load(DefaultDataFolder() + kLanguageCatalogueName);
    combo.RemoveAllItems();
    for (int i = 0; i < catalogue.Count(); ++i)
        combo.AddItem(catalogue.At(i)->caption);
    combo.SelectItem(languageIndex_, false);
}

void CSetWnd::FillUpdateList()
{
    QWidget* list = FindControl("device_update_list_info").Widget();
    // Without the list or its layout, no rows are built; itemWidgets_ stays empty and ShowItem
    // ignores every index.
    if (!list || !list->layout())
        return;
    for (int i = 0; i < static_cast<int>(items_.Records().size()); ++i) {
        QWidget* item = CDialogBuilder::Create(QString::fromLatin1(kItemLayout), nullptr, list);
        // A missing layout stops the loop, and the rows built so far stay.
        if (!item) {
            Trace("update list item layout missing");
            return;
        }
        // The index is set before AttachNotifications, so any notification from the row can
        // already be traced to its record.
        item->setProperty(kItemIndexProperty, i);
        auto* box = static_cast<QBoxLayout*>(list->layout());
        box->insertWidget(box->count() - 1, item);  // before the closing stretch
        AttachNotifications(item);
        itemWidgets_.append(item);
        ShowItem(i);
    }
}

void CSetWnd::ShowItem(int index)
{
    // itemWidgets_ holds QPointers, so a row widget that has been destroyed reads as null and is
    // skipped.
    if (index < 0 || index >= itemWidgets_.size() || !itemWidgets_[index])
        return;
    const UpdateRecord& record = items_.Records()[static_cast<size_t>(index)];
    QWidget* item = itemWidgets_[index];
    auto child = [item](const char* name) { return CControlUI(item->findChild<QWidget*>(QLatin1String(name))); };
    CControlUI check = child("check_name_select");
    SetWidgetTextId(check.Widget(), record.name);
    check.SetSelected(record.checked, false);
    check.SetEnabled(record.checkEnabled);
    check.Widget()->setToolTip(record.tooltip);
    child("OldRev").SetText(record.currentVersion);
    child("updateRev").SetText(record.offeredVersion);
    child("updateRev").SetVisible(!record.offeredVersion.isEmpty());
    child("update_arrow").SetVisible(!record.offeredVersion.isEmpty());
    QWidget* stateText = child("update_status_text").Widget();
    SetWidgetTextId(stateText, QString::fromLatin1(UpdateStateTextId(record.state)));
    // Progress shows only while Downloading or Updating: a progress of 42 shows "42%". The ok mark
    // shows for UpToDate or Downloaded.
    const bool inProgress = record.state == UpdateState::Downloading || record.state == UpdateState::Updating;
    child("update_progress_value").SetText(QStringLiteral("%1%").arg(record.progress));
    child("update_progress_value").SetVisible(inProgress);
    child("update_status_ok").SetVisible(record.state == UpdateState::UpToDate ||
                                         record.state == UpdateState::Downloaded);
}

void CSetWnd::ShowStatus(UpdateWindowStatus status)
{
    // Kept so OnUpdateEvent can tell whether the window still shows Updating.
    status_ = status;
    QWidget* statusText = FindControl("Update_Status_text").Widget();
    SetWidgetTextId(statusText, QString::fromLatin1(UpdateWindowStatusTextId(status)));
    FindControl("update_status_ring").SetVisible(status == UpdateWindowStatus::GettingInfo);
    FindControl("update_status_image").SetVisible(status != UpdateWindowStatus::GettingInfo);
    // Emitted on every switch to UpToDate, not just the first.
    if (status == UpdateWindowStatus::UpToDate)
        emit UpdatesSeen();
}

void CSetWnd::ShowUpdateButton()
{
    CControlUI button = FindControl("update_fw_and_ap");
    // Shown and enabled together, and only while at least one item is checked.
    button.SetEnabled(items_.AnyChecked());
    button.SetVisible(items_.AnyChecked());
}

int CSetWnd::ItemIndexOf(QObject* sender) const
{
    // The checkbox sits inside the row, so the walk goes up through its parents; with no tagged
    // ancestor the result is -1.
    for (QObject* object = sender; object; object = object->parent()) {
        const QVariant index = object->property(kItemIndexProperty);
        if (index.isValid())
            return index.toInt();
    }
    return -1;
}

void CSetWnd::ShowItems()
{
    for (int i = 0; i < itemWidgets_.size(); ++i)
        ShowItem(i);
}

void CSetWnd::QueueUpdates()
{
    // The checked items are queued, and every row is redrawn to show their new states.
    items_.QueueChecked();
    ShowItems();
    FindControl("update_fw_and_ap").SetEnabled(false);
    if (auto* tabs = qobject_cast<QStackedWidget*>(FindControl("get_update_tab_layout").Widget()))
        tabs->setCurrentIndex(kListTab);
}

void CSetWnd::Notify(TNotifyUI& msg)
{
    const QString sender = msg.SenderName();
    if (msg.sType == "itemselect" && sender == "Language_combox_info") {
        // wParam carries the chosen index; keeping it makes a later FillLanguages select the same
        // entry.
        languageIndex_ = static_cast<int>(msg.wParam);
        emit LanguageChosen(languageIndex_);
    } else if (msg.sType == "selectchanged" && sender == "check_name_select") {
        // A nonzero wParam means the box is now checked.
        items_.SetChecked(ItemIndexOf(msg.pSender), msg.wParam != 0);
        ShowUpdateButton();
    } else if (msg.sType == "click" && sender == "laterbtn") {
        Close(kClosedCode);
    } else if (msg.sType == "click" && sender == "update_fw_and_ap") {
        if (auto* tabs = qobject_cast<QStackedWidget*>(FindControl("get_update_tab_layout").Widget()))
            tabs->setCurrentIndex(kConfirmTab);
    } else if (msg.sType == "click" && sender == "update_OK_btn") {
        QueueUpdates();
    } else if (msg.sType == "click" && sender == "set_in_update_wnd_btn") {
        ShowUpdatingHint(false);
        // Resized with DPI scaling, unlike the unscaled resize in InitWindow.
        resize(ScaleValue(kWidth), ScaleValue(kHeight));
    } else {
        CDialogWnd::Notify(msg);
    }
}

LRESULT CSetWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Only WM_CLOSE is refused, and it is marked handled; every other message goes to the base
    // class.
    if (uMsg == WM_CLOSE && !items_.CanClose()) {
        bHandled = true;  // an item is on its way
        return 0;
    }
    return CDialogWnd::HandleMessage(uMsg, wParam, lParam, bHandled);
}

void CSetWnd::OnUpdateEvent(int event, int value)
{
    // Relay updates the records and may return a new window status; the rows are redrawn whether
    // or not it does.
    const std::optional<UpdateWindowStatus> status = items_.Relay(event, value);
    ShowItems();
    if (status)
        ShowStatus(*status);
    if (!items_.CanClose())
        return;
    // Nothing on its way any more: a failed item can be tried again.
    ShowUpdatingHint(false);
    // Once nothing is on its way, an Updating status that Relay left in place becomes HaveUpdate.
    if (status_ == UpdateWindowStatus::Updating)
        ShowStatus(UpdateWindowStatus::HaveUpdate);
}

void CSetWnd::OnFinalMessage()
{
    // The window deletes itself once the toolkit's final message arrives, which turns the caller's
    // QPointer handle null.
    deleteLater();
}

void ShowSettingsWindow(WindowImplBase* owner, int dpi, int languageIndex, std::vector<UpdateRecord> records,
                        bool centred, QPointer<WindowImplBase>& handle,
                        const std::function<void(CSetWnd& window)>& connectOwner)
{
    // While an open window is named by handle, another call returns at once.
    if (handle && !handle->IsClosed())
        return;
    auto* window = new CSetWnd;
    handle = window;
    // Signals are connected before Create, so any signal sent while the window initialises reaches
    // the owner.
    connectOwner(*window);
    window->SetLanguageIndex(languageIndex);
    window->SetRecords(std::move(records));
    if (!window->Create(owner, QStringLiteral("SetWnd")))
        Trace("settings window layout missing");
    window->SetDPI(dpi);
    if (centred || !owner) {
        window->CenterWindow();
    } else {
        const QRect frame = owner->frameGeometry();
        // Places the window's right edge 30 scaled pixels inside the owner's right edge, 60 below
        // its top: with an owner right edge of 1000, a width of 630 and a scale of 1, x is 340.
        window->move(frame.right() - window->width() - window->ScaleValue(30), frame.top() + window->ScaleValue(60));
    }
    window->ShowModal();
}
