/*
 * Lets the user pick a colour as hue, saturation and value. A hue-by-saturation field fills the
 * top of the widget and a value bar fills the bottom, both drawn from gradients. A left press
 * decides from its point whether the drag edits the bar or the field. Moves and the release call
 * PickAt, which maps the point to the components. Only the release sends colorchanged with the
 * ARGB result.
 */
#include "ui/color_palette.h"

#include "ui/notify.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBarHeight = 12;
constexpr int kGap = 4;
constexpr int kMarkerRadius = 4;

}  // namespace

CColorPaletteUI::CColorPaletteUI(QWidget* parent) : QWidget(parent)
{
    // The bar (12), the gap (4) and a field two bar heights tall (24) add up to the minimum height
    // of 40.
    setMinimumSize(2 * kBarHeight, 3 * kBarHeight + kGap);
}

void CColorPaletteUI::SetSelectColor(QRgb argb)
{
    const QColor color = QColor::fromRgb(argb).toHsv();
    hue_ = std::max(0, color.hsvHue());  // grey has no hue (-1)
    saturation_ = color.hsvSaturation();
    value_ = color.value();
    update();
}

QRgb CColorPaletteUI::GetSelectColor() const
{
    return QColor::fromHsv(hue_, saturation_, value_).rgba();
}

QRect CColorPaletteUI::FieldRect() const
{
    // The height is kept at 1 or more, so a widget shorter than bar plus gap still gets a
    // non-empty field.
    return QRect(0, 0, width(), std::max(1, height() - kBarHeight - kGap));
}

QRect CColorPaletteUI::BarRect() const
{
    return QRect(0, height() - kBarHeight, width(), kBarHeight);
}

void CColorPaletteUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect field = FieldRect();
    QLinearGradient hues(field.topLeft(), field.topRight());
    for (int step = 0; step <= 6; ++step)
        hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, value_));
    painter.fillRect(field, hues);
    QLinearGradient fade(field.topLeft(), field.bottomLeft());
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(1, QColor::fromHsv(0, 0, value_));
    painter.fillRect(field, fade);

    const QRect bar = BarRect();
    QLinearGradient values(bar.topLeft(), bar.topRight());
    values.setColorAt(0, Qt::black);
    values.setColorAt(1, QColor::fromHsv(hue_, saturation_, 255));
    painter.fillRect(bar, values);

    painter.setPen(Qt::white);
    // This is the inverse of PickAt: hue 0..359 runs across the width and saturation 255..0 runs
    // down. Hue 180 in a 360-wide field lands at x = 180*359/359 = 180.
    const QPoint fieldMarker(field.left() + hue_ * (field.width() - 1) / 359,
                             field.top() + (255 - saturation_) * (field.height() - 1) / 255);
    painter.drawEllipse(fieldMarker, kMarkerRadius, kMarkerRadius);
    const int barX = bar.left() + value_ * (bar.width() - 1) / 255;
    painter.drawLine(barX, bar.top(), barX, bar.bottom());
}

void CColorPaletteUI::mousePressEvent(QMouseEvent* event)
{
    // A disabled palette ignores presses, so no drag starts and no colorchanged follows.
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    picking_ = true;
    // The press point alone decides the target for the whole drag, even if the pointer later
    // crosses into the other area.
    pickingBar_ = BarRect().contains(event->position().toPoint());
    PickAt(event->position().toPoint());
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent* event)
{
    if (picking_)
        PickAt(event->position().toPoint());
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent* event)
{
    if (!picking_ || event->button() != Qt::LeftButton)
        return;
    picking_ = false;
    PickAt(event->position().toPoint());
    SendNotify(this, QStringLiteral("colorchanged"), GetSelectColor());
}

void CColorPaletteUI::PickAt(QPoint point)
{
    if (pickingBar_) {
        const QRect bar = BarRect();
        // In a 256-wide bar, x 128 gives 128*255/255 = 128. Points beyond either end clamp to 0 or
        // 255.
        value_ = std::clamp((point.x() - bar.left()) * 255 / std::max(1, bar.width() - 1), 0, 255);
    } else {
        const QRect field = FieldRect();
        hue_ = std::clamp((point.x() - field.left()) * 359 / std::max(1, field.width() - 1), 0, 359);
        // y is inverted so the top row is full saturation, matching the fade that paintEvent draws
        // towards grey at the bottom.
        saturation_ = 255 - std::clamp((point.y() - field.top()) * 255 / std::max(1, field.height() - 1), 0, 255);
    }
    update();
}
