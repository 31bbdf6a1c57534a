/*
 * Wraps a QSystemTrayIcon and turns its activations into window messages sent to the owner's
 * handle, so the owner sees tray clicks in its HandleMessage. The icon is a Qt child of the owner,
 * and the QPointer member turns null if Qt deletes it along with the owner. Each CreateTrayIcon
 * deletes the earlier icon first.
 */
#include "ui/tray_icon.h"

#include "ui/window_impl_base.h"

#include <QSystemTrayIcon>

namespace {

// Reasons without a mapping, such as a middle click, give 0, and the handler then sends nothing.
LPARAM MouseMessageOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    default:
        return 0;
    }
}

}  // namespace

CTrayIcon::~CTrayIcon()
{
    DeleteTrayIcon();
}

bool CTrayIcon::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool CTrayIcon::CreateTrayIcon(WindowImplBase* owner, const QIcon& icon, const QString& tip,
                               UINT callbackMessage, UINT id)
{
    DeleteTrayIcon();
    if (!owner)
        return false;
    icon_ = new QSystemTrayIcon(icon, owner);
    icon_->setToolTip(tip);
    const WindowHandle window = owner->GetHWND();
    // The lambda captures the handle, not the owner pointer, and the icon is the connection's
    // context, so the connection ends when the icon is deleted.
    QObject::connect(icon_, &QSystemTrayIcon::activated, icon_,
                     [window, callbackMessage, id](QSystemTrayIcon::ActivationReason reason) {
                         if (const LPARAM mouse = MouseMessageOf(reason))
                             SendWindowMessage(window, callbackMessage, id, mouse);
                     });
    icon_->show();
    return true;
}

void CTrayIcon::DeleteTrayIcon()
{
    delete icon_.data();
    icon_ = nullptr;
}

void CTrayIcon::SetTooltipText(const QString& tip)
{
    if (icon_)
        icon_->setToolTip(tip);
}
