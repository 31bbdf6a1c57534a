#pragma once
// CMousePadSession: the mouse pad as the program and kestrova-ctl drive it,
// without widgets. It owns the connection (command channel, notification
// listener, worker), the pad's device logic (run on the worker only), the
// profile and the one copy of the light state the pad's lighting block
// carries. The profile is how the light is saved; the pad gets it as its
// lighting block.
//
// Every operation is called on the session's thread. Device operations run on
// the worker and report by signal on the session's thread. A change stores
// the light (profile section, then the file) and queues the block, merged as
// the mouse's are (devices/page/pending_block.h).

#include "devices/mousepad/mousepad_device_core.h"
#include "devices/page/device_connection.h"
#include "devices/page/pending_block.h"
#include "profiles/basic_profiledata.h"
#include "profiles/default_light.h"

#include <QObject>

#include <array>
#include <string>

class CMousePadSession : public QObject {
    Q_OBJECT
public:
    explicit CMousePadSession(QObject* parent = nullptr);
    // Stops the worker, then sends the block still pending, so the last change reaches the pad.
    ~CMousePadSession() override;

    CDeviceConnection& Connection() { return connection_; }
    CCommandChannel& Channel() { return connection_.Channel(); }

    // Device. Each reports once by its signal.
    // Load: the information block, then the lighting block of the pad's
    // current device profile, taken into the light (Loaded).
    void Load();
    // Refresh: the lighting block read again and taken into the light (Refreshed).
    void Refresh();
    // Send: the page's block with the light put in, to profile slot 0 (merged;
    // false when the channel is closed). Its result comes by SettingsWritten.
    bool Send();
    // SendLight: the block with `light` put in instead of the session's own; neither stored nor kept (game events).
    bool SendLight(const LightInfoRecord& light);

    // Profile. The light follows the profile when it is loaded.
    // SetProfilePaths: the profile file, the family's default profile and the light configuration.
    void SetProfilePaths(const std::string& profile, const std::string& defaults, const std::string& lightConfig);
    // LoadProfile: the profile file read; the light becomes its light (nothing is written).
    void LoadProfile();
    // Store: the light into the profile's section and the profile saved; false when it could not be written.
    bool Store();
    CBasicProfiledata& Profile() { return profile_; }
    const DefaultLightNames& LightNames() const { return lightNames_; }
    void SetLightNames(DefaultLightNames names) { lightNames_ = std::move(names); }

    // The light state, and the page's copy of the lighting block that carries it.
    const LightInfoRecord& Light() const { return light_; }
    // KeepLight: the light taken only; Store and Send follow (the lighting panel's order).
    void KeepLight(const LightInfoRecord& light);
    // SetLight: the light taken, stored and sent.
    bool SetLight(const LightInfoRecord& light);
    const MousePadBlock& Block() const { return block_; }
    uint8_t CurrentProfile() const { return block_[kPadBlockProfile]; }
    const std::array<uint8_t, kInfoBlockSize>& InfoBlock() const { return info_; }
    // Result of the last block sent (1 success).
    int LastWriteResult() const { return lastWrite_; }

    // A notification the pad sent: its 0x0404 codes are counted in runs of four.
    void TakeNotification(uint16_t code);
    int CountedNotifications() const { return counted_; }

signals:
    void Loaded(int infoResult, int settingsResult);
    void Refreshed(int result);
    void SettingsWritten(int result);
    // The profile could not be saved (disk full, no access): once, until a save succeeds again.
    void ProfileNotSaved();

private:
    // What a read job hands back to the session's thread.
    struct ReadBack {
        int infoResult = kResultNoReply;
        std::array<uint8_t, kInfoBlockSize> info{};
        int settingsResult = kResultNoReply;
        uint8_t profile = 0;
        MousePadBlock block{};
    };

    void ReadSettingsInto(ReadBack& read);
    void TakeBlock(uint8_t profile, const MousePadBlock& read);
    bool SaveProfile();
    // Queues the bytes the pad is to hold for the page's copy `copy`.
    bool Queue(const MousePadBlock& copy);
    // Worker: waits out the interval, then sends the pending block.
    int SendPending();

    CDeviceConnection connection_;
    CMousePadDeviceCore core_{connection_.Channel()};  // worker only (after Stop: the session's thread)
    CBasicProfiledata profile_{kMousePadSlot};
    DefaultLightNames lightNames_;
    LightInfoRecord light_;
    MousePadBlock block_{};
    std::array<uint8_t, kInfoBlockSize> info_{};
    int lastWrite_ = kResultNoReply;
    bool saveFailing_ = false;
    int counted_ = 0;
    CPendingBlock<MousePadBlock> pending_;
};
