#include "pages/velmora_mouse_device.h"

#include "devices/page/function_panel.h"
#include "features/macro_device.h"
#include "platform/diag_log.h"
#include "profiles/profile_paths.h"
#include "ui/controls/device_key_button.h"
#include "ui/controls/select_panel.h"
#include "ui/notify.h"
#include "ui/resource_manager.h"
#include "ui/widget_text.h"

#include <QDateTime>
#include <QLabel>

#include <memory>

namespace {

QString InfoText(const DeviceInfoBlock& block)
{
    const int sensor = GetU16(block.data(), kInfoSensor);
    return CResourceManager::GetInstance()
        .GetText(QStringLiteral("mouse_info_sensor_keys"))
        .arg(sensor, 4, 16, QLatin1Char('0'))
        .arg(block[kInfoKeyCount]);
}

}  // namespace

CVelmoraMouseDevice::CVelmoraMouseDevice(QWidget* parent)
    : CVelmoraMouseDevice(parent, std::make_unique<CMouseSession>())
{
}

CVelmoraMouseDevice::CVelmoraMouseDevice(QWidget* parent, std::unique_ptr<CMouseSession> session)
    : CVelmoraUSBDevice(parent, &session->Connection()),
      session_(std::move(session)),
      lighting_(std::make_unique<CMouseLighting>(
          Preview(), Reactive(), [this] { return StepsOwnLighting(); }, [this] { RequestRender(); }))
{
    SetDeviceKind(kKindMouseCable);
    SetFamilyName(QString::fromLatin1(kMouseFamilyName));
    ConnectSession();
}

// The session goes with the page (its last pending block is sent then).
CVelmoraMouseDevice::~CVelmoraMouseDevice()
{
    lighting_->Stop();
    StopThreads();
}

void CVelmoraMouseDevice::ConnectSession()
{
    connect(session_.get(), &CMouseSession::Loaded, this, &CVelmoraMouseDevice::OnLoaded);
    connect(session_.get(), &CMouseSession::Refreshed, this, &CVelmoraMouseDevice::OnRefreshed);
    connect(session_.get(), &CMouseSession::PowerRead, this, &CVelmoraUSBDevice::DeviceDataChanged);
    connect(session_.get(), &CMouseSession::KeysWritten, this, [this](int result) { lastKeyWrite_ = result; });
    connect(session_.get(), &CMouseSession::ProfileNotSaved, this, &CVelmoraUSBDevice::ProfileNotSaved);
    connect(session_.get(), &CMouseSession::MacrosWritten, this, [this](int result) {
        lastMacroWrite_ = result;
        if (result != kMacroImageSent)
            emit MacrosNotWritten(result);
    });
}

void CVelmoraMouseDevice::BuildPage()
{
    BindFeaturePanels();
    auto* keysAndLights = findChild<CSelectPanelUI*>(QStringLiteral("mouse_device_key_light"));
    BindButtonsIn(keysAndLights);
    if (keysAndLights) {
        for (auto* button : keysAndLights->findChildren<CDeviceKeyButtonUI*>()) {
            if (button->property("textId").toString() == QLatin1String("logo"))
                logo_ = button;
        }
    }
    TakeLayoutValues();
    SetSliderRanges();
    SetUpKeyInfoList();
    ShowFunctionPanel(kLightingFunctionPanel);  // shown when the page is built
}

void CVelmoraMouseDevice::ShowFunctionPanel(int type)
{
    CVelmoraUSBDevice::ShowFunctionPanel(type);
    ShowKeyInfoList(type == kKeyFunctionPanel);
    if (auto* hint = findChild<QWidget*>(QStringLiteral("device_tishi_info")))
        hint->hide();
}

// The profile first: the settings the mouse holds are taken over it. While
// the update program has the mouse, nothing is read (a read would let the
// channel talk to the mouse under the update program).
void CVelmoraMouseDevice::LoadFromDevice()
{
    if (IsUpdating())
        return;
    LoadPageProfile();
    session_->Load();
}

void CVelmoraMouseDevice::OnLoaded(DeviceDataOutcome outcome)
{
    ReportDeviceData(outcome);
    if (outcome == DeviceDataOutcome::kNotSetUp) {
        // Reported; the page still shows and lights what its profile holds.
        ApplyProfileLighting();
        ShowSettings();
        lighting_->Start();
        return;
    }
    if (!SettingsReadable(outcome))
        return;
    SetInfoBlock(session_->InfoBlock());
    ShowInfo();
    SetSliderRanges();
    ApplyProfileLighting();
    ShowSettings();
    lighting_->Start();
    MarkLoaded();
    ReadBattery();
}

void CVelmoraMouseDevice::ReportDeviceData(DeviceDataOutcome outcome)
{
    if (outcome == DeviceDataOutcome::kNotReady || outcome == DeviceDataOutcome::kInfoReadFailed)
        return;
    const bool initialised = outcome != DeviceDataOutcome::kNotSetUp;
    WriteLogLine(QStringLiteral("ReadDeviceData>WM_USB_MAINMESS_DEVICE_IS_INITUI    %1").arg(initialised ? 1 : 0).toStdString());
    emit DeviceDataChecked(initialised);
    if (initialised && session_->FirmwareOutdated())
        emit FirmwareOutdated(session_->FirmwareVersion());
}

void CVelmoraMouseDevice::RefreshFromDevice()
{
    session_->Refresh();
}

void CVelmoraMouseDevice::OnRefreshed(int result)
{
    if (result != kResultSuccess)
        return;
    Preview().SetState(session_->Values().light);
    OnLightStateChanged();
    ShowSettings();
    MarkLoaded();
}

void CVelmoraMouseDevice::ReadBattery()
{
    if (!GetWindowHidden())
        session_->ReadPower();
}

// Asked on the worker.
int CVelmoraMouseDevice::IsReceiverLinked()
{
    return IsReceiver() && session_->IsLinkedNow() ? 1 : 0;
}

int CVelmoraMouseDevice::GetSleepMinutes()
{
    const MouseSettings& settings = Settings();
    const int shortest = std::min(settings[kDeviceSleep1], settings[kDeviceSleep2]);
    return std::max(shortest, 1);
}

void CVelmoraMouseDevice::HandleNotification(uint16_t code)
{
    if (code == kNotifyKeyPressed) {
        if (Preview().State().selectItem == kEffectReactive)
            lighting_->StartReactive(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    // The mouse's own profile and DPI buttons: the page shows the block anew.
    const uint8_t high = static_cast<uint8_t>(code >> 8);
    if (code > kSyncRequestCode && (high == kNotifyProfileHigh || high == kNotifyDpiStageHigh))
        session_->Refresh();
}

// Off screen the preview rests: nothing is stepped or painted.
void CVelmoraMouseDevice::OnScreenChanged(bool onScreen)
{
    CVelmoraUSBDevice::OnScreenChanged(onScreen);
    lighting_->Wake();
}

void CVelmoraMouseDevice::ShowInfo()
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("mouse_info_text"))) {
        // The layout's "reading" text must not come back when the language changes.
        ClearWidgetTextId(label);
        label->setText(InfoText(InfoBlock()));
    }
}

// Profiles.

void CVelmoraMouseDevice::SetProfilePaths()
{
    session_->SetProfilePaths(CurrentProfilePath(), DefaultProfilePath(kMouseFamilyName), LightConfigPath());
    session_->SetKeyPositionsPath(KeyPositionsPath(kMouseFamilyName));
}

int CVelmoraMouseDevice::LoadPageProfile()
{
    SetProfilePaths();
    session_->LoadProfile();
    ApplyProfileLighting();
    return 1;
}

// The default profile's settings, stages, lighting and keys replace the
// current profile's; the mouse takes them at once. Without a readable
// default profile nothing changes.
bool CVelmoraMouseDevice::RestoreDefaults()
{
    if (!session_->RestoreDefaults())
        return false;
    ApplyProfileLighting();
    ShowSettings();
    WriteCurrentKeys();
    emit SleepTimeChanged();
    emit SettingsReplaced();
    return true;
}

void CVelmoraMouseDevice::ReloadProfile()
{
    LoadPageProfile();
    SaveProfile();
    ShowSettings();
    emit SettingsReplaced();
}

int CVelmoraMouseDevice::ApplyProfileLighting()
{
    const LightInfoRecord& light = session_->Values().light;
    if (light.selectItem != Preview().State().selectItem)
        lighting_->RestartEffect();
    Preview().SetState(light);
    lighting_->SetCustomSteps(Profile().ReadCustomLightEffect());
    OnLightStateChanged();
    return 1;
}

void CVelmoraMouseDevice::LoadLightNames()
{
    session_->SetLightNames(ReadDefaultLightNames(DefaultLightNamesPath(), kMouseSlot));
    CMouseProfiledata& profile = Profile();
    profile.SetBuiltInLightModeCount(kMouseFirstCustomEffect);
    profile.LoadLightConfig(profile.GetLightConfigPath());
    customEffectNames_ = profile.ReadCustomLightNames();
}

// The lighting panel stores and sends the light next.
void CVelmoraMouseDevice::SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    CVelmoraUSBDevice::SetLightOptions(a, b, c, d);
    session_->KeepLight(Preview().State());
    OnLightStateChanged();
}

void CVelmoraMouseDevice::SelectKey(int key)
{
    CVelmoraUSBDevice::SelectKey(key);
    if (auto* keySet = findChild<QWidget*>(QStringLiteral("keyset_layout")))
        keySet->setVisible(true);
}

// Writing.

// A game event lights the mouse for a while: the state goes out with the
// settings, and the profile keeps the user's own lighting.
int CVelmoraMouseDevice::WriteLightState(const LightInfoRecord& state)
{
    if (state.selectItem != Preview().State().selectItem)
        lighting_->RestartEffect();
    CVelmoraUSBDevice::WriteLightState(state);
    OnLightStateChanged();
    return session_->SendLight(state) ? 1 : 0;
}

CMacroLibrary CVelmoraMouseDevice::Macros() const
{
    CMacroLibrary library;
    library.SetFolder(GetProfileDirectory(kMouseFamilyName));
    library.Load();
    return library;
}

int CVelmoraMouseDevice::WriteKeyAssignments(const std::vector<KeyListEntry>& keys)
{
    return session_->WriteKeysAndMacros(keys, Macros()) ? 1 : 0;
}
