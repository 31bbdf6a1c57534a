#pragma once
// CVelmoraMousePadDevice: the lit mouse pad's page. It is a view of the
// pad's session (CMousePadSession, which owns the connection, the profile
// and the light state): the picture of the pad shows its 15 rim lights
// running the chosen effect, the lighting panel shows and changes the light,
// and the page shows the session's light again when the session reports.
// Its lighting thread (CMousePadLighting) only computes the LED list; the
// page paints it on the UI thread.

#include "devices/mousepad/mousepad_lighting.h"
#include "devices/mousepad/mousepad_session.h"
#include "pages/velmora_usb_device.h"

#include <memory>

class CVelmoraMousePadDevice : public CVelmoraUSBDevice {
    Q_OBJECT
public:
    // A sync request from the pad is followed by a read this long after.
    static constexpr int kPadSyncRequestDelayMs = 500;

    explicit CVelmoraMousePadDevice(QWidget* parent = nullptr);
    ~CVelmoraMousePadDevice() override;

    void BindKeyAndLightControls() override { BuildPage(); }
    int ApplyProfileLighting() override;
    void LoadFromDevice() override;
    void RefreshFromDevice() override;
    // The lighting thread stops; the next read of the pad starts it.
    void PauseForSleep() override { lighting_->Stop(); }
    int LoadPageProfile();
    void ShowSettings();
    void ReloadProfile() override;
    // Queues the lighting block for the pad; 1 when queued (its result comes
    // by the session's SettingsWritten), 0 when the pad is not ready.
    int WriteSettings() override { return session_->Send() ? 1 : 0; }
    void LoadLightNames();
    void SetProfilePaths() override;
    QString GetProfilePathText() override { return QString::fromStdString(session_->Profile().GetProfilePath()); }
    void SaveProfile() override { session_->Store(); }
    void SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    int WriteLightState(const LightInfoRecord& state) override;

    CMousePadSession& Session() { return *session_; }
    CBasicProfiledata& Profile() { return session_->Profile(); }
    int LastWriteResult() const { return session_->LastWriteResult(); }

protected:
    int SyncRequestDelayMs() const override { return kPadSyncRequestDelayMs; }
    void HandleNotification(uint16_t code) override { session_->TakeNotification(code); }
    void OnScreenChanged(bool onScreen) override;
    // The lighting thread looks again at what it shows.
    void OnLightStateChanged() override { lighting_->Wake(); }

private:
    CVelmoraMousePadDevice(QWidget* parent, std::unique_ptr<CMousePadSession> session);
    void OnLoaded(int infoResult, int settingsResult);
    void OnRefreshed(int result);
    // Binds the pad's light buttons and the feature panels, and shows the lighting panel.
    void BuildPage();
    void ShowInfo();

    std::unique_ptr<CMousePadSession> session_;
    std::unique_ptr<CMousePadLighting> lighting_;
};
