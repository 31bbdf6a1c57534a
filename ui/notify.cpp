/*
 * Turns Qt signals and events of named standard widgets into TNotifyUI messages for the window
 * that holds them. AttachNotifications walks a subtree, and HookOne connects each widget once,
 * according to its kind. Every hook ends in SendNotify, which finds the nearest WindowImplBase
 * ancestor, records the sender's virtualwnd, and calls DeliverNotify at once or on a later turn of
 * the event loop. CNotifyPump keeps a map from names to pumps so a window can pass a message on to
 * the sub-page named in sVirtualWnd.
 */
#include "ui/notify.h"

#include "ui/window_impl_base.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// Set on a widget once it is hooked, so a second AttachNotifications over the same tree adds no
// duplicate connections.
const char* const kHookedProperty = "kestrovaNotifyHooked";
// The previous index of a combo box or list, kept on the widget so that itemselect can report it
// as lParam.
const char* const kLastIndexProperty = "kestrovaLastIndex";
const char* const kVirtualWndProperty = "virtualwnd";
// Item data role holding the last check state seen for a list item; being above Qt::UserRole, it
// stays clear of Qt's own roles.
constexpr int kCheckStateRole = Qt::UserRole + 100;

QString VirtualWndOf(const QObject* sender, const WindowImplBase* window)
{
    // The walk stops before the window, so a virtualwnd set on the window itself is never
    // returned; the nearest object with a non-empty value wins.
    for (const QObject* object = sender; object && object != window; object = object->parent()) {
        const QString name = object->property(kVirtualWndProperty).toString();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// Raises "setfocus" and "killfocus" for the edits.
class FocusNotifier : public QObject {
public:
    static FocusNotifier& Instance()
    {
        static FocusNotifier notifier;
        return notifier;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            SendNotify(watched, QStringLiteral("setfocus"));
        else if (event->type() == QEvent::FocusOut)
            SendNotify(watched, QStringLiteral("killfocus"));
        return false;
    }
};

void Raise(QObject* sender, const char* type, WPARAM wParam = 0, LPARAM lParam = 0)
{
    SendNotify(sender, QString::fromLatin1(type), wParam, lParam);
}

void HookButton(QAbstractButton* button)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { Raise(button, "click"); });
    QObject::connect(button, &QAbstractButton::toggled, button,
                     [button](bool checked) { Raise(button, "selectchanged", checked ? 1 : 0); });
}

void HookCombo(QComboBox* combo)
{
    // Stored before the connection so the first change reports the starting index as old: going
    // from index 0 to 2 gives wParam 2 and lParam 0.
    combo->setProperty(kLastIndexProperty, combo->currentIndex());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        const int old = combo->property(kLastIndexProperty).toInt();
        combo->setProperty(kLastIndexProperty, index);
        Raise(combo, "itemselect", static_cast<WPARAM>(index), old);
    });
}

void HookSlider(QAbstractSlider* slider)
{
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider,
                     [slider](int value) { Raise(slider, "movevaluechanged", static_cast<WPARAM>(value)); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider] { Raise(slider, "valuechanged", static_cast<WPARAM>(slider->value())); });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider](int value) {
        // While the handle is held, sliderMoved already reports each step and sliderReleased the
        // final value, so only changes made otherwise raise valuechanged here.
        if (!slider->isSliderDown())
            Raise(slider, "valuechanged", static_cast<WPARAM>(value));
    });
}

void HookLineEdit(QLineEdit* edit)
{
    // textEdited fires for typing but not for setText, so changes made by code raise nothing.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { Raise(edit, "textchanged"); });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] { Raise(edit, "return"); });
    edit->installEventFilter(&FocusNotifier::Instance());
}

void HookList(QListWidget* list)
{
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
        const int old = list->property(kLastIndexProperty).toInt();
        list->setProperty(kLastIndexProperty, row);
        Raise(list, "itemselect", static_cast<WPARAM>(row), old);
    });
    // With no current row this is -1, which the first itemselect then reports as old.
    list->setProperty(kLastIndexProperty, list->currentRow());
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [list](QListWidgetItem* item) { Raise(list, "itemclick", static_cast<WPARAM>(list->row(item))); });
    QObject::connect(list, &QListWidget::itemActivated, list,
                     [list](QListWidgetItem* item) { Raise(list, "itemactivate", static_cast<WPARAM>(list->row(item))); });
    // itemChanged also fires for text changes; only a new check state counts.
    QObject::connect(list, &QListWidget::itemChanged, list, [list](QListWidgetItem* item) {
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const int state = item->checkState();
        const QVariant last = item->data(kCheckStateRole);
        // The first change seen for an item only records its state as the baseline. Later changes
        // raise checkclick only when the state differs from the last one seen, with lParam 1 for
        // checked.
        if (last.isValid() && last.toInt() == state)
            return;
        item->setData(kCheckStateRole, state);
        if (last.isValid())
            Raise(list, "checkclick", static_cast<WPARAM>(list->row(item)), state == Qt::Checked ? 1 : 0);
    });
}

void HookOne(QWidget* widget)
{
    const QString name = widget->objectName();
    // Unnamed widgets, Qt's internal "qt_" children and widgets already marked as hooked are
    // skipped.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || widget->property(kHookedProperty).toBool())
        return;
    widget->setProperty(kHookedProperty, true);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        HookButton(button);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        HookCombo(combo);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(widget))
        HookSlider(slider);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        HookLineEdit(edit);
    else if (auto* list = qobject_cast<QListWidget*>(widget))
        HookList(list);
    else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        QObject::connect(spin, &QSpinBox::valueChanged, spin,
                         [spin](int value) { Raise(spin, "valuechanged", static_cast<WPARAM>(value)); });
        spin->installEventFilter(&FocusNotifier::Instance());
    } else if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        widget->installEventFilter(&FocusNotifier::Instance());
    // Any named widget, whatever its kind, raises "menu" when it asks for a custom context menu,
    // with the point in screen coordinates: a request at (10, 5) on a widget whose corner is at
    // (300, 200) gives wParam 310 and lParam 205.
    if (widget->contextMenuPolicy() == Qt::CustomContextMenu)
        QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget](QPoint point) {
            const QPoint global = widget->mapToGlobal(point);
            Raise(widget, "menu", static_cast<WPARAM>(global.x()), global.y());
        });
}

}  // namespace

bool CNotifyPump::AddVirtualWnd(const QString& name, CNotifyPump* pump)
{
    // Empty names are refused, so a message with an empty sVirtualWnd never finds a pump. A name
    // already taken is refused rather than replaced, and the pump is not owned.
    if (name.isEmpty() || !pump || virtualWnds_.contains(name))
        return false;
    virtualWnds_.insert(name, pump);
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(const QString& name)
{
    return virtualWnds_.remove(name) > 0;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg)
{
    CNotifyPump* pump = virtualWnds_.value(msg.sVirtualWnd, nullptr);
    if (!pump)
        return false;
    pump->OnPumpNotify(msg);
    return true;
}

WindowImplBase* OwnerWindow(const QObject* object)
{
    for (QObject* current = const_cast<QObject*>(object); current; current = current->parent()) {
        if (auto* window = qobject_cast<WindowImplBase*>(current))
            return window;
    }
    return nullptr;
}

bool SendNotify(QObject* sender, const QString& type, WPARAM wParam, LPARAM lParam, bool async)
{
    WindowImplBase* window = OwnerWindow(sender);
    if (!window)
        return false;
    TNotifyUI msg{type, sender, wParam, lParam, VirtualWndOf(sender, window)};
    if (!async) {
        window->DeliverNotify(msg);
        return true;
    }
    // The message is copied into the queued call, and the guard drops it if the window is gone by
    // then, yet true is still returned. pSender may be null on delivery.
    QPointer<WindowImplBase> guard(window);
    QMetaObject::invokeMethod(window, [guard, msg]() mutable {
        if (guard)
            guard->DeliverNotify(msg);
    }, Qt::QueuedConnection);
    return true;
}

void AttachNotifications(QWidget* root)
{
    if (!root)
        return;
    HookOne(root);
    for (QWidget* widget : root->findChildren<QWidget*>())
        HookOne(widget);
}
