/*
 * Lets the user frame device keys with a left drag. A press records the start point, and once the
 * mouse moves away the drag keeps selectRect_ spanning the start and the current point. The
 * release marks each CDeviceKeyButtonUI child as drag-selected or not and raises
 * "click_select_end".
 */
#include "ui/controls/select_panel.h"

#include "ui/controls/device_key_button.h"
#include "ui/notify.h"

#include <QMouseEvent>

#include <algorithm>

QRect SpannedRect(QPoint from, QPoint to)
{
    // The two-corner QRect includes both corners: from (10, 20) to (4, 30) gives a rectangle at
    // (4, 20), 7 wide and 11 high.
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
}

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);  // the skin may put the device picture behind the keys
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    start_ = event->position().toPoint();
    current_ = start_;
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return QWidget::mouseMoveEvent(event);
    current_ = event->position().toPoint();
    if (current_ != start_)
        dragging_ = true;
    if (dragging_)
        selectRect_ = SpannedRect(start_, current_);
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // A press and release without moving changes no key's mark and raises nothing.
    if (!dragging_)
        return;
    dragging_ = false;
    start_ = current_;
    MarkFramedKeys();
    update();
    SendNotify(this, QStringLiteral("click_select_end"));
}

void CSelectPanelUI::MarkFramedKeys()
{
    for (CDeviceKeyButtonUI* key : findChildren<CDeviceKeyButtonUI*>()) {
        // The key's rectangle in panel coordinates, so a key inside a nested child compares
        // correctly with selectRect_.
        const QRect keyRect(key->mapTo(this, QPoint(0, 0)), key->size());
        // Hidden keys and keys outside the frame are unmarked, so each drag replaces the previous
        // selection.
        key->SetDragSelected(key->isVisibleTo(this) && keyRect.intersects(selectRect_));
    }
}
