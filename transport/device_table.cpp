/*
 * Holds the constant table of supported interfaces, the family table and the lookups over them,
 * plus a slot list that mirrors the interface table with one slot per row. A discovery pass tests
 * a found interface with SlotMatchesFree. ClaimSlot then copies kind and role from the first
 * matching row and marks the first free matching slot connected with the interface's path.
 * ConnectedSlots and the Release overloads later free that slot. All slot state lives in one
 * vector guarded by one mutex, and slot methods hand back copies, never references into that
 * vector.
 */
#include "transport/device_table.h"

namespace {

// Control rows carry the vendor page and usage, and notification rows carry the consumer pair.
// These two values are among the six identifiers ClaimSlot matches; the headset's control row uses
// the consumer pair.
constexpr uint16_t kVendorPage = 0xFF1C;
constexpr uint16_t kVendorUsage = 0x0092;
constexpr uint16_t kConsumerPage = 0x000C;
constexpr uint16_t kConsumerUsage = 0x0001;

// Fills every DeviceRecord field except connected and path, which stay 0 and empty, so each slot
// copied from a row starts free.
DeviceRecord Row(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber, uint16_t collectionNumber,
                 uint16_t kind, uint16_t role, uint16_t usagePage, uint16_t usage, uint16_t hasPartner,
                 uint16_t partnerIndex)
{
    DeviceRecord row;
    row.vendorId = vendorId;
    row.productId = productId;
    row.interfaceNumber = interfaceNumber;
    row.collectionNumber = collectionNumber;
    row.kind = kind;
    row.role = role;
    row.usagePage = usagePage;
    row.usage = usage;
    row.hasPartner = hasPartner;
    row.partnerIndex = partnerIndex;
    return row;
}

// Compares ids only; usage page, usage, kind, role, partner and connection state play no part.
bool SameFourIdentifiers(const DeviceRecord& a, const DeviceRecord& b)
{
    return a.vendorId == b.vendorId && a.productId == b.productId && a.collectionNumber == b.collectionNumber &&
           a.interfaceNumber == b.interfaceNumber;
}

bool SameSixIdentifiers(const DeviceRecord& a, const DeviceRecord& b)
{
    return SameFourIdentifiers(a, b) && a.usagePage == b.usagePage && a.usage == b.usage;
}

// Works on both tables, since each row type has vendorId, productId, kind and role. The scan
// returns the first match, so an earlier row wins over a later duplicate.
template <typename Table>
int FindRow(const Table& table, uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role)
{
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        if (row.vendorId == vendorId && row.productId == productId && row.kind == kind && row.role == role)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// partnerIndex names a row of this table: rows 0 and 2, 1 and 3, 4 and 6, and 5 and 7 point at
// each other. Rows 0 and 2, and likewise rows 1 and 3, carry the same six identifiers. So the
// first keyboard interface claimed takes the lower slot, and a second one takes the higher slot.
const std::array<DeviceRecord, kSupportedDeviceCount> SupportedDeviceTable = {
    Row(kMakerVendor, kKeyboardProduct, 1, 4, kKindKeyboard, kRoleControl, kVendorPage, kVendorUsage, 1, 2),
    Row(kMakerVendor, kKeyboardProduct, 0, 3, kKindKeyboard, kRoleNotification, kConsumerPage, kConsumerUsage, 1, 3),
    Row(kMakerVendor, kKeyboardProduct, 1, 4, kKindKeyboardSecond, kRoleControl, kVendorPage, kVendorUsage, 1, 0),
    Row(kMakerVendor, kKeyboardProduct, 0, 3, kKindKeyboardSecond, kRoleNotification, kConsumerPage, kConsumerUsage, 1,
        1),
    Row(kMakerVendor, kMouseCableProduct, 1, 2, kKindMouseCable, kRoleControl, kVendorPage, kVendorUsage, 1, 6),
    Row(kMakerVendor, kMouseCableProduct, 0, 3, kKindMouseCable, kRoleNotification, kConsumerPage, kConsumerUsage, 1,
        7),
    Row(kMakerVendor, kMouseReceiverProduct, 1, 4, kKindMouseReceiver, kRoleControl, kVendorPage, kVendorUsage, 1, 4),
    Row(kMakerVendor, kMouseReceiverProduct, 1, 3, kKindMouseReceiver, kRoleNotification, kConsumerPage,
        kConsumerUsage, 1, 5),
    Row(kMakerVendor, kMousePadProduct, 1, 4, kKindMousePad, kRoleControl, kVendorPage, kVendorUsage, 0, 0),
    Row(kMakerVendor, kMousePadProduct, 0, 3, kKindMousePad, kRoleNotification, kConsumerPage, kConsumerUsage, 0, 0),
    Row(kHeadsetVendor, kHeadsetProduct, 3, 0, kKindHeadset, kRoleControl, kConsumerPage, kConsumerUsage, 0, 0),
};

// Each family names the kind and role of one control row. No family uses kKindMouseReceiver or
// kKindKeyboardSecond, so FindFamily returns -1 for those. dataIndex is not the row order: "mouse"
// is row 0 but data index 1.
const std::array<DeviceFamilyRecord, kDeviceFamilyCount> DeviceFamilyTable = {{
    {"mouse", 1, kMakerVendor, kMouseCableProduct, kKindMouseCable, kRoleControl},
    {"keyboard", 0, kMakerVendor, kKeyboardProduct, kKindKeyboard, kRoleControl},
    {"MousePad", 2, kMakerVendor, kMousePadProduct, kKindMousePad, kRoleControl},
    {"HD", 3, kHeadsetVendor, kHeadsetProduct, kKindHeadset, kRoleControl},
}};

// Both keyboard kinds share one name, so the name alone cannot tell the two keyboard slots apart.
const char* DeviceKindName(uint16_t kind)
{
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardSecond:
        return "keyboard";
    case kKindMouseCable:
        return "mouse on its cable";
    case kKindMouseReceiver:
        return "mouse through its receiver";
    case kKindMousePad:
        return "mouse pad";
    case kKindHeadset:
        return "headset";
    default:
        return "unknown";
    }
}

int FindFamily(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role)
{
    return FindRow(DeviceFamilyTable, vendorId, productId, kind, role);
}

int FindSupported(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role)
{
    return FindRow(SupportedDeviceTable, vendorId, productId, kind, role);
}

// Kind and role are compared as well, on top of the six identifiers.
bool SameDevice(const DeviceRecord& a, const DeviceRecord& b)
{
    return SameSixIdentifiers(a, b) && a.kind == b.kind && a.role == b.role;
}

CSlotList::CSlotList() : slots_(SupportedDeviceTable.begin(), SupportedDeviceTable.end()) {}

size_t CSlotList::Count() const
{
    return slots_.size();
}

bool CSlotList::ValidIndex(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < slots_.size();
}

// A slot is free only when connected is 0 and path is empty; both Release overloads clear both
// fields together.
bool CSlotList::IsFree(const DeviceRecord& slot)
{
    return slot.connected == 0 && slot.path.empty();
}

// The copy is taken under the lock, so the caller keeps nothing that another thread's claim or
// release could change.
DeviceRecord CSlotList::Slot(int index) const
{
    std::lock_guard lock(mutex_);
    return ValidIndex(index) ? slots_[static_cast<size_t>(index)] : DeviceRecord{};
}

bool CSlotList::SlotMatchesFree(const DeviceRecord& probe) const
{
    // Slots are copies of the rows and keep their identifiers, so a matching
    // free slot implies a matching row.
    std::lock_guard lock(mutex_);
    for (const DeviceRecord& slot : slots_) {
        if (IsFree(slot) && SameFourIdentifiers(slot, probe))
            return true;
    }
    return false;
}

// Also counts slots whose device is absent, such as the headset's; any single free slot makes this
// false.
bool CSlotList::AllSlotsHeld() const
{
    std::lock_guard lock(mutex_);
    for (const DeviceRecord& slot : slots_) {
        if (IsFree(slot))
            return false;
    }
    return true;
}

bool CSlotList::ClaimSlot(DeviceRecord& probe, int* slotIndex)
{
    // The row search takes no lock because the table is constant. Kind and role are written into
    // the probe even when no free slot turns up and the call returns false.
    const DeviceRecord* row = nullptr;
    for (const DeviceRecord& candidate : SupportedDeviceTable) {
        if (SameSixIdentifiers(candidate, probe)) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr)
        return false;
    probe.kind = row->kind;
    probe.role = row->role;

    std::lock_guard lock(mutex_);
    // Takes the first free slot with the six identifiers. Once every slot with those identifiers
    // is held, the claim fails.
    for (size_t i = 0; i < slots_.size(); ++i) {
        DeviceRecord& slot = slots_[i];
        if (IsFree(slot) && SameSixIdentifiers(slot, probe)) {
            slot.connected = 1;
            slot.path = probe.path;
            if (slotIndex != nullptr)
                *slotIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Reports true only when the partner slot is held and its partnerIndex points back at this slot.
// For example, slot 4 counts as connected to its partner only while slot 6 is held and slot 6's
// partnerIndex is 4.
bool CSlotList::IsPartnerConnected(int slot) const
{
    std::lock_guard lock(mutex_);
    if (!ValidIndex(slot))
        return false;
    const DeviceRecord& own = slots_[static_cast<size_t>(slot)];
    if (own.hasPartner == 0 || !ValidIndex(own.partnerIndex))
        return false;
    const DeviceRecord& partner = slots_[own.partnerIndex];
    return partner.connected != 0 && !partner.path.empty() && partner.partnerIndex == slot;
}

std::vector<std::pair<int, std::string>> CSlotList::ConnectedSlots() const
{
    // Paths are copied under the lock, so the caller can test each for presence without holding
    // it, then pass the same path to Release.
    std::vector<std::pair<int, std::string>> connected;
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].connected != 0)
            connected.emplace_back(static_cast<int>(i), slots_[i].path);
    }
    return connected;
}

bool CSlotList::Release(int slot, const std::string& path)
{
    std::lock_guard lock(mutex_);
    if (!ValidIndex(slot))
        return false;
    DeviceRecord& record = slots_[static_cast<size_t>(slot)];
    if (record.connected == 0 || record.path != path)
        return false;
    record.connected = 0;
    record.path.clear();
    return true;
}

// Frees the slot whatever path it holds; an out-of-range index does nothing.
void CSlotList::Release(int slot)
{
    std::lock_guard lock(mutex_);
    if (!ValidIndex(slot))
        return;
    slots_[static_cast<size_t>(slot)].connected = 0;
    slots_[static_cast<size_t>(slot)].path.clear();
}
