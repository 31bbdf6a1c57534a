/*
 * Builds a window from a layout and drives its life. Create puts the built root into a zero-margin
 * layout, calls InitWindow and queues "windowinit". Close tears down in a fixed order: endpoint,
 * timers, WM_DESTROY, hide, end of a modal run, OnFinalMessage. Once closed_ is set, most methods
 * do nothing. Notifications from timers pass through DeliverNotify, and endpoint messages reach
 * HandleMessage through OnWindowMessage.
 */
#include "ui/window_impl_base.h"

#include "platform/trace.h"
#include "ui/dpi.h"
#include "ui/font_table.h"
#include "ui/resource_manager.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

WindowImplBase::WindowImplBase(bool topLevel)
    : QWidget(nullptr, Qt::Window), endpoint_(new CMessageEndpoint(*this, topLevel))
{
    endpoint_->setParent(this);
}

WindowImplBase::~WindowImplBase()
{
    // Senders waiting on this window return before anything else goes.
    endpoint_->Close();
    // Ends a running ShowModal loop, which then finds its guard null and returns IDCANCEL without
    // touching members.
    if (modalLoop_)
        modalLoop_->quit();
}

bool WindowImplBase::Create(QWidget* parent, const QString& title)
{
    if (parent)  // an owned window: kept above its owner, flags set before stay
        setParent(parent, windowFlags() | Qt::Dialog);
    setObjectName(GetWindowClassName());
    setWindowTitle(title);
    root_ = CDialogBuilder::Create(GetSkinFile(), this, this);
    if (root_) {
        root_->setWindowFlags(Qt::Widget);  // a layout drawn as a QDialog still fills this window
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(root_);
        // The unscaled size and font size are the base that SetDPI scales from each time.
        layoutSize_ = root_->size();
        baseFontSize_ = root_->font().pointSizeF();
        resize(layoutSize_);
        ApplyFonts();
    }
    InitWindow();
    // The zero-delay shot delivers "windowinit" only after Create has returned and the event loop
    // runs, so callers can finish setup such as CenterWindow first. It is skipped if the window
    // was closed in between.
    QTimer::singleShot(0, this, [this] {
        if (!closed_)
            SendNotify(root_ ? static_cast<QObject*>(root_) : this, QStringLiteral("windowinit"));
    });
    return root_ != nullptr;
}

int WindowImplBase::ShowModal()
{
    // A second or nested modal run, or a run after Close, is refused.
    if (closed_ || modalLoop_)
        return IDCANCEL;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    // The window may be deleted inside the loop; afterwards its members must not be touched.
    QPointer<WindowImplBase> self(this);
    loop.exec();
    if (!self)  // deleted while modal
        return IDCANCEL;
    modalLoop_ = nullptr;
    return closeCode_;
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus)
{
    if (closed_)
        return;
    setVisible(show);
    if (show && takeFocus) {
        raise();
        activateWindow();
    }
}

void WindowImplBase::CenterWindow()
{
    QWidget* owner = parentWidget();
    QRect area;
    // A visible owner's frame comes first; otherwise the window's own screen, falling back to the
    // primary screen. Example: area 1920x1080 at 0,0 and frame 400x300 give the top-left corner
    // 760,390.
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void WindowImplBase::Close(int code)
{
    if (closed_)
        return;
    // Setting this first makes a Close called again from the WM_DESTROY handler return at once.
    closed_ = true;
    closeCode_ = code;
    endpoint_->Close();
    // A deleted QTimer never fires, so no "timer" notification comes after Close.
    for (const TimerSlot& slot : std::as_const(timers_))
        delete slot.timer;
    timers_.clear();
    bool handled = false;
    HandleMessage(WM_DESTROY, 0, 0, handled);
    hide();
    if (modalLoop_)
        modalLoop_->quit();
    // Nothing follows this call, so an override may delete the window.
    OnFinalMessage();
}

WindowHandle WindowImplBase::GetHWND() const
{
    return endpoint_->Handle();
}

CControlUI WindowImplBase::FindControl(const QString& name) const
{
    if (!root_ || name.isEmpty())
        return {};
    if (root_->objectName() == name)
        return CControlUI(root_);
    return ::FindSubControlByName(root_, name);
}

CControlUI WindowImplBase::FindSubControlByName(QWidget* parent, const QString& name) const
{
    return ::FindSubControlByName(parent, name);
}

CControlUI WindowImplBase::FindSubControlByName(const CControlUI& parent, const QString& name) const
{
    return ::FindSubControlByName(parent.Widget(), name);
}

void WindowImplBase::AddNotifier(INotifyUI* notifier)
{
    // Null, the window itself (its Notify already runs first) and duplicates are ignored.
    if (notifier && notifier != this && !notifiers_.contains(notifier))
        notifiers_.append(notifier);
}

void WindowImplBase::RemoveNotifier(INotifyUI* notifier)
{
    notifiers_.removeAll(notifier);
}

void WindowImplBase::DeliverNotify(TNotifyUI& msg)
{
    if (closed_)
        return;
    QPointer<WindowImplBase> self(this);
    Notify(msg);
    // A notifier may go (or close the window) while the list is walked.
    const QList<INotifyUI*> notifiers = notifiers_;
    for (INotifyUI* notifier : notifiers) {
        if (!self || closed_)
            return;
        // A notifier removed during delivery is skipped.
        if (notifiers_.contains(notifier))
            notifier->Notify(msg);
    }
}

bool WindowImplBase::SetTimer(UINT id, UINT elapseMs, QWidget* control)
{
    if (closed_)
        return false;
    auto it = timers_.find(id);
    // An existing id reuses its timer: it is restarted and its control replaced.
    if (it == timers_.end()) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimerExpired(id); });
        it = timers_.insert(id, TimerSlot{timer, {}});
    }
    it->control = control;
    it->timer->start(static_cast<int>(elapseMs));
    return true;
}

bool WindowImplBase::KillTimer(UINT id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return false;
    delete it->timer;
    timers_.erase(it);
    return true;
}

bool WindowImplBase::IsTimerRunning(UINT id) const
{
    // Only pending timers are listed, because both expiry and KillTimer erase entries.
    return timers_.contains(id);
}

void WindowImplBase::OnTimerExpired(UINT id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    // The sender is the control if it still exists, else the root, else the window.
    QObject* sender = it->control ? static_cast<QObject*>(it->control.data())
                                  : (root_ ? static_cast<QObject*>(root_) : this);
    // deleteLater is needed because this runs inside the timer's own signal. The entry is erased
    // before delivery, so a handler's SetTimer with the same id makes a fresh timer.
    it->timer->deleteLater();
    timers_.erase(it);
    TNotifyUI msg{QStringLiteral("timer"), sender, id, 0, {}};
    DeliverNotify(msg);
}

void WindowImplBase::SetDPI(int dpi)
{
    dpi_ = ValidDpi(dpi);
    if (!root_)
        return;
    if (baseFontSize_ > 0) {
        QFont font = root_->font();
        // Example: a 9 pt base at 144 DPI gives 9 * 144 / 96 = 13.5 pt.
        font.setPointSizeF(baseFontSize_ * dpi_ / kDefaultDpi);
        root_->setFont(font);
    }
    ApplyFonts();
    if (layoutSize_.isValid())
        resize(ScaleValue(layoutSize_.width()), ScaleValue(layoutSize_.height()));
}

void WindowImplBase::SetAllDPI(int dpi)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<WindowImplBase*>(widget))
            window->SetDPI(dpi);
    }
}

void WindowImplBase::ApplyFonts()
{
    CFontTable::GetInstance().ApplyFonts(root_, dpi_);
}

int WindowImplBase::ScaleValue(int value) const
{
    return ScaleForDpi(value, dpi_);
}

bool WindowImplBase::ApplyStyleSheet(const QString& nameOrPath)
{
    QFile file(CResourceManager::GetInstance().FindFile(nameOrPath));
    // FindFile gives an empty name when nothing is found.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TraceF("skin %s: file not found", qPrintable(nameOrPath));
        return false;
    }
    // Replaces the window's whole style sheet, read as UTF-8.
    setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

void WindowImplBase::Notify(TNotifyUI& msg)
{
    NotifyPump(msg);
}

LRESULT WindowImplBase::HandleMessage(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = false;
    return 0;
}

QWidget* WindowImplBase::CreateControl(const QString&, QWidget*)
{
    return nullptr;
}

void WindowImplBase::closeEvent(QCloseEvent* event)
{
    // Qt never closes the window by itself; only Close does. A HandleMessage that sets bHandled
    // for WM_CLOSE keeps the window open.
    event->ignore();
    if (closed_)
        return;
    bool handled = false;
    HandleMessage(WM_CLOSE, 0, 0, handled);
    if (!handled)
        Close(IDCANCEL);
}

void WindowImplBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Not raised before a root exists or after Close.
    if (root_ && !closed_)
        SendNotify(root_, QStringLiteral("windowsize"));
}

LRESULT WindowImplBase::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    // The handled flag is dropped; only the result goes back to the sender.
    return HandleMessage(message, wParam, lParam, handled);
}
