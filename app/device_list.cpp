/*
 * Keeps the device list in step with the discovery. Arrival and Removal map a slot to its identity
 * slot, find or build the page for that identity, and open or close its control or notification
 * interface. A page is built once per identity from its family's setup: it is added to
 * CDevicePages, placed in the device stack and given an entry and a battery display, and later
 * arrivals reuse it. Selection state lives in the model; Select updates it and switches the
 * stacks, then ShowEntries repaints every entry and sets pages_.current. Bind must run before any
 * arrival, since CreatePage builds nothing while the containers are missing.
 */
#include "app/device_list.h"

#include "app/family_pages.h"
#include "devices/page/receiver_link.h"
#include "platform/trace.h"
#include "ui/dialog_builder.h"

#include <QHBoxLayout>

// A page whose kind matches none of the four families is still kept in `all`, so PageOf and the
// per-page loops find it. The mouse test comes before the keyboard test, so a page that passes
// both goes only to `mice`.
void CDevicePages::Add(CVelmoraUSBDevice* page)
{
    all.append(page);
    if (IsMousePage(page))
        mice.append(page);
    else if (IsKeyboardPage(page))
        keyboards.append(page);
    else if (page->GetDeviceKind() == kKindMousePad)
        mousePads.append(page);
    else if (page->GetDeviceKind() == kKindHeadset)
        headsets.append(page);
}

QList<CVelmoraUSBDevice*> CDevicePages::LitPages() const
{
    // The order is mice, then mouse pads, then keyboards. Add puts a page in at most one family
    // list, so no page appears twice.
    return mice + mousePads + keyboards;
}

QList<CVelmoraUSBDevice*> CDevicePages::MouseAndKeyboardPages() const
{
    return mice + keyboards;
}

CDeviceList::CDeviceList(IDialogBuilderCallback* builder, CSlotList& slotList, CDevicePages& pages)
    : builder_(builder), slotList_(slotList), pages_(pages)
{
}

void CDeviceList::Bind(QWidget* window)
{
    selectLayout_ = window->findChild<QWidget*>(QStringLiteral("device_select_layout"));
    deviceSwitch_ = window->findChild<QStackedWidget*>(QStringLiteral("device_switch"));
    powerSwitch_ = window->findChild<QStackedWidget*>(QStringLiteral("device_power_switch"));
}

CDeviceOptionUI* CDeviceList::Entry(int index) const
{
    // Any index outside the entries, including a negative one from the model, gives null, so
    // callers can pass model results straight in.
    return index >= 0 && index < entries_.size() ? entries_[index] : nullptr;
}

CDeviceOptionUI* CDeviceList::EntryOf(const CVelmoraUSBDevice* page) const
{
    for (CDeviceOptionUI* entry : entries_) {
        if (entry->Page() == page)
            return entry;
    }
    return nullptr;
}

CVelmoraUSBDevice* CDeviceList::CurrentPage() const
{
    const CDeviceOptionUI* entry = Entry(model_.Current());
    return entry ? entry->Page() : nullptr;
}

CVelmoraUSBDevice* CDeviceList::PageOf(int identitySlot) const
{
    // `identitySlot` must index SupportedDeviceTable, and nothing here checks its range. Pages are
    // matched by identity, so every slot that shares an identity resolves to the same page.
    const DeviceRecord& identity = SupportedDeviceTable[static_cast<size_t>(identitySlot)];
    for (CVelmoraUSBDevice* page : pages_.all) {
        if (SameDevice(page->Identity(), identity))
            return page;
    }
    return nullptr;
}

void CDeviceList::Arrival(int slot)
{
    // Mapping to the identity slot lets a device's cable and receiver interfaces reach one page. A
    // negative result means the slot is not supported, and the arrival is ignored.
    const int identitySlot = IdentitySlot(slot);
    if (identitySlot < 0)
        return;
    const DeviceRecord& identity = SupportedDeviceTable[static_cast<size_t>(identitySlot)];
    const int family = FindFamily(identity.vendorId, identity.productId, identity.kind, identity.role);
    if (family < 0)
        return;
    // An existing page is reused. A new one is built only the first time an identity arrives.
    CVelmoraUSBDevice* page = PageOf(identitySlot);
    if (!page)
        page = CreatePage(DeviceFamilyTable[static_cast<size_t>(family)], identity);
    if (!page)
        return;
    // The record of the interface that arrived, copied from the slot list: it has the path to
    // open, while `identity` only names the device.
    const DeviceRecord arrived = slotList_.Slot(slot);
    // Interfaces other than the control one only open a notification interface on the page. They
    // never touch the channel or the selection.
    if (arrived.role != kRoleControl) {
        if (!page->OpenNotificationInterface(arrived.path, arrived.kind))
            Trace("notification interface could not be opened");
        return;
    }
    // When the device's other interface is also connected, SwitchConnection chooses between cable
    // and receiver. Otherwise the control interface is opened, unless the channel already is open.
    if (arrived.hasPartner && slotList_.IsPartnerConnected(slot))
        SwitchConnection(page, identitySlot);
    else if (!page->Channel().IsOpen())
        ConnectControl(page, arrived);
    CDeviceOptionUI* entry = EntryOf(page);
    // An interface that could not be opened leaves the entry as it was: no
    // entry is shown selected with a page that never loads.
    if (!entry || !page->Channel().IsOpen())
        return;
    // A receiver arrival is not shown here: the connection check shows it once the link answers.
    // Any other entry is selected when FirstVisible for it finds no visible entry, or when it was
    // already selected; otherwise it is only made visible.
    if (arrived.kind != kKindMouseReceiver) {
        const bool select = model_.FirstVisible(entry->Index()) < 0 || model_.Entry(entry->Index()).selected;
        Select(entry->Index(), true, select);
    }
    // The check confirms the link and loads the page after kConnectionCheckMs, which is 500 ms.
    entry->CheckConnectionIn(kConnectionCheckMs);
}

void CDeviceList::Removal(int slot)
{
    const int identitySlot = IdentitySlot(slot);
    if (identitySlot < 0)
        return;
    CVelmoraUSBDevice* page = PageOf(identitySlot);
    if (!page)
        return;
    const DeviceRecord& left = SupportedDeviceTable[static_cast<size_t>(slot)];
    // Losing a non-control interface only closes its notification interface. The page and its
    // entry stay as they are.
    if (left.role != kRoleControl) {
        page->CloseNotificationInterface(left.kind);
        return;
    }
    // When the other interface is still connected, the page moves over to it and the entry stays
    // shown.
    if (left.hasPartner && slotList_.IsPartnerConnected(slot)) {
        SwitchConnection(page, identitySlot);
        return;
    }
    if (left.kind == kKindMouseCable || left.kind == kKindMouseReceiver)
        Trace("鼠标设备丢失");
    // The channel is closed before the entry is hidden. HideAndReselect then moves the selection
    // to another visible entry if this one was selected.
    Disconnect(page);
    if (CDeviceOptionUI* entry = EntryOf(page))
        HideAndReselect(entry->Index());
}

void CDeviceList::ConnectControl(CVelmoraUSBDevice* page, const DeviceRecord& slot)
{
    CCommandChannel& channel = page->Channel();
    // Receiver-side kinds (mouse receiver and the second keyboard interface) use the channel's
    // receiver interface, and all others use the cable one. The mode and the page's receiver flag
    // follow the same choice.
    const bool receiver = slot.kind == kKindMouseReceiver || slot.kind == kKindKeyboardSecond;
    CHidDevice& device = receiver ? channel.ReceiverInterface() : channel.CableInterface();
    // On failure the channel stays closed. Arrival, SwitchConnection and Reconnect check for that
    // before they touch the entry.
    if (!device.Open(slot.path.c_str(), true, true, true, false)) {
        Trace("control interface could not be opened");
        return;
    }
    channel.SetConnectionMode(receiver ? kReceiverMode : kCableMode);
    page->SetReceiver(receiver ? 1 : 0);
    channel.SetOpen(true);
}

void CDeviceList::Disconnect(CVelmoraUSBDevice* page)
{
    CCommandChannel& channel = page->Channel();
    // The channel is marked closed first. Stopping the entry's timers keeps a pending check from
    // running on interfaces that are now closed.
    channel.SetOpen(false);
    channel.CableInterface().Close();
    channel.ReceiverInterface().Close();
    if (CDeviceOptionUI* entry = EntryOf(page))
        entry->StopTimers();
}

// The page follows the cable whenever its cable is connected, and the
// receiver otherwise: plugging the receiver while the cable is in leaves the
// page on the cable, where the device answers.
void CDeviceList::SwitchConnection(CVelmoraUSBDevice* page, int identitySlot)
{
    // The slot at the identity slot is the cable. An empty cable path means the cable is out, so
    // the receiver is used.
    const DeviceRecord cable = slotList_.Slot(identitySlot);
    const DeviceRecord receiver = slotList_.Slot(SupportedDeviceTable[static_cast<size_t>(identitySlot)].partnerIndex);
    const bool toReceiver = cable.path.empty();
    // Nothing changes when the channel is already open on the chosen side. For example, with the
    // cable open, plugging in the receiver gives toReceiver false and IsReceiver 0, so this
    // returns.
    if (page->Channel().IsOpen() && (page->IsReceiver() != 0) == toReceiver)
        return;
    Disconnect(page);
    ConnectControl(page, toReceiver ? receiver : cable);
    CDeviceOptionUI* entry = EntryOf(page);
    if (!entry || !page->Channel().IsOpen())
        return;
    // Wireless devices on the receiver wait for their radio link before the check runs.
    if (toReceiver && page->HasWirelessFeatures()) {
        AwaitLinkThenCheck(page, entry);
        return;
    }
    // The connection check reads the device again on its new road.
    entry->CheckConnectionIn(kConnectionCheckMs);
    // Back on the cable, the entry is reported linked, so an entry hidden during a radio loss is
    // shown again.
    if (!toReceiver)
        EntryStateChanged(entry->Index(), 1);
}

// A mouse whose cable was pulled needs a moment to bring its radio up: its
// link is awaited on the page's worker before the connection check, which
// would otherwise hide the entry for its whole retry period.
void CDeviceList::AwaitLinkThenCheck(CVelmoraUSBDevice* page, CDeviceOptionUI* entry)
{
    // Only the entry is guarded by QPointer, because it can be destroyed before the worker
    // answers. The page is captured raw.
    QPointer<CDeviceOptionUI> checked(entry);
    page->RunOnDevice(
        [page] {
            const auto pause = [page](std::chrono::milliseconds wait) { return page->PauseOnWorker(wait); };
            // The result is ignored: the check runs at once whether or not the link came up.
            return AwaitReceiverLink(page->Channel(), pause) ? 1 : 0;
        },
        [checked](int) {
            if (checked)
                checked->CheckConnectionIn(0);
        });
}

CVelmoraUSBDevice* CDeviceList::BuildPage(const FamilyPageSetup& setup)
{
    // The builder may return null or a plain widget. In both cases a base page is made, and a null
    // root leaves that page empty.
    QWidget* root = CDialogBuilder::Create(QString::fromLatin1(setup.pageLayout), builder_, nullptr);
    if (auto* page = qobject_cast<CVelmoraUSBDevice*>(root))
        return page;
    // A family without a page of its own yet: the base page around its layout.
    auto* page = new CVelmoraUSBDevice;
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    if (root)
        box->addWidget(root);
    return page;
}

CVelmoraUSBDevice* CDeviceList::CreatePage(const DeviceFamilyRecord& family, const DeviceRecord& identity)
{
    // Every container from Bind is required. Without them no page is built, and Arrival stops.
    if (!deviceSwitch_ || !powerSwitch_ || !selectLayout_ || !selectLayout_->layout())
        return nullptr;
    const FamilyPageSetup* setup = FamilyPageSetupOf(family.kind);
    if (!setup)
        return nullptr;
    CVelmoraUSBDevice* page = BuildPage(*setup);
    page->SetDeviceKind(identity.kind);
    page->SetInterfaceRole(identity.role);
    page->SetIdentity(identity);
    page->SetDataIndex(family.dataIndex);
    page->SetLightCount(setup->lightCount);
    page->SetKeyCount(setup->keyCount);
    page->SetPowerDisplay(setup->powerDisplay);
    page->SetInitialValue(setup->initialValue);
    page->SetFamilyName(QString::fromLatin1(family.familyName));
    page->SetLightPanelName(QString::fromLatin1(setup->lightPanelName));
    page->SetLayoutPath(QString::fromLatin1(setup->pageLayout));
    page->BindKeyAndLightControls();
    // The page is registered before the stack and the entry, so it is listed in `pages_` when the
    // entry is made. PageCreated is emitted only after the entry exists.
    pages_.Add(page);
    deviceSwitch_->addWidget(page);
    AddEntry(page, *setup);
    emit PageCreated(page);
    return page;
}

void CDeviceList::AddEntry(CVelmoraUSBDevice* page, const FamilyPageSetup& setup)
{
    auto* power = new CMpDevicePowerUI;
    power->SetDeviceKind(page->GetDeviceKind());
    // Every page gets a battery widget in the power stack. Only families with powerDisplay keep
    // its tab; -1 makes Select hide the power stack.
    const int powerTab = powerSwitch_->addWidget(power);
    const int powerIndex = setup.powerDisplay ? powerTab : -1;
    // The entry's index comes from model_.Add(), while Entry(index) looks entries up by their
    // position in entries_. That is why the two are appended together.
    auto* entry = new CDeviceOptionUI(model_.Add(), QString::fromLatin1(setup.entryLayout), page, power, powerIndex);
    selectLayout_->layout()->addWidget(entry);
    entries_.append(entry);
    connect(entry, &CDeviceOptionUI::LinkStateChanged, this, [this](int index, int linked) {
        EntryStateChanged(index, linked);
        emit EntryLinkChanged(index, linked);
    });
    connect(entry, &CDeviceOptionUI::Clicked, this, [this](int index) {
        // Clicks on a hidden entry are ignored.
        if (model_.Entry(index).visible)
            Select(index, true, true);
    });
    connect(entry, &CDeviceOptionUI::SynchroToggled, this, [this](int index, bool on) {
        // Toggling synchro changes only the model and the icons; the selection stays the same.
        model_.SetSynchro(index, on);
        ShowEntries();
    });
}

void CDeviceList::Select(int index, bool visible, bool select)
{
    CDeviceOptionUI* entry = Entry(index);
    if (!entry)
        return;
    // The model is updated first, because VisibleCount and ShowEntries read it.
    model_.Select(index, visible, select);
    if (select) {
        deviceSwitch_->setCurrentWidget(entry->Page());
        powerSwitch_->setVisible(entry->PowerIndex() >= 0);
        if (entry->PowerIndex() >= 0)
            powerSwitch_->setCurrentIndex(entry->PowerIndex());
        // A receiver page with an open channel gets its battery read 50 ms after it is selected.
        if (entry->Page()->IsReceiver() && entry->Page()->Channel().IsOpen())
            entry->ReadBatteryIn(50);
    }
    // With no visible entry, both stacks fall back to their first page.
    if (model_.VisibleCount() == 0) {
        powerSwitch_->setCurrentIndex(0);
        deviceSwitch_->setCurrentIndex(0);
    }
    // With one visible device or none, every page turns off lighting sync.
    const bool several = model_.VisibleCount() > 1;
    for (CVelmoraUSBDevice* page : pages_.all) {
        page->SetMultipleDevices(several);
        if (!several)
            page->SetLightingSync(0);
    }
    ShowEntries();
}

void CDeviceList::ShowEntries()
{
    for (CDeviceOptionUI* entry : entries_) {
        const DeviceEntryState state = model_.Entry(entry->Index());
        entry->Show(state.visible, state.selected, state.synchro);
    }
    // The current page is recomputed on each repaint, so it always follows the model's selection.
    pages_.current = CurrentPage();
    emit SelectionChanged();
}

void CDeviceList::HideAndReselect(int index)
{
    if (!Entry(index))
        return;
    const DeviceEntryState state = model_.Entry(index);
    if (state.visible && state.selected)
        emit CurrentDeviceLost();
    // The next entry is found before this one is hidden, and only if the hidden entry was the
    // selected, visible one.
    const int next = state.visible && state.selected ? model_.FirstVisible(index) : -1;
    Select(index, false, false);
    if (next >= 0)
        Select(next, true, true);
}

void CDeviceList::EntryStateChanged(int index, int linked)
{
    CDeviceOptionUI* entry = Entry(index);
    if (!entry)
        return;
    // Linked 0 hides the entry and reselects if needed.
    if (linked == 0) {
        HideAndReselect(index);
        Trace("2.4gcesvdfherhue 1");
        return;
    }
    if (!model_.Entry(index).visible)
        Select(index, true, model_.VisibleCount() == 0);
}

void CDeviceList::Previous()
{
    // A negative index from the model means there is nowhere to move.
    const int previous = model_.Previous();
    if (previous >= 0)
        Select(previous, true, true);
}

void CDeviceList::Next()
{
    const int next = model_.Next();
    if (next >= 0)
        Select(next, true, true);
}

void CDeviceList::Reconnect(CVelmoraUSBDevice* page)
{
    for (int slot = 0; slot < static_cast<int>(SupportedDeviceTable.size()); ++slot) {
        // Only identity slots (those that map to themselves) that belong to this page count. The
        // loop acts on the first match and stops.
        if (IdentitySlot(slot) != slot || PageOf(slot) != page)
            continue;
        Disconnect(page);
        if (SupportedDeviceTable[static_cast<size_t>(slot)].hasPartner) {
            // Disconnect has just closed the channel, so SwitchConnection cannot take its early
            // return and always reconnects.
            SwitchConnection(page, slot);  // the cable when it is in, else the receiver
            return;
        }
        ConnectControl(page, slotList_.Slot(slot));
        CDeviceOptionUI* entry = EntryOf(page);
        if (entry && page->Channel().IsOpen())
            entry->CheckConnectionIn(0);
        return;
    }
}

void CDeviceList::PauseForSleep()
{
    for (CDeviceOptionUI* entry : entries_) {
        // Timers are stopped before the page pauses, so no expiry starts an exchange during sleep.
        entry->StopTimers();
        if (entry->Page())
            entry->Page()->PauseForSleep();
    }
}

void CDeviceList::ReadAgainAfterSleep()
{
    for (CDeviceOptionUI* entry : entries_) {
        CVelmoraUSBDevice* page = entry->Page();
        // Closed channels and pages under update are skipped.
        if (!page || !page->Channel().IsOpen() || page->IsUpdating())
            continue;
        // Receiver pages with wireless features wait for their link first; all other pages are
        // checked at once.
        if (page->IsReceiver() && page->HasWirelessFeatures())
            AwaitLinkThenCheck(page, entry);
        else
            entry->CheckConnectionIn(0);
    }
}
