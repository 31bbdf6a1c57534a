#pragma once
// One entry of the device list ("DeviceOption") and the battery display of
// its device ("MpDevicePower"), each built from its own layout. The entry
// drives its page with one-shot timers: connection check, battery, link
// watch and keep-alive. Exchanges with the device run on the page's worker;
// the timers and everything they show stay on the UI thread. Nothing polls
// for what to show: the battery display follows the page's reads (and
// repaints only a status that changed), the page paints its own lights.

#include "pages/velmora_usb_device.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

class CMpDevicePowerUI : public QWidget {
    Q_OBJECT
public:
    explicit CMpDevicePowerUI(QWidget* parent = nullptr);
    void SetDeviceKind(int kind, int subKind = 0);
    // Shows the status; the same status again changes nothing.
    void SetStatus(const PowerStatus& status);
    QString LevelText() const;

private:
    std::optional<PowerStatus> shown_;
    QPointer<QLabel> value_, wireless_, state_, phone_;
    QPointer<QProgressBar> progress_;
    int kind_ = 0;
};

// Icon and name choice of an entry.
struct DeviceCategory {
    int category = 0;
    int subCategory = 0;
};
DeviceCategory CategoryOfKind(int kind);
// "kb", "ms", "hard_mp", "soft_mp", "hd", "hub", "unknow".
const char* CategoryPrefix(DeviceCategory category);

class CDeviceOptionUI : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFailureWrap = 20;
    static constexpr int kMinKeepAliveMs = 50000;

    // Built from `layout`, the entry layout of the page's family.
    CDeviceOptionUI(int index, const QString& layout, CVelmoraUSBDevice* page, CMpDevicePowerUI* power,
                    int powerIndex, QWidget* parent = nullptr);

    int Index() const { return index_; }
    CVelmoraUSBDevice* Page() const { return page_; }
    CMpDevicePowerUI* Power() const { return power_; }
    int PowerIndex() const { return powerIndex_; }
    DeviceCategory Category() const { return category_; }
    QPushButton* SelectButton() const { return select_; }
    QPushButton* SynchroButton() const { return synchro_; }

    // The list's state of this entry, shown.
    void Show(bool visible, bool selected, bool synchro);
    bool IsEntryVisible() const { return visible_; }
    bool IsEntrySelected() const { return selected_; }

    // The connection check and the battery read, `ms` from now (re-armed, not queued).
    void CheckConnectionIn(int ms) { connectionTimer_.start(ms); }
    void ReadBatteryIn(int ms) { batteryTimer_.start(ms); }
    void StopTimers();
    int FailureCount() const { return failures_; }
    bool IsLinked() const { return linked_; }

    // The keep-alive interval for a device that sleeps after `minutes`.
    static int KeepAliveMs(int minutes);
    // The interval the keep-alive is armed with; 0 while it is not.
    int KeepAliveArmedMs() const { return keepAliveTimer_.isActive() ? keepAliveTimer_.interval() : 0; }

signals:
    void Clicked(int index);
    // The entry's device was lost (linked 0) or is back (1).
    void LinkStateChanged(int index, int linked);
    void SynchroToggled(int index, bool on);

protected:
    // A click on the entry's name or battery selects it as its icon does.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // One-shot timers whose expiry runs `expiry` while the page lives.
    void SetUpTimer(QTimer& timer, void (CDeviceOptionUI::*expiry)());
    void CheckConnection();
    void OnConnectionChecked(bool linked);
    void ReadBattery();
    void WatchLink();
    void KeepAlive();
    void SendState(int linked);
    void ShowImages();
    void ShowPower();

    int index_;
    QPointer<CVelmoraUSBDevice> page_;
    QPointer<CMpDevicePowerUI> power_;
    int powerIndex_;
    DeviceCategory category_;
    QPointer<QPushButton> select_, synchro_;
    QPointer<QLabel> name_;
    QTimer connectionTimer_;
    QTimer batteryTimer_;
    QTimer linkWatchTimer_;
    QTimer keepAliveTimer_;
    bool visible_ = false;
    bool selected_ = false;
    bool synchroOn_ = false;
    bool linked_ = false;
    int failures_ = 0;
};
