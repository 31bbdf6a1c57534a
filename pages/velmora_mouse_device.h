#pragma once
// CVelmoraMouseDevice: the tri-mode mouse's page, on its cable or through its
// receiver. It is a view of the mouse's session (CMouseSession, which owns
// the connection, the profile and the values): it shows the session's
// values, hands every control event to a session operation and shows the
// session's values again when the session reports. What the settings
// controls mean is in devices/mouse/mouse_page_rules.h.

#include "devices/mouse/mouse_lighting.h"
#include "devices/mouse/mouse_page_rules.h"
#include "devices/mouse/mouse_session.h"
#include "features/macro_library.h"
#include "pages/velmora_usb_device.h"
#include "profiles/default_light.h"

#include <memory>

// The mouse page's own notifications and the member each goes to.
enum class MouseRouteAction {
    Setting,      // a settings control: report rate, sleep, debounce, system speeds ...
    Dpi,          // a DPI stage's check, slider or edit
    SettingsTab,  // one of the settings tabs' options
    Reconnect,    // read the mouse again
};
struct MouseRoute {
    std::string_view type;
    std::string_view name;
    NameMatch match;
    MouseRouteAction action;
};
std::span<const MouseRoute> MouseRoutes();

class CVelmoraMouseDevice : public CVelmoraUSBDevice {
    Q_OBJECT
public:
    explicit CVelmoraMouseDevice(QWidget* parent = nullptr);
    ~CVelmoraMouseDevice() override;

    // The window's DeviceSettings commands are the mouse's own; the others go to the panels.
    int HandleFeatureEvent(const PageEvent& event) override;

    void BindKeyAndLightControls() override { BuildPage(); }
    void ShowFunctionPanel(int type) override;
    int ApplyProfileLighting() override;
    void LoadFromDevice() override;
    void RefreshFromDevice() override;
    void ReadBattery() override;
    PowerStatus GetPowerStatus() const override { return session_->Power(); }
    int IsReceiverLinked() override;
    bool HasWirelessFeatures() const override { return true; }
    int GetSleepMinutes() override;
    // The lighting thread stops; the next read of the mouse starts it.
    void PauseForSleep() override { lighting_->Stop(); }
    bool IsLightingRunning() const { return lighting_->IsRunning(); }
    int LoadPageProfile();
    void ShowSettings();
    void ReloadProfile() override;
    // The image of the macros the keys use, then the keys; a key bound to a
    // macro the mouse did not take gets its default code.
    int WriteKeyAssignments(const std::vector<KeyListEntry>& keys) override;
    int WriteCurrentKeys() override { return WriteKeyAssignments(session_->Keys()); }
    // Queues the settings block for the mouse; 1 when queued (the mouse may
    // still refuse it), 0 when the device is not ready.
    int WriteSettings() override { return session_->Send() ? 1 : 0; }
    void LoadLightNames();
    void SetProfilePaths() override;
    QString GetProfilePathText() override { return QString::fromStdString(session_->Profile().GetProfilePath()); }
    void SaveProfile() override { session_->Store(); }
    void SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    void SelectKey(int key) override;
    std::vector<KeyListEntry> GetKeyList() const override { return session_->Keys(); }
    // Stores the keys in the profile and saves it; the key list shows them.
    void SetKeyList(const std::vector<KeyListEntry>& keys) override;
    void ShowKeyTexts() override;
    int WriteLightState(const LightInfoRecord& state) override;

    // A DPI stage's colour, as the colour picker opened by the stage's
    // colour button chooses it; stored and sent like every setting.
    void SetDpiStageColor(int stage, uint8_t red, uint8_t green, uint8_t blue);
    // Turns the settings tabs to tab `tab` (tab 0 for numbers beyond them).
    void ShowSettingsTab(int tab);

    CMouseProfiledata& Profile() { return session_->Profile(); }
    const std::vector<DpiStage>& DpiStages() const { return session_->Values().stages; }
    const MouseSettings& Settings() const { return session_->Values().settings; }
    // The mouse's sensor mapping, with the layout's slider range.
    CDpiMapping Dpi() const { return session_->Dpi(layoutDpiRange_); }
    // Results of the last device exchange of each kind (1 success).
    int LastWriteResult() const { return session_->LastWriteResult(); }
    int LastKeyWriteResult() const { return lastKeyWrite_; }
    int LastMacroWriteResult() const { return lastMacroWrite_; }

protected:
    void HandleNotification(uint16_t code) override;
    void OnScreenChanged(bool onScreen) override;
    // The lighting thread looks again at what it shows.
    void OnLightStateChanged() override { lighting_->Wake(); }
    RouteResult RouteOwn(const PageEvent& event) override;

private:
    CVelmoraMouseDevice(QWidget* parent, std::unique_ptr<CMouseSession> session);
    void ConnectSession();
    void OnLoaded(DeviceDataOutcome outcome);
    void OnRefreshed(int result);

    // Binds the key and light buttons of the picture and the feature panels,
    // and shows the lighting panel.
    void BuildPage();
    void ShowInfo();
    bool RestoreDefaults();
    void ReportDeviceData(DeviceDataOutcome outcome);
    void SetSliderRanges();

    // Showing, without notifications.
    void TakeLayoutValues();
    void ShowDpiStages();
    void ShowDpiStage(int stage);
    void ShowDpiValue(int stage, int code);
    void ShowSettingControls();
    void ShowSettingControl(const MouseSettingControl& control);
    void ShowLogoTip();
    // The list beside the picture of what each key does; a row selects its key.
    void SetUpKeyInfoList();
    void ShowKeyInfoList(bool show);

    // Setting events.
    int OnSettingEvent(const PageEvent& event);
    int OnDpiEvent(const PageEvent& event);
    std::optional<int> ValueOfControl(const MouseSettingControl& control, const PageEvent& event) const;
    // The codes the stage sliders show, from stage 0.
    std::vector<int> ShownStageCodes() const;

    CMacroLibrary Macros() const;

    std::unique_ptr<CMouseSession> session_;
    std::vector<std::wstring> customEffectNames_;
    std::optional<DpiRange> layoutDpiRange_;  // the stage sliders' range in the layout
    int lastKeyWrite_ = 0;
    int lastMacroWrite_ = 0;
    QPointer<CDeviceKeyButtonUI> logo_;
    std::unique_ptr<CMouseLighting> lighting_;
};
