/*
 * Implements CControlUI by testing which Qt widget kind the guarded pointer holds and forwarding
 * the call to it. Other kinds, or a destroyed widget, fall through to the defaults. Look settings
 * are stored as widget properties, and RebuildStyle turns all of them into one id-scoped style
 * sheet whenever one changes. Combo and list changes made in code block signals and record the
 * index in kestrovaLastIndex, which the selection notifier reads. Number-only edits keep their
 * range in a QIntValidator, which WithRange exposes like the ranges of sliders, progress bars and
 * spin boxes.
 */
#include "ui/control.h"

#include "ui/color_palette.h"
#include "ui/notify.h"
#include "ui/resource_manager.h"
#include "ui/widget_text.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace {

const char* const kUserDataProperty = "userdata";
const char* const kNumberOnlyProperty = "kestrovaNumberOnly";
const char* const kBkImageProperty = "kestrovaBkImage";

// Look settings are kept as properties of the widget and turned into its own
// style sheet, so setting one does not undo another.
QString CssColor(QRgb argb)
{
    // 0x80FF0000 becomes rgba(255,0,0,128): alpha is written as its 0..255 byte.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(argb)).arg(qGreen(argb)).arg(qBlue(argb)).arg(qAlpha(argb));
}

void RebuildStyle(QWidget* widget)
{
    // The #objectName selector targets this widget rather than other widgets of its class.
    const QString self = QStringLiteral("#") + widget->objectName();
    QString body;
    auto add = [&](const char* property, const QString& format) {
        const QVariant value = widget->property(property);
        // An unset property adds nothing. Clearing one with an invalid QVariant, as SetBkImage and
        // SetBorderSize do, removes only that rule.
        if (value.isValid())
            body += format.arg(value.toString());
    };
    add("kestrovaBkColor", QStringLiteral("background-color:%1;"));
    add("kestrovaTextColor", QStringLiteral("color:%1;"));
    add("kestrovaBkImageUrl", QStringLiteral("border-image:url(\"%1\");"));
    // A border width is always written together with a solid style.
    add("kestrovaBorderSize", QStringLiteral("border-width:%1px;border-style:solid;"));
    add("kestrovaBorderColor", QStringLiteral("border-color:%1;"));
    QString sheet = self + QStringLiteral("{") + body + QStringLiteral("}");
    const QVariant checked = widget->property("kestrovaCheckedBkColor");
    // The checked colour goes in its own :checked rule, so it only affects the checked state.
    if (checked.isValid())
        sheet += self + QStringLiteral(":checked{background-color:") + checked.toString() + QStringLiteral(";}");
    // The whole sheet is replaced each time, which is why every setting is read back from the
    // properties above.
    widget->setStyleSheet(sheet);
}

void SetStyle(QWidget* widget, const char* property, const QVariant& value)
{
    if (!widget)
        return;
    widget->setProperty(property, value);
    RebuildStyle(widget);
}

template <class T>
T* Cast(const QPointer<QWidget>& widget)
{
    // This yields nullptr both for a destroyed widget and for a widget of another kind, so each
    // caller's if-chain covers both cases.
    return qobject_cast<T*>(widget.data());
}

// The range of a number-only edit; nullptr for other edits.
QIntValidator* NumberRange(const QLineEdit* edit)
{
    // Only a QIntValidator counts as a range. validator() returns a const pointer, so the
    // const_cast is needed before qobject_cast.
    return edit ? qobject_cast<QIntValidator*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}

// The range of a number-only edit under the names the other ranged
// widgets use.
class EditRange {
public:
    explicit EditRange(QIntValidator& validator) : validator_(validator) {}
    int minimum() const { return validator_.bottom(); }
    int maximum() const { return validator_.top(); }
    void setMinimum(int value) { validator_.setBottom(value); }
    void setMaximum(int value) { validator_.setTop(value); }

private:
    QIntValidator& validator_;
};

// Runs use(range) on the widget seen as the ranged kind it is.
template <class Use>
void WithRange(QWidget* widget, Use use)
{
    // The first matching kind wins. A widget of no ranged kind never calls use, so each caller's
    // default value stands.
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget))
        use(*slider);
    else if (auto* progress = qobject_cast<QProgressBar*>(widget))
        use(*progress);
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        use(*spin);
    else if (QIntValidator* validator = NumberRange(qobject_cast<QLineEdit*>(widget))) {
        EditRange range(*validator);
        use(range);
    }
}

// A number-only edit may hold a partly typed number outside its range, or
// nothing; its value is always inside the range.
int EditValue(const QLineEdit& edit)
{
    const int value = edit.text().toInt();
    const QIntValidator* range = NumberRange(&edit);
    // max keeps the upper bound at or above the lower one for clamp. With range 10..100, text "5"
    // gives 10, and empty text reads as 0 and then gives 10.
    return range ? std::clamp(value, range->bottom(), std::max(range->bottom(), range->top())) : value;
}

}  // namespace

QString CControlUI::GetName() const
{
    return widget_ ? widget_->objectName() : QString();
}

QString CControlUI::GetClass() const
{
    return widget_ ? QString::fromLatin1(widget_->metaObject()->className()) : QString();
}

QString CControlUI::GetText() const
{
    return widget_ ? WidgetText(widget_) : QString();
}

void CControlUI::SetText(const QString& text)
{
    if (!widget_)
        return;
    // Dropping the text identifier first keeps the literal text from being tied to an earlier
    // identifier.
    ClearWidgetTextId(widget_);
    SetWidgetText(widget_, text);
}

void CControlUI::SetTextId(const QString& identifier)
{
    if (widget_)
        SetWidgetTextId(widget_, identifier);
}

bool CControlUI::IsVisible() const
{
    // isHidden reads only the widget's own flag, so a child of a hidden window can still report
    // visible.
    return widget_ && !widget_->isHidden();
}

void CControlUI::SetVisible(bool visible)
{
    if (widget_)
        widget_->setVisible(visible);
}

bool CControlUI::IsEnabled() const
{
    return widget_ && widget_->isEnabled();
}

void CControlUI::SetEnabled(bool enabled)
{
    if (widget_)
        widget_->setEnabled(enabled);
}

bool CControlUI::IsSelected() const
{
    auto* button = Cast<QAbstractButton>(widget_);
    return button && button->isChecked();
}

void CControlUI::SetSelected(bool selected, bool triggerEvent)
{
    auto* button = Cast<QAbstractButton>(widget_);
    if (!button)
        return;
    // The button is made checkable first, since setChecked has no effect on a button that is not
    // checkable.
    button->setCheckable(true);
    // A blocker on nullptr blocks nothing, so the button's signals go out only when triggerEvent
    // is true.
    const QSignalBlocker blocker(triggerEvent ? nullptr : button);
    button->setChecked(selected);
}

int CControlUI::GetCount() const
{
    if (auto* combo = Cast<QComboBox>(widget_))
        return combo->count();
    if (auto* list = Cast<QListWidget>(widget_))
        return list->count();
    return 0;
}

int CControlUI::GetCurSel() const
{
    if (auto* combo = Cast<QComboBox>(widget_))
        return combo->currentIndex();
    if (auto* list = Cast<QListWidget>(widget_))
        return list->currentRow();
    return -1;
}

bool CControlUI::SelectItem(int index, bool triggerEvent)
{
    // Negative or too-large indices fail without changes. So do widgets that are neither combo nor
    // list, because their count is 0.
    if (index < 0 || index >= GetCount())
        return false;
    const QSignalBlocker blocker(triggerEvent ? nullptr : widget_.data());
    if (auto* combo = Cast<QComboBox>(widget_))
        combo->setCurrentIndex(index);
    else if (auto* list = Cast<QListWidget>(widget_))
        list->setCurrentRow(index);
    // The notifier remembers the old index for its next "itemselect".
    if (!triggerEvent)
        widget_->setProperty("kestrovaLastIndex", index);
    return true;
}

int CControlUI::AddItem(const QString& text, const QString& userData)
{
    if (auto* combo = Cast<QComboBox>(widget_)) {
        const QSignalBlocker blocker(combo);  // a first item selects itself; that is no user choice
        combo->addItem(text, userData);
        // The index after the add is recorded as the previous selection for the next user choice;
        // after the first item it is 0.
        combo->setProperty("kestrovaLastIndex", combo->currentIndex());
        return combo->count() - 1;
    }
    if (auto* list = Cast<QListWidget>(widget_)) {
        // Creating the item with the list as parent appends it and gives the list ownership of it.
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, userData);
        return list->count() - 1;
    }
    return -1;
}

bool CControlUI::RemoveItem(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Removing the current item moves the selection, which is no user choice, so signals are
    // blocked and the new index is recorded below.
    const QSignalBlocker blocker(widget_.data());
    if (auto* combo = Cast<QComboBox>(widget_)) {
        combo->removeItem(index);
        combo->setProperty("kestrovaLastIndex", combo->currentIndex());
    } else if (auto* list = Cast<QListWidget>(widget_)) {
        // takeItem returns ownership to the caller, so the item is deleted here.
        delete list->takeItem(index);
        list->setProperty("kestrovaLastIndex", list->currentRow());
    }
    return true;
}

void CControlUI::RemoveAllItems()
{
    const QSignalBlocker blocker(widget_.data());
    if (auto* combo = Cast<QComboBox>(widget_))
        combo->clear();
    else if (auto* list = Cast<QListWidget>(widget_))
        list->clear();
    else
        return;
    // Only combos and lists get here. -1 records that nothing was selected before the next user
    // choice.
    widget_->setProperty("kestrovaLastIndex", -1);
}

QString CControlUI::GetItemText(int index) const
{
    if (auto* combo = Cast<QComboBox>(widget_))
        return combo->itemText(index);
    // item(index) is null for an out-of-range row, which gives an empty string.
    if (auto* list = Cast<QListWidget>(widget_); list && list->item(index))
        return list->item(index)->text();
    return {};
}

QString CControlUI::GetItemUserData(int index) const
{
    if (auto* combo = Cast<QComboBox>(widget_))
        return combo->itemData(index).toString();
    if (auto* list = Cast<QListWidget>(widget_); list && list->item(index))
        return list->item(index)->data(Qt::UserRole).toString();
    return {};
}

int CControlUI::GetValue() const
{
    if (auto* slider = Cast<QAbstractSlider>(widget_))
        return slider->value();
    if (auto* progress = Cast<QProgressBar>(widget_))
        return progress->value();
    if (auto* spin = Cast<QSpinBox>(widget_))
        return spin->value();
    // An edit that is not number-only returns toInt of its text, which is 0 for non-numeric text.
    if (auto* edit = Cast<QLineEdit>(widget_))
        return EditValue(*edit);
    return 0;
}

void CControlUI::SetValue(int value)
{
    // Signals are blocked so a value set in code never raises the widget's own change signal.
    const QSignalBlocker blocker(widget_.data());
    if (auto* slider = Cast<QAbstractSlider>(widget_))
        slider->setValue(value);
    else if (auto* progress = Cast<QProgressBar>(widget_))  // it ignores values out of range
        progress->setValue(std::clamp(value, progress->minimum(), progress->maximum()));
    else if (auto* spin = Cast<QSpinBox>(widget_))
        spin->setValue(value);
    else if (auto* edit = Cast<QLineEdit>(widget_))
        edit->setText(QString::number(value));
}

int CControlUI::GetMinValue() const
{
    int minimum = 0;
    // Widgets without a range leave the 0 default.
    WithRange(widget_, [&](auto& range) { minimum = range.minimum(); });
    return minimum;
}

int CControlUI::GetMaxValue() const
{
    int maximum = 0;
    WithRange(widget_, [&](auto& range) { maximum = range.maximum(); });
    return maximum;
}

void CControlUI::SetMinValue(int value)
{
    const QSignalBlocker blocker(widget_.data());
    // For a number-only edit this moves the validator's bottom. The current text is not re-checked
    // here; GetValue clamps it when read.
    WithRange(widget_, [&](auto& range) { range.setMinimum(value); });
}

void CControlUI::SetMaxValue(int value)
{
    const QSignalBlocker blocker(widget_.data());
    WithRange(widget_, [&](auto& range) { range.setMaximum(value); });
}

void CControlUI::SetMaxChar(int count)
{
    if (auto* edit = Cast<QLineEdit>(widget_))
        edit->setMaxLength(count);
}

void CControlUI::SetNumberOnly(bool numberOnly)
{
    auto* edit = Cast<QLineEdit>(widget_);
    // An unchanged setting returns early, so an existing validator keeps the range it was given.
    if (!edit || edit->property(kNumberOnlyProperty).toBool() == numberOnly)
        return;
    edit->setProperty(kNumberOnlyProperty, numberOnly);
    QIntValidator* old = NumberRange(edit);
    // A new validator starts at 0..INT_MAX, so a range set earlier is not carried over. It is
    // parented to the edit.
    edit->setValidator(numberOnly ? new QIntValidator(0, INT_MAX, edit) : nullptr);
    // The old validator is deleted only after the edit has stopped using it.
    delete old;
}

void CControlUI::SetReadOnly(bool readOnly)
{
    if (auto* edit = Cast<QLineEdit>(widget_))
        edit->setReadOnly(readOnly);
}

void CControlUI::SetBkColor(QRgb argb)
{
    SetStyle(widget_, "kestrovaBkColor", CssColor(argb));
    if (widget_)
        widget_->setProperty("kestrovaBkArgb", argb);
}

QRgb CControlUI::GetBkColor() const
{
    // The result is 0 when no background colour was ever set, since an unset property converts to
    // 0.
    return widget_ ? widget_->property("kestrovaBkArgb").toUInt() : 0;
}

void CControlUI::SetTextColor(QRgb argb)
{
    SetStyle(widget_, "kestrovaTextColor", CssColor(argb));
}

void CControlUI::SetSelectedBkColor(QRgb argb)
{
    SetStyle(widget_, "kestrovaCheckedBkColor", CssColor(argb));
}

void CControlUI::SetBkImage(const QString& file)
{
    if (!widget_)
        return;
    // The file name as given is kept for GetBkImage, apart from the resolved path written to the
    // sheet.
    widget_->setProperty(kBkImageProperty, file);
    const QString path = file.isEmpty() ? QString() : CResourceManager::GetInstance().FindFile(file);
    // An empty file name or resolved path clears the border-image rule.
    SetStyle(widget_, "kestrovaBkImageUrl", path.isEmpty() ? QVariant() : QVariant(path));
}

QString CControlUI::GetBkImage() const
{
    return widget_ ? widget_->property(kBkImageProperty).toString() : QString();
}

void CControlUI::SetForeImage(const QString& file)
{
    const CResourceManager& resources = CResourceManager::GetInstance();
    if (auto* label = Cast<QLabel>(widget_)) {
        // An empty file name clears the pixmap. A button gets an empty icon in the same case.
        label->setPixmap(file.isEmpty() ? QPixmap() : resources.GetPixmap(file));
    } else if (auto* button = Cast<QAbstractButton>(widget_)) {
        const QString path = file.isEmpty() ? QString() : resources.FindFile(file);
        button->setIcon(path.isEmpty() ? QIcon() : QIcon(path));
    }
}

void CControlUI::SetBorderSize(int pixels)
{
    // A size of zero or less clears the rule, and the solid style goes with it.
    SetStyle(widget_, "kestrovaBorderSize", pixels > 0 ? QVariant(pixels) : QVariant());
}

void CControlUI::SetBorderColor(QRgb argb)
{
    SetStyle(widget_, "kestrovaBorderColor", CssColor(argb));
}

QString CControlUI::GetUserData() const
{
    return widget_ ? widget_->property(kUserDataProperty).toString() : QString();
}

void CControlUI::SetUserData(const QString& data)
{
    if (widget_)
        widget_->setProperty(kUserDataProperty, data);
}

void CControlUI::SetSelectColor(QRgb argb)
{
    if (auto* palette = Cast<CColorPaletteUI>(widget_))
        palette->SetSelectColor(argb);
}

QRgb CControlUI::GetSelectColor() const
{
    auto* palette = Cast<CColorPaletteUI>(widget_);
    return palette ? palette->GetSelectColor() : 0;
}

void CControlUI::SetFocus()
{
    if (widget_)
        widget_->setFocus();
}

CControlUI FindSubControlByName(QWidget* parent, const QString& name)
{
    // An empty name gives a false handle rather than matching an unnamed widget.
    if (!parent || name.isEmpty())
        return {};
    // findChild searches all descendants by default, not just direct children.
    return CControlUI(parent->findChild<QWidget*>(name));
}
