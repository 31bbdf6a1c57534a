#pragma once
// The mouse as its page drives it, without widgets: the information block,
// the key table and the settings block of the current device profile, read
// and written over the page's command channel. Every operation returns a
// CommandResult code (1 success, 0 device not ready or no reply, negative
// channel codes) and changes nothing it holds when an exchange fails.

#include "devices/mouse/mouse_dpi.h"
#include "devices/mouse/mouse_key_table.h"
#include "devices/mouse/mouse_settings_block.h"
#include "profiles/mouse_profiledata.h"
#include "transport/command_channel.h"

#include <array>
#include <functional>
#include <optional>

// How far ReadDeviceData got.
enum class DeviceDataOutcome {
    kNotReady,         // channel closed, or the receiver has no linked mouse
    kInfoReadFailed,   // the information block could not be read or set up
    kNotSetUp,         // no magic, or a set-up marker other than 0 and 0x13
    kKeyTableSkipped,  // set up, but the key table was too long or could not be read
    kComplete,
};

// Whether the mouse's settings can be read after this outcome.
constexpr bool SettingsReadable(DeviceDataOutcome outcome)
{
    return outcome == DeviceDataOutcome::kComplete || outcome == DeviceDataOutcome::kKeyTableSkipped;
}

// How far the write of a block (the settings block, the key table) got.
enum class PutBack {
    kNotNeeded,    // written whole, or failed before any of it was sent
    kDone,         // a part failed; the block the mouse held before is back
    kFailed,       // a part failed, and writing the old block back failed too
    kNotKnown,     // a part failed; what the mouse held there before was never read
};
struct BlockWrite {
    int result = kResultNoReply;
    uint16_t size = 0;
    uint16_t confirmed = 0;  // bytes from the block's start whose frames the mouse confirmed
    PutBack putBack = PutBack::kNotNeeded;
};

// What the profile holds for the settings block.
MouseBlockValues ProfileBlockValues(CMouseProfiledata& profile);

class CMouseDeviceCore {
public:
    explicit CMouseDeviceCore(CCommandChannel& channel) : channel_(channel) {}

    // Where the key positions are kept between reads (none: found anew each read).
    void SetKeyPositionFile(CKeyPositionFile file) { keptPositions_ = std::move(file); }
    // Reads the information block (setting a new mouse up) and the key table.
    DeviceDataOutcome ReadDeviceData();
    // After a complete ReadDeviceData on the cable: the firmware is older than
    // the current one.
    bool FirmwareOutdated() const { return firmwareOutdated_; }
    uint16_t FirmwareVersion() const { return firmwareVersion_; }

    // Reads the current device profile number and its settings block. A failed
    // read returns its result and leaves both as they were.
    int ReadBlock();
    // Builds the block from `values` and writes it at slot x 128; 1 only when
    // every exchange succeeded. A write that fails part way puts back the
    // block the slot held (as last read or written there), so the mouse never
    // keeps half a block; LastBlockWrite tells how far it got.
    int WriteValues(const MouseBlockValues& values, uint8_t slot, uint8_t firstByte);
    // Writes `keys` into the key table read by ReadDeviceData; 0 and nothing
    // written when no key table was read. A part-way failure puts the table
    // the mouse held back, as WriteValues does (LastKeysWrite).
    int WriteKeyAssignments(const std::vector<KeyListEntry>& keys, const MacroPlace& macroPlace = {});
    const BlockWrite& LastBlockWrite() const { return blockWrite_; }
    const BlockWrite& LastKeysWrite() const { return keysWrite_; }

    const std::array<uint8_t, kInfoBlockSize>& InfoBlock() const { return info_; }
    CDpiMapping Dpi(std::optional<DpiRange> layoutRange = std::nullopt) const
    {
        return CDpiMapping(info_.data(), layoutRange);
    }
    const CMouseKeyTable& KeyTable() const { return keyTable_; }
    uint8_t CurrentProfile() const { return currentProfile_; }
    // The settings block as last read (byte 0: the current profile number).
    const MouseSettingsBlock& Block() const { return block_; }
    // The block as last read taken into `values`.
    void TakeBlockInto(MouseBlockValues& values, const DefaultLightNames& lightNames, BlockFields fields) const;

private:
    // What the mouse holds at a settings slot.
    struct SlotBlock {
        uint8_t slot = 0;
        MouseSettingsBlock bytes{};
    };

    bool Ready();
    int ReadKeys();
    void CheckFirmware();
    // Writes `bytes` and, when that write fails part way, `before` back.
    BlockWrite WriteWhole(const uint8_t* bytes, uint16_t size, const uint8_t* before,
                          const std::function<int(const uint8_t*, uint16_t*)>& write);

    CCommandChannel& channel_;
    std::array<uint8_t, kInfoBlockSize> info_{};
    CKeyPositionFile keptPositions_;
    CMouseKeyTable keyTable_;
    uint8_t currentProfile_ = 0;
    MouseSettingsBlock block_{};
    std::optional<SlotBlock> slotBlock_;
    BlockWrite blockWrite_;
    BlockWrite keysWrite_;
    bool firmwareOutdated_ = false;
    uint16_t firmwareVersion_ = 0;
};
