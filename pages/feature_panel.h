#pragma once
// CFeaturePanel: a feature panel that lives on a device page (profiles, key
// setting, lighting, macros, recoil). The page hands itself to each panel it
// finds when it is built, routes the notifications of the panel's table to
// it and hands it the window's commands for its feature.

#include "pages/velmora_usb_device.h"

#include <QPointer>
#include <QWidget>

// What a panel asks of the window that holds it: the message box with a
// text identifier, with or without a Cancel button; 1 when the user confirms.
class CPanelHost {
public:
    virtual int AskUser(const QString& textId, bool withCancel) = 0;

protected:
    ~CPanelHost() = default;
};

class CFeaturePanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void SetPage(CVelmoraUSBDevice* page);
    CVelmoraUSBDevice* Page() const { return page_; }
    // 1 done, 0 nothing done, other values as the feature defines them.
    virtual int HandleFeatureEvent(const PageEvent& /*event*/) { return 0; }
    // Asks the user through the nearest host among the panel's parents; 0
    // (not confirmed) without one.
    int AskUser(const QString& textId, bool withCancel) const;
    // The notifications the panel takes: its own controls' (see CVelmoraUSBDevice::Route).
    virtual std::span<const PageRoute> Routes() const { return {}; }

private:
    QPointer<CVelmoraUSBDevice> page_;
};
