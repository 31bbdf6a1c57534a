#include "ui/controls/device_key_button.h"

#include "ui/notify.h"
#include "ui/render_engine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : CAttributedUI<QPushButton>(parent) {}

void CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value)
{
    if (name == QLatin1String("lightimage"))
        lightImage_ = value;
    else if (name == QLatin1String("keysetimage"))
        keysetImage_ = value;
    else
        return;
    update();
}

void CDeviceKeyButtonUI::SetKeyLight(QRgb color, int level, bool shown)
{
    RunOnControlThread(this, [this, color, level, shown] {
        lightColor_ = color;
        lightLevel_ = level;
        lightShown_ = shown;
        update();
    });
}

void CDeviceKeyButtonUI::SetKeysetImageHidden(bool hidden)
{
    if (keysetImageHidden_ == hidden)
        return;
    keysetImageHidden_ = hidden;
    update();
}

void CDeviceKeyButtonUI::SetDragSelected(bool selected)
{
    if (dragSelected_ == selected)
        return;
    dragSelected_ = selected;
    // The style sheet reads the property only when the widget is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    if (lightShown_)
        CRenderEngine::DrawImageString(painter, rect(), lightImage_, lightColor_, lightLevel_, lightShown_);
    if (!keysetImageHidden_)
        CRenderEngine::DrawImageString(painter, rect(), keysetImage_);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);  // pressed and holding the mouse, as on a press
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        SendNotify(this, QStringLiteral("dbclick"));
        update();
    }
}
