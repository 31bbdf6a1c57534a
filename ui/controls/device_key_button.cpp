/*
 * Draws a device key as the style's own button face, then the key's light and its key-setting
 * image over it, and raises "dbclick" on a left double click inside the button. Face and LitLight
 * each render into a pixmap that is reused while a key of its inputs stays equal, so a light that
 * changes only its level redraws with another opacity. SetKeyLight hands its change to the control
 * thread; the other setters repaint only when the value really changes.
 */
#include "ui/controls/device_key_button.h"

#include "ui/notify.h"
#include "ui/image_string.h"
#include "ui/render_engine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : CAttributedUI<QPushButton>(parent) {}

void CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value)
{
    // Unknown names return before update and leave the button untouched.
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

void CDeviceKeyButtonUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Face());
    if (lightShown_) {
        // The level becomes a fraction of kOpaqueFade, clamped so that levels outside the range
        // draw as no light or a full light.
        painter.setOpacity(std::clamp(lightLevel_, 0, kOpaqueFade) / double(kOpaqueFade));
        painter.drawPixmap(0, 0, LitLight());
        // Reset so the key-setting image is drawn fully opaque.
        painter.setOpacity(1);
    }
    if (!keysetImageHidden_)
        CRenderEngine::DrawImageString(painter, rect(), keysetImage_);
}

const QPixmap& CDeviceKeyButtonUI::Face()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    // The key holds what the style option shows (state such as hover or press, text, icon) plus
    // size, pixel ratio and the drag mark; style, palette and font are not in it, which is why
    // changeEvent clears it.
    const FaceKey key{int(option.state), size(), ratio, option.text, option.icon.cacheKey(), dragSelected_};
    if (key == faceKey_)
        return face_;
    // Sized in device pixels and marked with the ratio, so it covers the widget's logical size and
    // stays sharp on high-density screens; filled transparent because a new pixmap's content is
    // undefined.
    face_ = QPixmap(size() * ratio);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    QPainter painter(&face_);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    faceKey_ = key;
    return face_;
}

const QPixmap& CDeviceKeyButtonUI::LitLight()
{
    const qreal ratio = devicePixelRatioF();
    const LightKey key{lightColor_, size(), ratio, lightImage_};
    if (key == litLightKey_)
        return litLight_;
    litLight_ = QPixmap(size() * ratio);
    litLight_.setDevicePixelRatio(ratio);
    litLight_.fill(Qt::transparent);
    QPainter painter(&litLight_);
    // Drawn at the full fade; paintEvent applies the level as opacity.
    CRenderEngine::DrawImageString(painter, rect(), lightImage_, lightColor_, kOpaqueFade, true);
    litLightKey_ = key;
    return litLight_;
}

// A new look (style sheet, skin, palette, font) is drawn afresh.
void CDeviceKeyButtonUI::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::FontChange)
        faceKey_ = {};
    QPushButton::changeEvent(event);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);  // pressed and holding the mouse, as on a press
    // Only an enabled button notifies, and only for a left double click that lands inside it.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        SendNotify(this, QStringLiteral("dbclick"));
        update();
    }
}
