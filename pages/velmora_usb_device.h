#pragma once
// CVelmoraUSBDevice: the base of the device pages (mouse, keyboard, mouse
// pad, headset). A page is itself a container control of the main window's
// "device_switch"; the main window's router calls the operations below on
// the current page, and each family's page fills in what it supports.
//
// Route takes the notifications of the page's own controls and of its
// feature panels' (and the macro menu's items): the page's own route table
// first, then each panel's. HandleFeatureEvent is the hand-off of the
// window's commands to the features a page serves (key panel, macros,
// lighting, recoil, sound, profiles, the family's own settings); the base
// does nothing there and answers 0 ("nothing done").
//
// Threads: the UI thread owns the controls. The page's connection runs every
// exchange with the device on its worker, in posting order, and posts results
// back; its notification listeners post the codes they read. Nothing but the
// UI thread touches a control.

#include "devices/page/device_connection.h"
#include "devices/page/light_preview.h"
#include "devices/page/power_status.h"
#include "devices/page/reactive_keys.h"
#include "features/hook_message.h"
#include "profiles/profile_list.h"
#include "profiles/records.h"
#include "transport/command_channel.h"
#include "transport/device_table.h"
#include "ui/notify_route.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDeviceKeyButtonUI;

// Who handles a routed notification on the page.
enum class PageFeature {
    DeviceSettings,    // the family's own settings: DPI, report rate, sleep, repeat, reset
    Keys,              // key assignment panel
    Macros,            // macro editor
    Lighting,          // lighting panel
    Recoil,            // recoil patterns
    Sound,             // headset equalizer, microphone, voice effects
    AudioLight,        // audio-reactive lighting
    Profiles,          // profile list and its commands
    Capture,           // keys and mouse events captured while a capture is armed
    GameEvents,        // game-event lighting
};

// One routed notification, command or message for the page.
struct PageEvent {
    PageFeature feature = PageFeature::DeviceSettings;
    QString type;      // notification type ("click", "valuechanged", ...) or "message" / "command"
    QString name;      // sender, menu item or command name
    int index = -1;    // N of a name "prefix_N", else -1
    int64_t value = 0; // wParam of the notification or message
    int64_t extra = 0; // lParam
    QString text;      // a chosen file path or an edited name, where the command takes one
    std::optional<CapturedInput> captured;  // the input event of a capture

    static PageEvent Of(const QString& type, const QString& name, int64_t value = 0, int64_t extra = 0,
                        const QString& text = {})
    {
        PageEvent event;
        event.type = type;
        event.name = name;
        event.value = value;
        event.extra = extra;
        event.text = text;
        return event;
    }
};

// A row of a page's or a feature panel's own route table: the notification
// goes to the feature named.
struct PageRoute {
    std::string_view type;
    std::string_view name;
    NameMatch match;
    PageFeature feature;
    // The key and macro write follows the handler, so the device plays what
    // the macro editor shows.
    bool thenWriteKeys = false;
};

// What a page did with a notification routed to it.
enum class RouteResult {
    NotMine,             // no row of the page or its panels takes it
    Taken,
    TakenThenWriteKeys,  // taken; the key and macro write is to follow
};

using DeviceInfoBlock = std::array<uint8_t, kInfoBlockSize>;

class CVelmoraUSBDevice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSyncRequestDelayMs = 50;
    static constexpr uint16_t kSyncRequestCode = 0x0401;
    // The shortest times between two paintings of the lights: on the cable
    // kCableRenderMs (20 a second, enough for a small preview), longer when
    // the display's frame is; through the receiver kReceiverRenderMs.
    static constexpr int kCableRenderMs = 50;
    static constexpr int kReceiverRenderMs = 500;

    // A family page hands over the connection its session owns; without one
    // the page keeps a connection of its own.
    explicit CVelmoraUSBDevice(QWidget* parent = nullptr, CDeviceConnection* connection = nullptr);
    ~CVelmoraUSBDevice() override;

    QString GetClass() const { return QStringLiteral("VelmoraUSBDevice"); }

    // The hand-off: returns the feature's result (1 done, 0 nothing done,
    // other values as the feature defines them).
    virtual int HandleFeatureEvent(const PageEvent& event);
    // A notification of the page's controls or its panels'; `event.index`
    // is the sender's index.
    virtual RouteResult Route(const PageEvent& event);

    // Controls and lights.
    virtual void BindKeyAndLightControls();
    virtual int ApplyProfileLighting() { return 0; }
    // Lights the device with `state` for a while without keeping it in the
    // profile (game events); the profile's lighting comes back with
    // ApplyProfileLighting and WriteSettings. The base only shows it.
    virtual int WriteLightState(const LightInfoRecord& state)
    {
        preview_.SetState(state);
        return 0;
    }
    // Takes the lighting shared across the devices: kept in the profile, sent
    // to the device and shown; the shared effect drives the page until one of
    // its own lighting changes.
    void TakeSharedLighting(const LightInfoRecord& state);
    virtual void PreviewBreathing() { preview_.PreviewBreathing(); }
    virtual void PreviewColorSteps() { preview_.PreviewColorSteps(); }
    virtual void PreviewStatic() { preview_.PreviewStatic(); }
    virtual void PreviewSpectrum() { preview_.PreviewSpectrum(); }
    virtual void PreviewBlink();
    virtual void PreviewFourColorFlash();
    // Paints the LED colours on the light controls; UI thread only.
    virtual void RenderLights();
    // Asks for the lights to be painted, from any thread: at the next frame
    // of the display (at once when the last painting is a frame ago; through
    // the receiver every kReceiverRenderMs), and only while the page is on
    // screen. A page that comes on screen is painted at once.
    void RequestRender();
    // Whether the page is seen: visible, in a window neither hidden nor minimised.
    bool IsOnScreen() const { return onScreen_; }
    // Whether a lighting thread steps the page's own effect now: the device
    // ready, the page on screen and not lit by the effect shared across devices.
    bool StepsOwnLighting() { return Channel().IsOpen() && !GetLightingSync() && IsOnScreen(); }
    virtual void SetLedColor(int index, LedColor color);
    virtual LedColor GetLedColor(int index) const { return preview_.GetLed(index); }

    // Device reads, run by the device list's entry timers. The base does nothing.
    virtual void LoadFromDevice() {}
    virtual void RefreshFromDevice() {}
    virtual void ReadBattery() {}
    virtual int IsReceiverLinked() { return 1; }
    virtual int GetSleepMinutes() { return 1; }
    // True when the family has a battery and a radio (the battery timer runs).
    virtual bool HasWirelessFeatures() const { return false; }

    // Profiles, keys and macros: hooks the family pages fill.
    virtual void ReloadProfile() {}
    virtual QStringList CollectUsedMacros() { return {}; }
    virtual int WriteKeyAssignments(const std::vector<KeyListEntry>& keys);
    // The key assignments and macros of the current profile to the device.
    virtual int WriteCurrentKeys() { return 0; }
    virtual int BuildMacroImage() { return 0; }
    // The family's settings as the page holds them to the device; 1 when sent
    // (or queued), 0 when the device is not ready.
    virtual int WriteSettings() { return 0; }
    virtual void SetProfilePaths() {}
    virtual QString GetProfilePathText() { return {}; }
    virtual void SaveProfile() {}

    // Key-reactive lighting.
    virtual void StepReactiveLevel(int key, int mode) { reactive_.StepReactiveLevel(key, mode); }
    virtual void MarkPressedKeys() { reactive_.MarkPressedKeys(); }
    virtual void RotateRing(int direction) { reactive_.RotateRing(direction); }
    virtual void ClearReactiveLevels() { reactive_.ClearReactiveLevels(); }

    // Selects the function panel of a function tab (1 lighting .. 9 other settings).
    virtual void ShowFunctionPanel(int type);
    int GetFunctionPanel() const { return functionPanel_; }

    virtual void SetDataIndex(int index) { dataIndex_ = index; }
    virtual int GetDataIndex() const { return dataIndex_; }
    // Four packed little-endian values: bytes 0..3, 4..7, 8..11 and 12..13 of the light state.
    virtual void SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    virtual void SelectKey(int key) { selectedKey_ = key; }
    // The page's keys with their assigned and default codes. A family page
    // with keys keeps them in its profile: SetKeyList stores them there (the
    // next save writes the file) and shows their texts again.
    virtual std::vector<KeyListEntry> GetKeyList() const { return {}; }
    virtual void SetKeyList(const std::vector<KeyListEntry>& /*keys*/) {}
    // Shows what each key does, in the language now applied.
    virtual void ShowKeyTexts() {}

    // The family's profiles. The profile panel shows and changes the list; the
    // page loads the current one (GetCurrentProfilePath) on ReloadProfile.
    CProfileList& Profiles() { return profiles_; }
    // The family's current profile file: the profile panel's choice (also one
    // made for the program in front), or without the panel the stored one.
    std::string CurrentProfilePath();
    // The family's light configuration: its profile folder, the light panel name, ".config".
    std::string LightConfigPath() const;

    // Identity and set-up.
    int GetDeviceKind() const { return kind_; }
    void SetDeviceKind(int kind) { kind_ = kind; }
    int GetInterfaceRole() const { return role_; }
    void SetInterfaceRole(int role) { role_ = role; }
    const DeviceRecord& Identity() const { return identity_; }
    void SetIdentity(const DeviceRecord& record) { identity_ = record; }
    void SetLightCount(int count);
    int GetLightCount() const { return preview_.LightCount(); }
    void SetKeyCount(int count);
    int GetKeyCount() const { return static_cast<int>(keyControls_.size()); }
    void SetPowerDisplay(int on) { powerDisplay_ = on; }
    int GetPowerDisplay() const { return powerDisplay_; }
    void SetInitialValue(int value) { initialValue_ = value; }
    void SetFamilyName(const QString& name) { familyName_ = name; }
    QString GetFamilyName() const { return familyName_; }
    void SetLightPanelName(const QString& name) { lightPanelName_ = name; }
    QString GetLightPanelName() const { return lightPanelName_; }
    void SetLayoutPath(const QString& path) { layoutPath_ = path; }
    QString GetLayoutPath() const { return layoutPath_; }
    int GetSelectedKey() const { return selectedKey_; }

    // Connections. The control channel's open flag says the device is ready;
    // the receiver flag is 1 while the page talks through the receiver.
    CCommandChannel& Channel() { return connection_->Channel(); }
    int IsReceiver() const { return connection_->IsReceiver(); }
    void SetReceiver(int receiver) { connection_->SetReceiver(receiver); }
    // Opens the cable's or the receiver's notification interface (chosen by
    // the slot kind) and starts its listener.
    bool OpenNotificationInterface(const std::string& path, int kind)
    {
        return connection_->OpenNotificationInterface(path, kind);
    }
    void CloseNotificationInterface(int kind) { connection_->CloseNotificationInterface(kind); }
    void CloseNotificationInterfaces() { connection_->CloseNotificationInterfaces(); }
    bool IsNotificationOpen(int kind) const { return connection_->IsNotificationOpen(kind); }
    const DeviceInfoBlock& InfoBlock() const { return infoBlock_; }
    // The firmware version the device announces on the interface the page
    // talks through (as it announced it when that was opened); none while
    // the page has no device.
    std::optional<uint16_t> FirmwareVersion();

    // Runs a device exchange on the connection's worker; `done` then runs on
    // the UI thread with the exchange's result, unless the page is gone.
    void RunOnDevice(std::function<int()> exchange, std::function<void(int)> done = {});
    bool IsWorkerIdle() const { return connection_->IsIdle(); }
    // Inside an exchange only: waits, cut short (false) when the page is going.
    bool PauseOnWorker(std::chrono::milliseconds duration) { return connection_->Pause(duration); }

    // What the battery display shows; the family pages read it from their device.
    virtual PowerStatus GetPowerStatus() const { return {}; }
    // Whether the page has data to show (its first read succeeded).
    bool HasData() const { return hasData_; }
    // Bumped each time the page has read its device afresh.
    int LoadCount() const { return loadCount_; }

    // Flags the main window sets.
    // 1: this program drives the device's lighting, 0: another program does
    // (or the computer sleeps). A keyboard given the lighting back (1) is
    // told so with ResumeLighting.
    virtual void SetLightingControl(int on);
    int GetLightingControl() const { return lightingControl_; }
    // The computer is about to sleep: the page stops what it drives on its
    // own (the mouse its lighting thread). Reading the device again after
    // resume starts it anew. The base has nothing to stop.
    virtual void PauseForSleep() {}
    void SetWindowActive(int active) { windowActive_ = active; }
    int GetWindowActive() const { return windowActive_; }
    // Stored only while the page has a power display.
    void SetWindowHidden(int hidden);
    int GetWindowHidden() const { return windowHidden_; }
    // Set while the device is being updated by the firmware-update program.
    void SetUpdating(bool updating) { updating_ = updating; }
    bool IsUpdating() const { return updating_; }
    void SetLightingSync(int on)
    {
        lightingSync_ = on;
        OnLightStateChanged();
    }
    int GetLightingSync() const { return lightingSync_; }
    void SetMultipleDevices(bool multiple) { multipleDevices_ = multiple; }
    // The shared effect's colour (red + green x 256 + blue x 65536 + brightness
    // x 16777216); set by the synchronisation thread, shown while synchronised.
    void SetSyncColor(uint32_t color) { syncColor_ = color; }
    uint32_t GetSyncColor() const { return syncColor_; }

    // Controls bound from the layout (null entries for keys and lights the layout lacks).
    const QList<QPointer<CDeviceKeyButtonUI>>& KeyControls() const { return keyControls_; }
    const QList<QPointer<CDeviceKeyButtonUI>>& LightControls() const { return lightControls_; }
    CLightPreview& Preview() { return preview_; }
    CReactiveKeys& Reactive() { return reactive_; }
    // Times RefreshFromDevice ran because the device asked for it.
    int SyncRefreshCount() const { return syncRefreshes_; }

signals:
    // The page read its device afresh (power status and data may have changed).
    void DeviceDataChanged();
    // Another profile or the defaults replaced the page's settings.
    void SettingsReplaced();
    // The device's sleep time changed: the keep-alive follows it at once.
    void SleepTimeChanged();
    // The device's information block was read: `initialised` false when the
    // device is not set up (no magic, or an unknown set-up marker).
    void DeviceDataChecked(bool initialised);
    // The device runs firmware older than the current one.
    void FirmwareOutdated(uint16_t version);
    // The macros the keys use did not reach the device: -1 it was not ready
    // or an exchange failed, else the number of events too many.
    void MacrosNotWritten(int result);
    // The page's profile could not be saved: once, until a save succeeds again.
    void ProfileNotSaved();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The page came on screen or left it; the base paints the lights when it comes.
    virtual void OnScreenChanged(bool onScreen);
    // The light state or the lighting-synchronisation flag changed.
    virtual void OnLightStateChanged() {}
    // A notification code other than the sync request; UI thread.
    virtual void HandleNotification(uint16_t /*code*/) {}
    // Ends the worker and the listeners; a family page's destructor calls it
    // first, since their jobs use the family page's own members.
    void StopThreads() { connection_->Stop(); }
    void SetInfoBlock(const DeviceInfoBlock& block) { infoBlock_ = block; }
    void MarkLoaded();
    // Hands the page to every feature panel of its layout.
    void BindFeaturePanels();
    // The "key_N" and "light_N" buttons inside `container` (a light also by
    // its user data "light_N") into the key and light lists; each light
    // starts white at full level.
    void BindButtonsIn(QWidget* container);
    // Delay between a sync request and the refresh it causes.
    virtual int SyncRequestDelayMs() const { return kSyncRequestDelayMs; }
    // A code a listener read, on the UI thread.
    void OnNotification(uint16_t code);
    // The family's own rows; the base's are those of the families without a
    // page class of their own (keyboard and headset settings).
    virtual RouteResult RouteOwn(const PageEvent& event);
    // The first row of `rows` that takes the event, handed to `handler` with the row's feature.
    static RouteResult RouteBy(std::span<const PageRoute> rows, const PageEvent& event,
                               const std::function<int(const PageEvent&)>& handler);

private:
    // Identity and set-up.
    int kind_ = 0;
    int role_ = 0;
    DeviceRecord identity_;
    int dataIndex_ = 0;
    int powerDisplay_ = 0;
    int initialValue_ = 0;
    QString layoutPath_;
    QString familyName_;
    QString lightPanelName_;

    // Connections.
    std::unique_ptr<CDeviceConnection> ownConnection_;  // only without a family session
    CDeviceConnection* connection_;
    DeviceInfoBlock infoBlock_{};

    // Keys and lights.
    QList<QPointer<CDeviceKeyButtonUI>> keyControls_;
    QList<QPointer<CDeviceKeyButtonUI>> lightControls_;
    std::vector<LightListEntry> lightRecords_;
    CLightPreview preview_;
    CReactiveKeys reactive_;

    // Panel state.
    int functionPanel_ = 1;
    int selectedKey_ = -1;
    int lightingControl_ = 1;
    int windowActive_ = 1;
    int windowHidden_ = 0;
    std::atomic<int> lightingSync_{0};
    std::atomic<uint32_t> syncColor_{0};
    bool multipleDevices_ = false;
    bool updating_ = false;
    QPointer<QWidget> functionSwitch_;
    QPointer<QWidget> keyFunctionSwitch_;
    bool switchesLooked_ = false;

    // Painting the lights.
    void UpdateOnScreen();
    void ScheduleRender();
    void PaintLights();
    int RenderIntervalMs() const;
    std::atomic<bool> onScreen_{false};
    std::atomic<bool> renderRequested_{false};  // set from a request until the painting
    QTimer renderTimer_;
    QElapsedTimer sinceRender_;

    CProfileList profiles_;
    bool hasData_ = false;
    int loadCount_ = 0;
    QTimer syncTimer_;
    int syncRefreshes_ = 0;
};

bool IsMousePage(const CVelmoraUSBDevice* page);
bool IsKeyboardPage(const CVelmoraUSBDevice* page);
