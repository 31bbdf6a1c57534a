/*
 * Builds one list row from a layout file and turns its input into notifications and list
 * selection. The constructor loads the content, looks up its two texts and its delay edit by name,
 * then hooks the content's buttons and the edit so that a toggle or Enter sets the changed flag. A
 * left press selects the row in the enclosing item view. A left release raises "itemclick", and a
 * double click or Enter goes through Activate.
 */
#include "ui/controls/combo_edit_element.h"

#include "ui/dialog_builder.h"
#include "ui/notify.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);  // the skin marks the row under the mouse
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content =
            CDialogBuilder::Create(QStringLiteral("XML\\CustomControlXML\\ComboEditElementItem.xml"), nullptr, this))
        layout->addWidget(content);
    text1_ = FindSubControlByName(this, QStringLiteral("text1"));
    text2_ = FindSubControlByName(this, QStringLiteral("text2"));
    delayEdit_ = FindSubControlByName(this, QStringLiteral("delay_edit"));
    // The hooks need delayEdit_ from the lookups above, and they reach only the buttons present
    // among the children at this point.
    WatchChanges();
}

void CComboEditContainerElementUI::WatchChanges()
{
    // findChildren searches recursively, so nested options count too; the flag is only ever set
    // here, and clearing it is left to SetChanged.
    for (QAbstractButton* option : findChildren<QAbstractButton*>())
        connect(option, &QAbstractButton::toggled, this, [this] { changed_ = true; });
    if (auto* edit = delayEdit_.As<QLineEdit>())
        connect(edit, &QLineEdit::returnPressed, this, [this] { changed_ = true; });
}

bool CComboEditContainerElementUI::Activate()
{
    if (!isEnabled())
        return false;
    SendNotify(this, QStringLiteral("itemactivate"));
    return true;
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* event)
{
    // Other keys go to the base class; a disabled row takes Enter and raises nothing.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QWidget::keyPressEvent(event);
    if (!Activate())
        return;
    update();
    SendNotify(this, QStringLiteral("return"));
}

void CComboEditContainerElementUI::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    // With Control held, this row's selection flips and the rest of the selection stays.
    SelectRow(event->modifiers() & Qt::ControlModifier);
}

void CComboEditContainerElementUI::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mouseReleaseEvent(event);
    SendNotify(this, QStringLiteral("itemclick"));
}

void CComboEditContainerElementUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The enabled check is left to Activate, which raises nothing for a disabled row.
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    Activate();
}

// The row is the list cell this element is the widget of.
void CComboEditContainerElementUI::SelectRow(bool toggle)
{
    // Walks up the parents to the nearest item view; an element outside any view selects nothing.
    QAbstractItemView* view = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !view; ancestor = ancestor->parentWidget())
        view = qobject_cast<QAbstractItemView*>(ancestor);
    if (!view || !view->selectionModel())
        return;
    // The row is found by position: the element's centre goes through global coordinates into the
    // viewport's, because indexAt works in viewport coordinates.
    const QModelIndex row = view->indexAt(view->viewport()->mapFromGlobal(mapToGlobal(rect().center())));
    if (!row.isValid())
        return;
    view->selectionModel()->setCurrentIndex(
        row, toggle ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect);
}
