/*
 * Base of the device pages: it holds a device connection, either given by a family page or made
 * and owned here, and routes page events first to the page's own rows and then to each feature
 * panel's rows. Key and light buttons from the layout are bound into index lists by their names,
 * which SetKeyCount and SetLightCount must have sized first. Light colours go into preview_ from
 * any thread; SetLedColor raises an atomic flag, and a queued ScheduleRender starts a single-shot
 * timer whose PaintLights draws on the UI thread no faster than RenderIntervalMs. Painting waits
 * while the page is hidden or minimised, and sync-request notifications start a delayed refresh.
 */
#include "pages/velmora_usb_device.h"

#include "features/light_panel_rules.h"

#include "devices/page/function_panel.h"
#include "pages/feature_panel.h"
#include "platform/trace.h"
#include "profiles/profile_paths.h"
#include "ui/controls/device_key_button.h"

#include <QDateTime>
#include <QScreen>
#include <QStackedWidget>

#include <cmath>

namespace {

// Every bound light starts at this full-level white.
constexpr LedColor kWhiteFullLevel = PackLed({255, 255, 255}, 255);

// The number after a "key_" or "light_" prefix (case ignored), or -1.
int NumberAfter(const QString& name, QLatin1String prefix)
{
    // "key_12" gives 12. "KEY_12" also gives 12, because case is ignored. "key_" alone or "key_x"
    // gives -1, as toInt fails.
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int number = name.mid(prefix.size()).toInt(&ok);
    return ok ? number : -1;
}

void PlaceControl(QList<QPointer<CDeviceKeyButtonUI>>& list, int number, CDeviceKeyButtonUI* button)
{
    // Numbers outside the list are dropped, so the lists must be sized before binding.
    if (number >= 0 && number < list.size())
        list[number] = button;
}

uint32_t SteadyMs()
{
    // The wall clock's milliseconds, cut to 32 bits, given to the preview's timed effects.
    return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

CVelmoraUSBDevice::CVelmoraUSBDevice(QWidget* parent, CDeviceConnection* connection)
    : QWidget(parent),
      ownConnection_(connection ? nullptr : std::make_unique<CDeviceConnection>()),
      connection_(connection ? connection : ownConnection_.get())
{
    connect(connection_, &CDeviceConnection::NotificationReceived, this, &CVelmoraUSBDevice::OnNotification);
    syncTimer_.setSingleShot(true);
    connect(&syncTimer_, &QTimer::timeout, this, [this] {
        // Each sync timeout is counted in syncRefreshes_ before the refresh.
        ++syncRefreshes_;
        RefreshFromDevice();
    });
    renderTimer_.setSingleShot(true);
    connect(&renderTimer_, &QTimer::timeout, this, &CVelmoraUSBDevice::PaintLights);
}

// A family page's connection is gone by now: its destructor stopped it.
CVelmoraUSBDevice::~CVelmoraUSBDevice()
{
    if (ownConnection_)
        StopThreads();
}

namespace {

// The layout name of the panel that serves a feature, where a panel does.
QString FeaturePanelName(PageFeature feature)
{
    // Capture shares the key panel, and audio light and game events share the light panel.
    // Features without a panel give an empty name, and HandleFeatureEvent then returns 0.
    switch (feature) {
    case PageFeature::Keys:
    case PageFeature::Capture:
        return QStringLiteral("KeySetControlItem");
    case PageFeature::Macros:
        return QStringLiteral("MacroControlItem");
    case PageFeature::Lighting:
    case PageFeature::AudioLight:
    case PageFeature::GameEvents:
        return QStringLiteral("LightControlItem");
    case PageFeature::Recoil:
        return QStringLiteral("ShootControlItem");
    case PageFeature::Profiles:
        return QStringLiteral("DeviceProfileItem");
    default:
        return {};
    }
}

}  // namespace

int CVelmoraUSBDevice::HandleFeatureEvent(const PageEvent& event)
{
    const QString name = FeaturePanelName(event.feature);
    if (name.isEmpty())
        return 0;
    auto* panel = findChild<CFeaturePanel*>(name);
    return panel ? panel->HandleFeatureEvent(event) : 0;
}

namespace {

using F = PageFeature;
using M = NameMatch;

// The rows of the keyboard's and the headset's own settings; their families
// have no page class of their own yet, so the base answers them (with nothing).
constexpr PageRoute kFamilyRoutes[] = {
    {"click", "reset_repeat_btn", M::Exact, F::DeviceSettings},
    {"click", "hs_EQ_btn_save", M::Exact, F::Sound},
    {"click", "hs_EQ_btn_delete", M::Exact, F::Sound},
    {"selectchanged", "repeat_delay_check_", M::IndexedCase, F::DeviceSettings},
    {"selectchanged", "winlockflag_option", M::ExactCase, F::DeviceSettings},
    {"selectchanged", "wflag_option", M::ExactCase, F::DeviceSettings},
    {"selectchanged", "6flag_option", M::ExactCase, F::DeviceSettings},
    {"selectchanged", "magic_option_", M::IndexedCase, F::Sound},
    {"selectchanged", "magic_enable_option", M::ExactCase, F::Sound},
    {"selectchanged", "6533_eq_option_", M::IndexedCase, F::Sound},
    {"selectchanged", "6533_MicIn_option", M::ExactCase, F::Sound},
    {"selectchanged", "6533_MicMoniter_option", M::ExactCase, F::Sound},
    {"valuechanged", "6533_eq_hz_slider_", M::IndexedCase, F::Sound},
    {"valuechanged", "6533_MicIn_slider", M::ExactCase, F::Sound},
    {"valuechanged", "6533_MicMoniter_slider", M::ExactCase, F::Sound},
    {"valuechanged", "repeat_rate_slider", M::ExactCase, F::DeviceSettings},
    {"itemselect", "custom_eq_name_combo", M::ExactCase, F::Sound},
};

}  // namespace

RouteResult CVelmoraUSBDevice::Route(const PageEvent& event)
{
    // The page's own rows win. After them, the feature panels are tried in findChildren order, and
    // the first panel with a matching row takes the event.
    if (const RouteResult own = RouteOwn(event); own != RouteResult::NotMine)
        return own;
    for (CFeaturePanel* panel : findChildren<CFeaturePanel*>()) {
        const RouteResult result =
            RouteBy(panel->Routes(), event, [panel](const PageEvent& routed) { return panel->HandleFeatureEvent(routed); });
        if (result != RouteResult::NotMine)
            return result;
    }
    return RouteResult::NotMine;
}

RouteResult CVelmoraUSBDevice::RouteOwn(const PageEvent& event)
{
    return RouteBy(kFamilyRoutes, event, [this](const PageEvent& routed) { return HandleFeatureEvent(routed); });
}

RouteResult CVelmoraUSBDevice::RouteBy(std::span<const PageRoute> rows, const PageEvent& event,
                                       const std::function<int(const PageEvent&)>& handler)
{
    const PageRoute* row = FindRoute(rows, event.type, event.name);
    if (!row)
        return RouteResult::NotMine;
    // The handler gets a copy tagged with the row's feature. Its return value is ignored: the
    // result depends only on the row's thenWriteKeys.
    PageEvent routed = event;
    routed.feature = row->feature;
    handler(routed);
    return row->thenWriteKeys ? RouteResult::TakenThenWriteKeys : RouteResult::Taken;
}

void CVelmoraUSBDevice::BindFeaturePanels()
{
    for (CFeaturePanel* panel : findChildren<CFeaturePanel*>())
        panel->SetPage(this);
}

void CVelmoraUSBDevice::BindKeyAndLightControls()
{
    BindFeaturePanels();
    // Old pointers are cleared first, so a control missing from the new layout leaves its slot
    // empty. With no layout path, both lists shrink to nothing.
    std::fill(keyControls_.begin(), keyControls_.end(), nullptr);
    std::fill(lightControls_.begin(), lightControls_.end(), nullptr);
    if (layoutPath_.isEmpty()) {
        SetKeyCount(0);
        SetLightCount(0);
        return;
    }
    BindButtonsIn(findChild<QWidget*>(QStringLiteral("SelectPanel")));
}

void CVelmoraUSBDevice::BindButtonsIn(QWidget* container)
{
    if (!container)
        return;
    for (auto* button : container->findChildren<CDeviceKeyButtonUI*>()) {
        const QString name = button->objectName();
        // One button can fill up to three slots: its name as key_N, its name as light_N, and its
        // userdata as light_N. A button "key_3" with userdata "light_7" fills key 3 and light 7; a
        // later button placed at the same number overwrites the earlier one.
        PlaceControl(keyControls_, NumberAfter(name, QLatin1String("key_")), button);
        PlaceControl(lightControls_, NumberAfter(name, QLatin1String("light_")), button);
        PlaceControl(lightControls_, NumberAfter(button->property("userdata").toString(), QLatin1String("light_")),
                     button);
    }
    for (int i = 0; i < lightControls_.size(); ++i) {
        // Every light index, bound or not, starts as white in the preview. Bound controls show it
        // at once.
        preview_.SetLed(i, kWhiteFullLevel);
        if (lightControls_[i])
            lightControls_[i]->SetKeyLight(qRgb(255, 255, 255), 255, true);
    }
}

void CVelmoraUSBDevice::PreviewBlink()
{
    preview_.PreviewBlink(SteadyMs());
}

void CVelmoraUSBDevice::PreviewFourColorFlash()
{
    preview_.PreviewFourColorFlash(SteadyMs());
}

void CVelmoraUSBDevice::RenderLights()
{
    // Stops at the shorter of the bound lights and the preview's lights. Hidden controls are
    // skipped.
    for (int i = 0; i < lightControls_.size() && i < preview_.LightCount(); ++i) {
        CDeviceKeyButtonUI* control = lightControls_[i];
        if (!control || !control->isVisible())
            continue;
        const LedColor led = preview_.GetLed(i);
        const Rgb color = LedRgb(led);
        const QRgb shown = qRgb(color.red, color.green, color.blue);
        // Painted every few milliseconds: a light that stays as it is is not drawn again.
        if (control->IsLightShown() && control->GetLightColor() == shown && control->GetLightLevel() == LedLevel(led))
            continue;
        control->SetKeyLight(shown, LedLevel(led), true);
    }
}

void CVelmoraUSBDevice::SetLedColor(int index, LedColor color)
{
    // The preview's change counter tells whether SetLed changed anything. An unchanged light
    // requests no paint.
    const uint32_t before = preview_.Changes();
    preview_.SetLed(index, color);
    if (preview_.Changes() != before)
        RequestRender();
}

void CVelmoraUSBDevice::RequestRender()
{
    // exchange hands back the previous flag, so only the first request since the last paint posts
    // a call. The queued call makes ScheduleRender run on the page's own thread even when the
    // lighting thread sets the light.
    if (renderRequested_.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &CVelmoraUSBDevice::ScheduleRender, Qt::QueuedConnection);
}

// Off screen the request waits (and no other is posted) until the page comes back.
void CVelmoraUSBDevice::ScheduleRender()
{
    // A running timer already covers the request. Off screen, renderRequested_ stays raised, so no
    // more calls are posted until PaintLights clears it.
    if (!onScreen_ || renderTimer_.isActive())
        return;
    // With a 16 ms interval, a paint 10 ms ago starts the timer at 6 ms, and a paint 40 ms ago
    // starts it at 0. Before the first paint, sincePainted equals the interval, giving 0.
    const qint64 sincePainted = sinceRender_.isValid() ? sinceRender_.elapsed() : RenderIntervalMs();
    renderTimer_.start(static_cast<int>(std::max<qint64>(RenderIntervalMs() - sincePainted, 0)));
}

void CVelmoraUSBDevice::PaintLights()
{
    renderTimer_.stop();
    // The flag is cleared before drawing, so a light changed during RenderLights posts a fresh
    // request.
    renderRequested_ = false;
    RenderLights();
    sinceRender_.start();
}

int CVelmoraUSBDevice::RenderIntervalMs() const
{
    if (IsReceiver())
        return kReceiverRenderMs;
    const QScreen* shownOn = screen();
    const qreal rate = shownOn ? shownOn->refreshRate() : 0;
    // A 144 Hz screen gives ceil(1000 / 144) = 7, then the larger of that and kCableRenderMs. With
    // no screen or a rate below 1, kCableRenderMs is used; receivers always use kReceiverRenderMs.
    return rate >= 1 ? std::max(kCableRenderMs, static_cast<int>(std::ceil(1000 / rate))) : kCableRenderMs;
}

bool CVelmoraUSBDevice::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // Minimising and restoring tell only the window.
        if (window() != this)
            window()->installEventFilter(this);
        UpdateOnScreen();
    }
    return QWidget::event(event);
}

bool CVelmoraUSBDevice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        UpdateOnScreen();
    return QWidget::eventFilter(watched, event);
}

void CVelmoraUSBDevice::UpdateOnScreen()
{
    const bool onScreen = isVisible() && !window()->isMinimized();
    // On screen means visible and the window not minimised. OnScreenChanged runs only when that
    // changes.
    if (onScreen == onScreen_)
        return;
    onScreen_ = onScreen;
    OnScreenChanged(onScreen);
}

void CVelmoraUSBDevice::OnScreenChanged(bool onScreen)
{
    // Coming back paints at once, which also clears a request left waiting while off screen.
    if (onScreen)
        PaintLights();
}

int CVelmoraUSBDevice::WriteKeyAssignments(const std::vector<KeyListEntry>&)
{
    // The base writes no keys and reports 0.
    return 0;
}

void CVelmoraUSBDevice::ShowFunctionPanel(int type)
{
    functionPanel_ = type;
    // The two switches are looked up only on the first call and kept.
    if (!switchesLooked_) {
        functionSwitch_ = findChild<QWidget*>(QStringLiteral("device_function_switch"));
        keyFunctionSwitch_ = findChild<QWidget*>(QStringLiteral("device_key_function_switch"));
        switchesLooked_ = true;
    }
    const FunctionPanelTabs tabs = FunctionPanelTabsFor(type, IsMousePage(this) || IsKeyboardPage(this));
    const auto select = [](QWidget* container, int tab) {
        // kTabUnchanged leaves that stack as it is. A container that is missing or not a
        // QStackedWidget is skipped.
        if (auto* stack = qobject_cast<QStackedWidget*>(container); stack && tab != kTabUnchanged)
            stack->setCurrentIndex(tab);
    };
    select(functionSwitch_, tabs.functionTab);
    select(keyFunctionSwitch_, tabs.keyFunctionTab);
}

void CVelmoraUSBDevice::SetLightOptions(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    std::array<uint8_t, LightInfoRecord::kSize> bytes{};
    const uint32_t words[] = {a, b, c, d};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    preview_.SetState(LightInfoRecord::FromBytes(bytes));
}

void CVelmoraUSBDevice::SetLightCount(int count)
{
    count = std::max(count, 0);
    // Resizing drops every bound control and light record, so BindKeyAndLightControls must run
    // again afterwards.
    lightControls_ = QList<QPointer<CDeviceKeyButtonUI>>(count);
    lightRecords_.assign(static_cast<size_t>(count), LightListEntry{});
    preview_.SetLightCount(count);
}

void CVelmoraUSBDevice::SetKeyCount(int count)
{
    keyControls_ = QList<QPointer<CDeviceKeyButtonUI>>(std::max(count, 0));
}

void CVelmoraUSBDevice::SetWindowHidden(int hidden)
{
    // Only pages with powerDisplay_ set keep the hidden flag.
    if (powerDisplay_)
        windowHidden_ = hidden;
}

void CVelmoraUSBDevice::RunOnDevice(std::function<int()> exchange, std::function<void(int)> done)
{
    // The QPointer lets the result arrive after the page is deleted: done is then skipped.
    QPointer<CVelmoraUSBDevice> page(this);
    connection_->Run(std::move(exchange), [page, done = std::move(done)](int result) {
        if (page && done)
            done(result);
    });
}

std::string CVelmoraUSBDevice::CurrentProfilePath()
{
    // With no current profile in the page's list, a fresh list is built from the stored profiles
    // to find the path.
    if (profiles_.GetCurrentIndex() >= 0)
        return profiles_.GetCurrentProfilePath();
    const std::string family = familyName_.toStdString();
    CProfileList stored;
    stored.SetDeviceKind(GetDeviceKind());
    stored.SetPaths(GetProfileDirectory(family), DefaultProfilePath(family));
    stored.InitProfiles();
    return stored.GetCurrentProfilePath();
}

std::string CVelmoraUSBDevice::LightConfigPath() const
{
    // The family's profile directory, then the light panel's name, then ".config".
    return GetProfileDirectory(familyName_.toStdString()) + lightPanelName_.toStdString() + ".config";
}

std::optional<uint16_t> CVelmoraUSBDevice::FirmwareVersion()
{
    // Gives nullopt while the channel is closed. Otherwise it reads the version from the receiver
    // or the cable interface, as IsReceiver chooses.
    if (!Channel().IsOpen())
        return std::nullopt;
    const CHidDevice& device = IsReceiver() ? Channel().ReceiverInterface() : Channel().CableInterface();
    return device.Attributes().versionNumber;
}

void CVelmoraUSBDevice::SetLightingControl(int on)
{
    lightingControl_ = on;
    // Only keyboard pages with an open channel resume lighting, and only when turned on. The
    // exchange's result is not used.
    if (on != 0 && IsKeyboardPage(this) && Channel().IsOpen())
        RunOnDevice([this] { return Channel().ResumeLighting(); });
}

void CVelmoraUSBDevice::TakeSharedLighting(const LightInfoRecord& state)
{
    // The shared light goes into the preview and the profile first. It is then applied and written
    // to the device, and only then marked as synced and loaded.
    const std::array<uint32_t, 4> words = PackLightOptions(state);
    SetLightOptions(words[0], words[1], words[2], words[3]);
    SaveProfile();
    ApplyProfileLighting();
    WriteSettings();
    SetLightingSync(1);
    MarkLoaded();  // the lighting panel shows it
}

void CVelmoraUSBDevice::MarkLoaded()
{
    hasData_ = true;
    // loadCount_ rises on every call, so listeners of DeviceDataChanged can tell one load from the
    // next.
    ++loadCount_;
    emit DeviceDataChanged();
}

void CVelmoraUSBDevice::OnNotification(uint16_t code)
{
    if (code != kSyncRequestCode) {
        HandleNotification(code);
        return;
    }
    Trace("接收到自动添加设备的同步信息要求");
    // Re-armed, not queued: requests close together cause one refresh.
    syncTimer_.start(SyncRequestDelayMs());
}

bool IsMousePage(const CVelmoraUSBDevice* page)
{
    // A null page is neither a mouse page nor a keyboard page.
    return page && (page->GetDeviceKind() == kKindMouseCable || page->GetDeviceKind() == kKindMouseReceiver);
}

bool IsKeyboardPage(const CVelmoraUSBDevice* page)
{
    return page && (page->GetDeviceKind() == kKindKeyboard || page->GetDeviceKind() == kKindKeyboardSecond);
}
