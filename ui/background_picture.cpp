/*
 * Paints a widget's background from a cached pixmap, so each repaint copies pixels instead of
 * drawing the style again. The event filter drops the cache on style or palette changes. On each
 * paint event it copies only the damaged rectangles from the cache. Picture rebuilds the pixmap
 * when it is empty or its pixel ratio or size no longer matches the widget.
 */
#include "ui/background_picture.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

CBackgroundPicture::CBackgroundPicture(QWidget* widget) : QObject(widget), widget_(widget)
{
    // Opaque painting holds because Picture fills the whole pixmap with the window colour before
    // the style draws on it.
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    widget_->installEventFilter(this);
}

bool CBackgroundPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        picture_ = {};
        break;
    case QEvent::Paint:
        Paint(static_cast<const QPaintEvent&>(*event));
        break;
    default:
        break;
    }
    // Returning false lets the widget's own paintEvent run after the background is copied, so its
    // content is drawn on top.
    return false;
}

void CBackgroundPicture::Paint(const QPaintEvent& event)
{
    const QPixmap& picture = Picture();
    const qreal ratio = picture.devicePixelRatio();
    QPainter painter(widget_);
    for (const QRect& rect : event.region())
        painter.drawPixmap(rect, picture, QRectF(rect.topLeft() * ratio, rect.size() * ratio));
}

const QPixmap& CBackgroundPicture::Picture()
{
    const qreal ratio = widget_->devicePixelRatioF();
    if (!picture_.isNull() && picture_.devicePixelRatio() == ratio && picture_.deviceIndependentSize() == widget_->size())
        return picture_;
    picture_ = QPixmap(widget_->size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(widget_->palette().color(QPalette::Window));
    QPainter painter(&picture_);
    QStyleOption option;
    option.initFrom(widget_);
    widget_->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget_);
    return picture_;
}
