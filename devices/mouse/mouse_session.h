#pragma once
// CMouseSession: the mouse as the program and kestrova-ctl drive it, without
// widgets. It owns the connection (command channel, notification listeners,
// worker), the mouse's device logic (run on the worker only), the profile and
// the one copy of the values the settings block carries. The profile is how
// those values are saved; the mouse gets them as its settings block.
//
// Every operation is called on the session's thread. Device operations run on
// the worker and report by signal on the session's thread. A change stores the
// values (profile sections, then the file) and queues the block: the worker
// keeps one pending block, a change while a block waits replaces it, and at
// most one block goes out per kSettingsWriteInterval, so the last value always
// ends on the mouse.

#include "devices/mouse/mouse_device_core.h"
#include "devices/page/device_connection.h"
#include "devices/page/pending_block.h"
#include "devices/page/power_status.h"
#include "features/macro_library.h"
#include "profiles/default_light.h"
#include "profiles/mouse_profiledata.h"

#include <QObject>

#include <optional>
#include <span>
#include <vector>

class CMouseSession : public QObject {
    Q_OBJECT
public:
    explicit CMouseSession(QObject* parent = nullptr);
    // Stops the worker, then sends the block still pending, so the last change reaches the mouse.
    ~CMouseSession() override;

    CDeviceConnection& Connection() { return connection_; }
    CCommandChannel& Channel() { return connection_.Channel(); }

    // Device. Each reports once by its signal.
    // Load: information block (setting a new mouse up), key table, then the settings block, taken into the values (Loaded).
    void Load();
    // Refresh: the settings block read again and taken into the values (Refreshed).
    void Refresh();
    // ReadPower: the battery level and power state, through the receiver after a link check (PowerRead on success).
    void ReadPower();
    // CheckLink: whether the channel is open and, through the receiver, the mouse linked (LinkChecked).
    void CheckLink();
    // Inside an exchange on the worker only: the same check, answered at once.
    bool IsLinkedNow();
    // WriteKeys: `keys` into the key table read by Load; result by KeysWritten. False when nothing was queued.
    bool WriteKeys(const std::vector<KeyListEntry>& keys, const MacroPlace& macroPlace = {});
    // WriteKeysAndMacros: the macros of `library` the keys use, as one image, then the keys. A key bound to a
    // macro the mouse did not take gets its default code. Results by MacrosWritten (a macro image result),
    // then KeysWritten. False when nothing was queued.
    bool WriteKeysAndMacros(const std::vector<KeyListEntry>& keys, const CMacroLibrary& library);

    // Profile. The values follow the profile when it is loaded.
    // SetKeyPositionsPath: the file that keeps where the mouse's keys lie in its key table (none: found at each Load).
    void SetKeyPositionsPath(std::string path) { keyPositionsPath_ = std::move(path); }
    // SetProfilePaths: the profile file, the family's default profile and the light configuration.
    void SetProfilePaths(const std::string& profile, const std::string& defaults, const std::string& lightConfig);
    // LoadProfile: the profile file read; the values become its values (nothing is written).
    void LoadProfile();
    // RestoreDefaults: the default profile's values and keys replace the profile's, stored and sent; false (nothing changed) without a readable default profile.
    bool RestoreDefaults();
    // Store: the values into the profile's sections and the profile saved; false when it could not be written.
    bool Store();
    CMouseProfiledata& Profile() { return profile_; }
    const DefaultLightNames& LightNames() const { return lightNames_; }
    void SetLightNames(DefaultLightNames names) { lightNames_ = std::move(names); }

    // Changes: store, then send the block (queued while the channel is open);
    // false when the change names no stage the values can hold.
    bool SetSettings(const MouseSettings& settings);
    bool SetStageCode(int stage, int code);
    bool SetStageEnabled(int stage, bool enabled);
    bool SetStageColor(int stage, uint8_t red, uint8_t green, uint8_t blue);
    // The active stage; `shownCodes` (one per stage, from stage 0) become the stages' codes.
    bool SetActiveStage(int stage, std::span<const int> shownCodes = {});
    bool SetLight(const LightInfoRecord& light);
    // KeepLight: the light taken into the values only; Store and Send follow (the lighting panel's order).
    void KeepLight(const LightInfoRecord& light) { values_.light = light; }
    bool SetValues(const MouseBlockValues& values);
    // SetKeys: the keys stored in the profile and saved (WriteKeys sends them).
    void SetKeys(const std::vector<KeyListEntry>& keys);
    // MoveStageCode: a change while the user drags, sent (merged) but not stored: the release stores it.
    bool MoveStageCode(int stage, int code);
    // Send: the values as they are (false: the channel is closed).
    bool Send();
    // SendLight: the values with `light` instead of their own; neither stored nor kept (game events).
    bool SendLight(const LightInfoRecord& light);
    // Where blocks go: profile slot `slot` (x 128) with byte 0 `firstByte`; slot 0, byte 0 unless set.
    void SetWriteTarget(uint8_t slot, uint8_t firstByte);

    const MouseBlockValues& Values() const { return values_; }
    // The keys as the profile holds them (the key panel edits them there too).
    std::vector<KeyListEntry> Keys() { return profile_.ReadKeyList(); }
    // The settings block as Load or Refresh last read it taken into the values (every field: an export).
    void TakeDeviceBlock(BlockFields fields);

    // What Load found (session's thread copies).
    DeviceDataOutcome LoadOutcome() const { return loadOutcome_; }
    const std::array<uint8_t, kInfoBlockSize>& InfoBlock() const { return info_; }
    const CMouseKeyTable& KeyTable() const { return keyTable_; }
    bool FirmwareOutdated() const { return firmwareOutdated_; }
    uint16_t FirmwareVersion() const { return firmwareVersion_; }
    uint8_t CurrentProfile() const { return block_[kBlockProfile]; }
    CDpiMapping Dpi(std::optional<DpiRange> layoutRange = std::nullopt) const
    {
        return CDpiMapping(info_.data(), layoutRange);
    }
    const PowerStatus& Power() const { return power_; }
    // Result of the last settings block sent (1 success).
    int LastWriteResult() const { return lastWrite_.result; }
    // How far the last settings block and the last key table sent got.
    const BlockWrite& LastBlockWrite() const { return lastWrite_; }
    const BlockWrite& LastKeysWrite() const { return lastKeysWrite_; }

signals:
    void Loaded(DeviceDataOutcome outcome, int settingsResult);
    void Refreshed(int result);
    void PowerRead(const PowerStatus& status);
    void LinkChecked(bool linked);
    void SettingsWritten(int result);
    void KeysWritten(int result);
    void MacrosWritten(int result);
    // The profile could not be saved (disk full, no access): once, until a save succeeds again.
    void ProfileNotSaved();

private:
    struct PendingBlock {
        MouseBlockValues values;
        uint8_t slot = 0;
        uint8_t firstByte = 0;
    };

    bool Taken(bool send);
    bool SaveProfile();
    bool Queue(const MouseBlockValues& values);
    // Worker: waits out the interval, then sends the pending block.
    BlockWrite SendPending();
    void TakeBlock(const MouseSettingsBlock& block);

    CDeviceConnection connection_;
    CMouseDeviceCore core_{connection_.Channel()};  // worker only (after Stop: the session's thread)
    CMouseProfiledata profile_;
    DefaultLightNames lightNames_;
    MouseBlockValues values_;
    uint8_t writeSlot_ = 0;
    uint8_t writeFirstByte_ = 0;
    std::string keyPositionsPath_;

    // Copies of what the worker read.
    DeviceDataOutcome loadOutcome_ = DeviceDataOutcome::kNotReady;
    std::array<uint8_t, kInfoBlockSize> info_{};
    CMouseKeyTable keyTable_;
    bool firmwareOutdated_ = false;
    uint16_t firmwareVersion_ = 0;
    MouseSettingsBlock block_{};
    PowerStatus power_;
    BlockWrite lastWrite_{kResultNoReply, kMouseSettingsSize};
    BlockWrite lastKeysWrite_;
    bool saveFailing_ = false;
    CPendingBlock<PendingBlock> pending_;
};
