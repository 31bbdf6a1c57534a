/*
 * Builds the battery display and the device-list entry. The entry's four one-shot timers all go
 * through SetUpTimer, whose handler runs only while the page exists, and each handler re-arms its
 * own timer. The connection check starts the chain: a cable page counts as linked at once, while a
 * receiver page asks the page's worker whether the radio link is up. A link arms keep-alive, link
 * watch and battery reads; a failure retries every 5 s. Link changes reach the list through
 * LinkStateChanged, and the battery display follows the page's DeviceDataChanged.
 */
#include "app/device_option_ui.h"

#include "platform/trace.h"
#include "ui/dialog_builder.h"
#include "ui/resource_manager.h"
#include "ui/widget_text.h"

#include <QIcon>
#include <QMouseEvent>

namespace {

// Periods in ms: the retry after a failed check, the battery read, the first and later link
// watches, the first keep-alive after a link, and how far the keep-alive stays ahead of the
// device's sleep time.
constexpr int kConnectionRetryMs = 5000;
constexpr int kBatteryIntervalMs = 3000;
constexpr int kLinkWatchFirstMs = 2000;
constexpr int kLinkWatchIntervalMs = 3000;
constexpr int kKeepAliveFirstMs = 50;
constexpr int kKeepAliveMarginMs = 10000;

QString SkinImage(const QString& relative)
{
    return CResourceManager::GetInstance().GetResourcePath() + relative;
}

// Any other power value shows the plain image.
QString PowerImage(uint8_t power)
{
    switch (power) {
    case kPowerOnBattery:
        return QStringLiteral("power/powered.png");
    case kPowerCharging:
        return QStringLiteral("power/powering.png");
    default:
        return QStringLiteral("power/power.png");
    }
}

// The returned text identifier also names the phone image in SetStatus.
QString PhoneText(uint8_t phone)
{
    switch (phone) {
    case kPhoneIphone:
        return QStringLiteral("Phone_type_iphone");
    case kPhoneSamsung:
        return QStringLiteral("Phone_type_samsung");
    case kPhoneOther:
        return QStringLiteral("Phone_type_other");
    default:
        return QStringLiteral("Phone_type_no_device");
    }
}

void ShowImage(QLabel* label, const QString& relative)
{
    if (label)
        label->setPixmap(CResourceManager::GetInstance().GetPixmap(relative));
}

}  // namespace

CMpDevicePowerUI::CMpDevicePowerUI(QWidget* parent) : QWidget(parent)
{
    QWidget* root = CDialogBuilder::BuildInto(this, QStringLiteral("XML\\CustomControlXML\\MpDevicePower.xml"));
    // Without the layout every label stays null, and each use below checks for that.
    if (!root)
        return;
    value_ = root->findChild<QLabel*>(QStringLiteral("device_power_value"));
    wireless_ = root->findChild<QLabel*>(QStringLiteral("device_wuxian_logo"));
    state_ = root->findChild<QLabel*>(QStringLiteral("device_power_status"));
    phone_ = root->findChild<QLabel*>(QStringLiteral("device_phone_type"));
    progress_ = root->findChild<QProgressBar*>(QStringLiteral("device_Power_progress"));
    // The phone label stays hidden until SetDeviceKind gives a mouse pad.
    if (phone_)
        phone_->hide();
}

void CMpDevicePowerUI::SetDeviceKind(int kind, int)
{
    kind_ = kind;
    if (phone_)
        phone_->setVisible(kind == kKindMousePad);
}

void CMpDevicePowerUI::SetStatus(const PowerStatus& status)
{
    // shown_ starts empty, so the first status always paints.
    if (shown_ == status)
        return;
    shown_ = status;
    // A level of 80 shows as "80%".
    if (value_)
        value_->setText(QStringLiteral("%1%2").arg(status.level).arg(QLatin1Char('%')));
    // The bar gets the inverse of the level: a level of 80 sets it to 20.
    if (progress_)
        progress_->setValue(100 - status.level);
    ShowImage(state_, PowerImage(status.power));
    if (wireless_)
        wireless_->setVisible(status.wireless);
    if (phone_ && kind_ == kKindMousePad) {
        SetWidgetTextId(phone_, PhoneText(status.phone));
        ShowImage(phone_, QStringLiteral("power/%1.png").arg(PhoneText(status.phone)));
    }
}

QString CMpDevicePowerUI::LevelText() const
{
    return value_ ? value_->text() : QString();
}

DeviceCategory CategoryOfKind(int kind)
{
    // Keyboard kinds give 1 and mouse kinds give 2. The sub-category is always 0 here, so a mouse
    // pad gets "hard_mp" from CategoryPrefix.
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardSecond:
        return {1, 0};
    case kKindMouseCable:
    case kKindMouseReceiver:
        return {2, 0};
    case kKindMousePad:
        return {3, 0};
    case kKindHeadset:
        return {7, 0};
    default:
        return {0, 0};
    }
}

const char* CategoryPrefix(DeviceCategory category)
{
    switch (category.category) {
    case 1:
        return "kb";
    case 2:
        return "ms";
    case 3:
        return category.subCategory == 1 ? "soft_mp" : "hard_mp";
    // Categories 4 and 7 share the prefix "hd".
    case 4:
    case 7:
        return "hd";
    case 5:
        return "hub";
    default:
        return "unknow";
    }
}

CDeviceOptionUI::CDeviceOptionUI(int index, const QString& layout, CVelmoraUSBDevice* page, CMpDevicePowerUI* power,
                                 int powerIndex, QWidget* parent)
    : QWidget(parent), index_(index), page_(page), power_(power), powerIndex_(powerIndex),
      category_(CategoryOfKind(page ? page->GetDeviceKind() : 0))
{
    // The timers are wired before anything can start them.
    SetUpTimer(connectionTimer_, &CDeviceOptionUI::CheckConnection);
    SetUpTimer(batteryTimer_, &CDeviceOptionUI::ReadBattery);
    SetUpTimer(linkWatchTimer_, &CDeviceOptionUI::WatchLink);
    SetUpTimer(keepAliveTimer_, &CDeviceOptionUI::KeepAlive);
    if (QWidget* root = CDialogBuilder::BuildInto(this, layout)) {
        select_ = root->findChild<QPushButton*>(QStringLiteral("device_select"));
        synchro_ = root->findChild<QPushButton*>(QStringLiteral("synchro_device_select"));
        name_ = root->findChild<QLabel*>(QStringLiteral("device_select_name"));
    }
    if (select_)
        connect(select_, &QPushButton::clicked, this, [this] { emit Clicked(index_); });
    if (synchro_)
        connect(synchro_, &QPushButton::toggled, this, [this](bool on) { emit SynchroToggled(index_, on); });
    if (name_)
        SetWidgetTextId(name_, QStringLiteral("%1_device_name_text").arg(QLatin1String(CategoryPrefix(category_))));
    if (page_) {
        connect(page_, &CVelmoraUSBDevice::DeviceDataChanged, this, &CDeviceOptionUI::ShowPower);
        connect(page_, &CVelmoraUSBDevice::SleepTimeChanged, this, [this] {
            // The keep-alive is re-armed with the new sleep time only while the device is linked.
            if (linked_)
                keepAliveTimer_.start(KeepAliveMs(page_->GetSleepMinutes()));
        });
    }
    // Hidden until the list's Show makes the entry visible.
    hide();
    ShowImages();
}

void CDeviceOptionUI::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked(index_);
}

void CDeviceOptionUI::Show(bool visible, bool selected, bool synchro)
{
    visible_ = visible;
    selected_ = selected;
    synchroOn_ = synchro;
    setVisible(visible);
    if (select_) {
        // Blocking signals keeps this programmatic setChecked from emitting toggled, which would
        // send SynchroToggled back to the list.
        const QSignalBlocker quiet(select_);
        select_->setChecked(selected);
    }
    if (synchro_) {
        const QSignalBlocker quiet(synchro_);
        synchro_->setChecked(synchro);
    }
    ShowImages();
}

void CDeviceOptionUI::ShowImages()
{
    if (!select_)
        return;
    // A selected mouse entry without synchro gives "common/device_ico/ms_device_selected.png".
    const QString state = QLatin1String(synchroOn_ ? "_device_synchro_" : "_device_") +
                          QLatin1String(selected_ ? "selected" : "normal");
    const QString image =
        QStringLiteral("common/device_ico/%1%2.png").arg(QLatin1String(CategoryPrefix(category_)), state);
    select_->setIcon(QIcon(SkinImage(image)));
}

// The display repaints only what changed.
void CDeviceOptionUI::ShowPower()
{
    // Nothing is shown until the page has data.
    if (power_ && page_ && page_->HasData())
        power_->SetStatus(page_->GetPowerStatus());
}

void CDeviceOptionUI::SetUpTimer(QTimer& timer, void (CDeviceOptionUI::*expiry)())
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this, expiry] {
        // page_ is a QPointer, so expiries after the page is gone do nothing.
        if (page_)
            (this->*expiry)();
    });
}

void CDeviceOptionUI::StopTimers()
{
    for (QTimer* timer : {&connectionTimer_, &batteryTimer_, &linkWatchTimer_, &keepAliveTimer_})
        timer->stop();
}

int CDeviceOptionUI::KeepAliveMs(int minutes)
{
    // The product is taken in long long so large minute counts do not overflow. 5 minutes gives
    // 300000 − 10000 = 290000 ms. 0 minutes gives −10000, which is raised to kMinKeepAliveMs,
    // 50000 ms. Large results are capped at INT32_MAX.
    const long long interval = static_cast<long long>(minutes) * 60000 - kKeepAliveMarginMs;
    return interval < kMinKeepAliveMs ? kMinKeepAliveMs : static_cast<int>(std::min<long long>(interval, INT32_MAX));
}

void CDeviceOptionUI::CheckConnection()
{
    // With the channel closed the check is dropped without a retry.
    if (!page_->Channel().IsOpen())
        return;
    if (!page_->IsReceiver()) {
        OnConnectionChecked(true);
        return;
    }
    // The reply comes back after the worker finishes, and by then the entry may be gone.
    QPointer<CDeviceOptionUI> self(this);
    CVelmoraUSBDevice* page = page_;
    page->RunOnDevice([page] { return page->IsReceiverLinked(); },
                      [self](int linked) {
                          if (self)
                              self->OnConnectionChecked(linked == 1);
                      });
}

void CDeviceOptionUI::OnConnectionChecked(bool linked)
{
    const bool wireless = page_->IsReceiver() != 0;
    if (!linked) {
        // The count wraps at kFailureWrap: after 19, the next failure gives 0.
        failures_ = (failures_ + 1) % kFailureWrap;
        // Only a visible entry reports the loss, so repeated failures send 0 once while the retry
        // keeps running every 5 s.
        if (visible_) {
            linked_ = false;
            SendState(0);
        }
        connectionTimer_.start(kConnectionRetryMs);
        return;
    }
    // Only receiver pages report the link and start the keep-alive here.
    if (wireless) {
        keepAliveTimer_.start(kKeepAliveFirstMs);
        linked_ = true;
        SendState(1);
    }
    // The page is read again on each successful check, and the failure count is reset.
    page_->LoadFromDevice();
    failures_ = 0;
    if (wireless)
        linkWatchTimer_.start(kLinkWatchFirstMs);
    // Battery reads every 3 s run only for pages with wireless features.
    if (page_->HasWirelessFeatures())
        batteryTimer_.start(kBatteryIntervalMs);
}

void CDeviceOptionUI::ReadBattery()
{
    page_->ReadBattery();
    // The read is re-armed only while the channel stays open.
    if (page_->HasWirelessFeatures() && page_->Channel().IsOpen())
        batteryTimer_.start(kBatteryIntervalMs);
}

void CDeviceOptionUI::WatchLink()
{
    if (!page_->Channel().IsOpen())
        return;
    // On a cable page the link watch ends without re-arming.
    if (!page_->IsReceiver()) {
        Trace("2.4gcesvdfherhue  12312423");
        return;
    }
    QPointer<CDeviceOptionUI> self(this);
    CVelmoraUSBDevice* page = page_;
    page->RunOnDevice([page] { return page->IsReceiverLinked(); },
                      [self, page](int linked) {
                          // A page that moved to its cable meanwhile ends the watch.
                          if (!self || !page->IsReceiver())
                              return;
                          // State is sent only when the link disagrees with the entry's
                          // visibility, so a steady link sends nothing.
                          if (linked == 1 && !self->visible_) {
                              self->linked_ = true;
                              self->SendState(1);
                              Trace("2.4gcesvdfherhue  12312423 123342341");
                              // The mouse is back: read it again, it may have changed meanwhile.
                              page->LoadFromDevice();
                          } else if (linked != 1 && self->visible_) {
                              self->linked_ = false;
                              self->SendState(0);
                              Trace("2.4gcesvdfherhue");
                          }
                          // Re-armed every 3 s while the page stays on its receiver.
                          self->linkWatchTimer_.start(kLinkWatchIntervalMs);
                      });
}

void CDeviceOptionUI::KeepAlive()
{
    QPointer<CDeviceOptionUI> self(this);
    CVelmoraUSBDevice* page = page_;
    page->RunOnDevice(
        [page] {
            CCommandChannel& channel = page->Channel();
            if (!channel.IsOpen())
                return 0;
            // EndConfig runs only when BeginConfig succeeded. The result is not used: the timer is
            // re-armed either way.
            const int begun = channel.BeginConfig();
            return begun == kResultSuccess ? channel.EndConfig() : begun;
        },
        [self, page](int) {
            // The next interval is computed from the page's current sleep minutes.
            if (self && page->Channel().IsOpen())
                self->keepAliveTimer_.start(KeepAliveMs(page->GetSleepMinutes()));
        });
}

void CDeviceOptionUI::SendState(int linked)
{
    emit LinkStateChanged(index_, linked);
}
