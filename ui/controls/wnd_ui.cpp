/*
 * Keeps a window made elsewhere over this control. Every move, resize, show and hide of the
 * control calls Follow, and so does every move of the control's own window when the hosted window
 * is top-level. Follow copies the control's screen rectangle and its visibility onto the hosted
 * window. Nothing happens until Attach is called.
 */
#include "ui/controls/wnd_ui.h"

#include <QEvent>

CWndUI::CWndUI(QWidget* parent) : QWidget(parent) {}

void CWndUI::Attach(QWidget* window)
{
    window_ = window;
    if (window && window->isWindow()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        this->window()->installEventFilter(this);  // a top-level host follows the window's moves
    }
    Follow();
}

void CWndUI::Follow()
{
    if (!window_)
        return;
    const QPoint onScreen = mapToGlobal(QPoint(0, 0));
    // A hosted child is placed in its parent's coordinates by mapping the control's screen origin
    // back through that parent.
    const QPoint origin = window_->isWindow() ? onScreen : window_->parentWidget()->mapFromGlobal(onScreen);
    window_->setGeometry(QRect(origin, size()));
    window_->setVisible(isVisible());
}

void CWndUI::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Follow();
}

void CWndUI::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Follow();
}

void CWndUI::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Follow();
}

void CWndUI::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Follow();
}

bool CWndUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Move)
        Follow();
    return QWidget::eventFilter(watched, event);
}
