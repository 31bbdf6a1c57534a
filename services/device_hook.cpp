/*
 * Arms an input capture on a shown widget by filtering both the widget and its native window and
 * asking the window system for the keyboard grab, plus the mouse grab in macro modes. Key presses
 * and releases on the native window go through OnKey, which hands each non-repeat one to the input
 * handler. OnKey then consumes the key unless PassesThroughCapture lets it on. Mouse buttons are
 * handed over only in macro modes and are never consumed. Install uninstalls first, so one object
 * holds one capture at a time. A hide or deactivation of the widget runs Release: uninstall, then
 * the released handler.
 */
#include "services/device_hook.h"

#include "platform/trace.h"

#include <QKeyEvent>
#include <QMouseEvent>

CDeviceHook::~CDeviceHook()
{
    // Destroying an armed hook still drops its filters and grabs.
    Uninstall();
}

bool CDeviceHook::Install(int mode, QWidget* window)
{
    // Dropping the earlier capture first means a refused Install leaves nothing armed.
    Uninstall();
    if (window == nullptr || window->windowHandle() == nullptr || !window->isVisible())
        return false;
    mode_ = mode;
    window_ = window;
    handle_ = window->windowHandle();
    // eventFilter takes Hide and WindowDeactivate from the widget and input only from the handle,
    // so both need the filter.
    window_->installEventFilter(this);
    handle_->installEventFilter(this);
    keyboardGrabbed_ = handle_->setKeyboardGrabEnabled(true);
    // The && short-circuits, so outside macro modes no mouse grab is asked for and mouseGrabbed_
    // stays false.
    mouseGrabbed_ = IsMacroHookMode(mode) && handle_->setMouseGrabEnabled(true);
    if (!keyboardGrabbed_)
        Trace("capture: the window system refused the keyboard grab; only this window's keys are captured");
    return true;
}

void CDeviceHook::Uninstall()
{
    // handle_ is a QPointer: once its window is destroyed it reads null and these calls are
    // skipped.
    if (handle_) {
        handle_->removeEventFilter(this);
        // Only grabs that were granted are released.
        if (keyboardGrabbed_ && !handle_->setKeyboardGrabEnabled(false))
            Trace("capture: the keyboard grab could not be released");
        if (mouseGrabbed_ && !handle_->setMouseGrabEnabled(false))
            Trace("capture: the mouse grab could not be released");
    }
    if (window_)
        window_->removeEventFilter(this);
    // A zero mode is what IsInstalled reads as "nothing armed".
    mode_ = 0;
    window_ = nullptr;
    handle_ = nullptr;
    keyboardGrabbed_ = false;
    mouseGrabbed_ = false;
}

void CDeviceHook::Release()
{
    Uninstall();
    if (released_)
        released_();
}

bool CDeviceHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && (event->type() == QEvent::Hide || event->type() == QEvent::WindowDeactivate)) {
        // Returning false lets the widget still handle its own hide or deactivation.
        Release();
        return false;
    }
    // Events of any other object pass on untouched.
    if (watched != handle_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return OnKey(static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        OnMouseButton(static_cast<const QMouseEvent&>(*event));
        // Buttons are never consumed, so the window's controls still get clicks.
        return false;
    default:
        return false;
    }
}

bool CDeviceHook::OnKey(const QKeyEvent& event)
{
    const HookKeyMessage hook = HookMessageForKey(event.key(), event.modifiers(), event.nativeScanCode(),
                                                  event.type() == QEvent::KeyPress);
    // A held key is one press and one release: the keyboard's repeats are held back unseen.
    if (!event.isAutoRepeat())
        Deliver({.mode = mode_, .mouse = false, .message = hook.message, .key = hook.record, .button = {}});
    // True consumes the event. Auto-repeats are consumed too unless the key passes through.
    return !PassesThroughCapture(hook.record.virtualKey);
}

void CDeviceHook::OnMouseButton(const QMouseEvent& event)
{
    const QPoint screen = event.globalPosition().toPoint();
    const HookMouseMessage hook = HookMessageForMouseButton(event.button(), event.type() == QEvent::MouseButtonPress,
                                                            screen.x(), screen.y());
    // A zero message means the button has no hook message, and it is dropped like any button
    // outside macro modes.
    if (hook.message != 0 && IsMacroHookMode(mode_))
        Deliver({.mode = mode_, .mouse = true, .message = hook.message, .key = {}, .button = hook.record});
}

void CDeviceHook::Deliver(const CapturedInput& input)
{
    // Without a handler the input is dropped.
    if (input_)
        input_(input);
}
