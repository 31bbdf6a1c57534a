/*
 * Drives the mouse through the page's command channel. ReadDeviceData reads the information block,
 * sets up a new mouse and then reads the key table. ReadBlock reads the current profile's settings
 * block, and WriteValues and WriteKeyAssignments write whole blocks through WriteWhole, which
 * writes the slot's earlier bytes back when a write fails part way. Most exchanges run inside
 * ConfigSession. info_, keyTable_, block_ and slotBlock_ change only after the exchange that
 * produced them succeeded, and slotBlock_ is the copy of the device's bytes that a later put-back
 * writes.
 */
#include "devices/mouse/mouse_device_core.h"

#include "devices/page/config_session.h"
#include "transport/device_table.h"

MouseBlockValues ProfileBlockValues(CMouseProfiledata& profile)
{
    MouseBlockValues values;
    values.stages = profile.ReadDpiStages();  // also reads the active stage
    values.activeStage = profile.GetActiveDpiStage();
    values.settings = profile.ReadMouseSettings();
    values.light = profile.ReadLightInfo();
    return values;
}

bool CMouseDeviceCore::Ready()
{
    return channel_.IsOpen() && channel_.CheckLink();
}

DeviceDataOutcome CMouseDeviceCore::ReadDeviceData()
{
    if (!Ready())
        return DeviceDataOutcome::kNotReady;
    channel_.SetSuspended(false);
    std::array<uint8_t, kInfoBlockSize> info{};
    if (ConfigSession(channel_, [&] { return channel_.ReadInfoBlock(info.data()); }) != kResultSuccess)
        return DeviceDataOutcome::kInfoReadFailed;
    // This is kept even when the checks below refuse the mouse, so InfoBlock and Dpi show what a
    // mouse that isn't set up reported.
    info_ = info;
    if (info[kInfoSetUpMarker] != kInfoSetUpDone) {
        // A marker that is neither done nor new, or a new marker without the magic value, is
        // refused without anything being written.
        if (info[kInfoSetUpMarker] != kInfoSetUpNew || GetU16(info.data(), kInfoMagic) != kInfoMagicValue)
            return DeviceDataOutcome::kNotSetUp;
        // The marker is written back as done, so the next read takes the first branch; info_ takes
        // the change only once that write succeeded.
        info[kInfoSetUpMarker] = kInfoSetUpDone;
        if (ConfigSession(channel_, [&] { return channel_.WriteInfoBlock(info.data()); }) != kResultSuccess)
            return DeviceDataOutcome::kInfoReadFailed;
        info_ = info;
    }
    if (ReadKeys() != kResultSuccess)
        return DeviceDataOutcome::kKeyTableSkipped;
    CheckFirmware();
    return DeviceDataOutcome::kComplete;
}

// A key count the channel refuses (over 512 bytes) skips the table; the key
// map then keeps what it held.
int CMouseDeviceCore::ReadKeys()
{
    const size_t keyCount = info_[kInfoKeyCount];
    std::array<uint8_t, kMaxBlockSize> table{};
    return ConfigSession(channel_, [&] {
        if (!channel_.SetBlockSize(static_cast<uint16_t>(keyCount * kKeyCodeSize)))
            return static_cast<int>(kResultNoReply);
        const int result = channel_.ReadKeyTable(table.data());
        if (result == kResultSuccess)
            keyTable_.Take(table.data(), keyCount, keptPositions_);
        return result;
    });
}

void CMouseDeviceCore::CheckFirmware()
{
    // For example, version 0x0105 with the maker's vendor and the cable product is below
    // kMouseCurrentFirmware (0x0106) and counts as outdated; any other vendor or product never
    // does.
    const HidAttributes& cable = channel_.CableInterface().Attributes();
    firmwareVersion_ = cable.versionNumber;
    firmwareOutdated_ = cable.vendorId == kMakerVendor && cable.productId == kMouseCableProduct &&
                        cable.versionNumber < kMouseCurrentFirmware;
}

int CMouseDeviceCore::ReadBlock()
{
    if (!Ready())
        return kResultNoReply;
    uint8_t number = 0;
    // Byte 0 of settings memory holds the current profile number; number 3 puts its block at 3 x
    // 128 = 384.
    int result = channel_.ReadMemory(&number, 1, kMouseCurrentProfile);
    if (result != kResultSuccess)
        return result;
    MouseSettingsBlock block{};
    result = channel_.ReadMemory(block.data(), kMouseSettingsSize, static_cast<uint16_t>(number * kMouseProfileSpan));
    if (result != kResultSuccess)
        return result;
    // slotBlock_ takes the bytes exactly as the device holds them, before byte 0 is overwritten
    // below, because WriteWhole may later write them back as they are.
    slotBlock_ = SlotBlock{number, block};
    block[kBlockProfile] = number;
    currentProfile_ = number;
    block_ = block;
    return kResultSuccess;
}

BlockWrite CMouseDeviceCore::WriteWhole(const uint8_t* bytes, uint16_t size, const uint8_t* before,
                                        const std::function<int(const uint8_t*, uint16_t*)>& write)
{
    BlockWrite outcome{kResultNoReply, size};
    bool partFailed = false;
    outcome.result = ConfigSession(channel_, [&] {
        const int result = write(bytes, &outcome.confirmed);
        // partFailed follows the write's own result, so a session failure around a successful
        // write returns that failure with putBack left as kNotNeeded.
        partFailed = result != kResultSuccess;
        return result;
    });
    if (!partFailed)
        return outcome;
    if (before == nullptr) {
        outcome.putBack = PutBack::kNotKnown;
        return outcome;
    }
    uint16_t confirmed = 0;
    // The put-back runs in its own session and its confirmed count is dropped; outcome.confirmed
    // still reports the first write.
    const int putBack = ConfigSession(channel_, [&] { return write(before, &confirmed); });
    outcome.putBack = putBack == kResultSuccess ? PutBack::kDone : PutBack::kFailed;
    return outcome;
}

int CMouseDeviceCore::WriteValues(const MouseBlockValues& values, uint8_t slot, uint8_t firstByte)
{
    const MouseSettingsBlock block = BuildSettingsBlock(values, firstByte, block_);
    // This is reset before the early return so that LastBlockWrite never reports an earlier call.
    blockWrite_ = {kResultNoReply, kMouseSettingsSize};
    if (!channel_.IsOpen())
        return kResultNoReply;
    const auto offset = static_cast<uint16_t>(slot * kMouseProfileSpan);
    // Old bytes are offered only when slotBlock_ came from this same slot: a block read from slot
    // 1 is not used for a write to slot 2, which then reports kNotKnown on a part failure.
    const bool known = slotBlock_ && slotBlock_->slot == slot;
    blockWrite_ = WriteWhole(block.data(), kMouseSettingsSize, known ? slotBlock_->bytes.data() : nullptr,
                             [&](const uint8_t* bytes, uint16_t* confirmed) {
                                 return channel_.WriteMemory(bytes, kMouseSettingsSize, offset, confirmed);
                             });
    // slotBlock_ advances only when all 87 bytes were confirmed; after a part failure it keeps the
    // older bytes, which a successful put-back has restored.
    if (blockWrite_.confirmed == kMouseSettingsSize)
        slotBlock_ = SlotBlock{slot, block};
    return blockWrite_.result;
}

int CMouseDeviceCore::WriteKeyAssignments(const std::vector<KeyListEntry>& keys, const MacroPlace& macroPlace)
{
    keysWrite_ = {kResultNoReply, static_cast<uint16_t>(keyTable_.ByteCount())};
    if (!keyTable_.IsRead() || !Ready())
        return kResultNoReply;
    std::array<uint8_t, kInfoBlockSize> info{};
    // The information block is read again, outside a ConfigSession, to compare its key count with
    // the table held.
    const int result = channel_.ReadInfoBlock(info.data());
    if (result != kResultSuccess)
        return result;
    // A mouse that now reports another key count holds another table than the one read.
    if (info[kInfoKeyCount] != keyTable_.KeyCount() || !channel_.SetBlockSize(static_cast<uint16_t>(keyTable_.ByteCount())))
        return kResultNoReply;
    const std::vector<uint8_t> table = keyTable_.WithAssignments(keys, macroPlace);
    keysWrite_ = WriteWhole(table.data(), keysWrite_.size, keyTable_.Bytes(),
                            [&](const uint8_t* bytes, uint16_t* confirmed) {
                                return channel_.WriteKeyTable(bytes, 0, confirmed);
                            });
    // Only a fully confirmed table replaces the held bytes; the key map stays as it is.
    if (keysWrite_.confirmed == keysWrite_.size)
        keyTable_.TakeWritten(table);
    return keysWrite_.result;
}

void CMouseDeviceCore::TakeBlockInto(MouseBlockValues& values, const DefaultLightNames& lightNames,
                                     BlockFields fields) const
{
    TakeSettingsBlock(block_, lightNames, fields, values);
}
