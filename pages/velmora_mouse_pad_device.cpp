/*
 * Shows the mouse pad's page as a view of its CMousePadSession, which owns the connection, the
 * profile and the light. Loading first reads the page's profile, then asks the session to read the
 * pad. The session's Loaded and Refreshed signals come back to OnLoaded and OnRefreshed, which
 * apply the profile's lighting, show the settings and mark the page loaded. Each lighting change
 * goes through the preview state, which the session keeps or sends, and then wakes the
 * CMousePadLighting worker.
 */
#include "pages/velmora_mouse_pad_device.h"

#include "devices/page/function_panel.h"
#include "profiles/profile_paths.h"
#include "ui/resource_manager.h"
#include "ui/widget_text.h"

#include <QLabel>

CVelmoraMousePadDevice::CVelmoraMousePadDevice(QWidget* parent)
    : CVelmoraMousePadDevice(parent, std::make_unique<CMousePadSession>())
{
}

// The base gets the connection of the session parameter before session_ takes it over. The
// lighting callbacks capture this page.
CVelmoraMousePadDevice::CVelmoraMousePadDevice(QWidget* parent, std::unique_ptr<CMousePadSession> session)
    : CVelmoraUSBDevice(parent, &session->Connection()),
      session_(std::move(session)),
      lighting_(std::make_unique<CMousePadLighting>(
          Preview(), Reactive(), [this] { return StepsOwnLighting(); }, [this] { RequestRender(); }))
{
    SetDeviceKind(kKindMousePad);
    SetFamilyName(QString::fromLatin1(kMousePadFamilyName));
    connect(session_.get(), &CMousePadSession::Loaded, this, &CVelmoraMousePadDevice::OnLoaded);
    connect(session_.get(), &CMousePadSession::Refreshed, this, &CVelmoraMousePadDevice::OnRefreshed);
    connect(session_.get(), &CMousePadSession::ProfileNotSaved, this, &CVelmoraUSBDevice::ProfileNotSaved);
}

// The session goes with the page (its last pending block is sent then).
CVelmoraMousePadDevice::~CVelmoraMousePadDevice()
{
    // The lighting worker stops before the page's threads stop.
    lighting_->Stop();
    StopThreads();
}

void CVelmoraMousePadDevice::BuildPage()
{
    BindFeaturePanels();
    BindButtonsIn(findChild<QWidget*>(QStringLiteral("mousepad_device_key_light")));
    ShowFunctionPanel(kLightingFunctionPanel);
}

// The profile first: the lighting the pad holds is taken over it.
void CVelmoraMousePadDevice::LoadFromDevice()
{
    LoadPageProfile();
    session_->Load();
}

void CVelmoraMousePadDevice::OnLoaded(int infoResult, int settingsResult)
{
    // The page gives up only when both reads failed. With only the info read failing, the old info
    // block stays and the page still loads its lighting.
    if (infoResult != kResultSuccess && settingsResult != kResultSuccess)
        return;
    if (infoResult == kResultSuccess)
        SetInfoBlock(session_->InfoBlock());
    // The profile's lighting is applied before the worker starts, so it starts on that state.
    ApplyProfileLighting();
    ShowSettings();
    lighting_->Start();
    MarkLoaded();
}

void CVelmoraMousePadDevice::RefreshFromDevice()
{
    session_->Refresh();
}

void CVelmoraMousePadDevice::OnRefreshed(int result)
{
    // On a failed refresh the page keeps what it shows.
    if (result != kResultSuccess)
        return;
    ApplyProfileLighting();
    ShowSettings();
    MarkLoaded();
}

// Off screen the preview rests: nothing is stepped or painted.
void CVelmoraMousePadDevice::OnScreenChanged(bool onScreen)
{
    CVelmoraUSBDevice::OnScreenChanged(onScreen);
    lighting_->Wake();
}

void CVelmoraMousePadDevice::ShowSettings()
{
    // Each showing reloads the light names and the light configuration file.
    LoadLightNames();
    ShowInfo();
}

void CVelmoraMousePadDevice::ShowInfo()
{
    auto* label = findChild<QLabel*>(QStringLiteral("mousepad_info_text"));
    if (!label)
        return;
    // The layout's "reading" text must not come back when the language changes.
    ClearWidgetTextId(label);
    // The text's placeholders take the light count first, then the session's current profile.
    label->setText(CResourceManager::GetInstance()
                       .GetText(QStringLiteral("mousepad_info_lights"))
                       .arg(GetLightCount())
                       .arg(session_->CurrentProfile()));
}

// Profiles.

void CVelmoraMousePadDevice::SetProfilePaths()
{
    session_->SetProfilePaths(CurrentProfilePath(), DefaultProfilePath(kMousePadFamilyName), LightConfigPath());
}

int CVelmoraMousePadDevice::LoadPageProfile()
{
    SetProfilePaths();
    // The names and the light configuration are read before the session loads the profile. The
    // lighting is applied after it, so the preview shows the profile just read.
    LoadLightNames();
    session_->LoadProfile();
    ApplyProfileLighting();
    return 1;
}

void CVelmoraMousePadDevice::ReloadProfile()
{
    LoadPageProfile();
    // Saving right after loading rewrites the profile file with what the session read.
    SaveProfile();
    ShowSettings();
    emit SettingsReplaced();
}

void CVelmoraMousePadDevice::LoadLightNames()
{
    session_->SetLightNames(ReadDefaultLightNames(DefaultLightNamesPath(), kMousePadSlot));
    CBasicProfiledata& profile = Profile();
    // Effects numbered from kPadFirstCustomEffect on are taken as custom ones; the configuration
    // is read from the profile's own light configuration path.
    profile.SetBuiltInLightModeCount(kPadFirstCustomEffect);
    profile.LoadLightConfig(profile.GetLightConfigPath());
}

// Lighting.

int CVelmoraMousePadDevice::ApplyProfileLighting()
{
    const LightInfoRecord& light = session_->Light();
    // Only a change of effect restarts the animation. The same effect with new options keeps
    // running from where it is.
    if (light.selectItem != Preview().State().selectItem)
        lighting_->RestartEffect();
    Preview().SetState(light);
    lighting_->SetCustomSteps(Profile().ReadCustomLightEffect());
    OnLightStateChanged();
    return 1;
}

// The lighting panel stores and sends the light next.
void CVelmoraMousePadDevice::SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    CVelmoraUSBDevice::SetLightOptions(a, b, c, d);
    // The session keeps the preview's state as it stands after the base call.
    session_->KeepLight(Preview().State());
    OnLightStateChanged();
}

// A game event lights the pad for a while: the state goes out with the
// block, and the profile keeps the user's own lighting.
int CVelmoraMousePadDevice::WriteLightState(const LightInfoRecord& state)
{
    if (state.selectItem != Preview().State().selectItem)
        lighting_->RestartEffect();
    CVelmoraUSBDevice::WriteLightState(state);
    OnLightStateChanged();
    // Returns 1 only when the session accepted the send; the preview has changed even when the
    // send fails.
    return session_->SendLight(state) ? 1 : 0;
}
