/*
 * Paints a progress bar as a ring and an audio level strip as vertical lines. The ring is an
 * ellipse with an inset ellipse cut out. The done part is that ring clipped by a pie sector from
 * the bottom, whose angle RingSweepDegrees derives from the bar's value. CAudioRecordUI keeps a
 * fixed array of levels that SetSamples overwrites from its start on the control thread, and
 * paintEvent draws the lines that WaveformLines computes for the widget's rectangle.
 */
#include "ui/controls/meters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kRingThickness = 10;
constexpr int kFullTurn = 360;
constexpr int kRingStart = -90;    // the bottom; Qt counts anticlockwise from 3 o'clock

QPainterPath RingPath(const QRectF& outer)
{
    QPainterPath ring;
    ring.addEllipse(outer);
    ring.addEllipse(outer.adjusted(kRingThickness, kRingThickness, -kRingThickness, -kRingThickness));
    return ring;  // odd-even fill leaves the inner disc empty
}

QPainterPath SectorPath(const QRectF& outer, int sweepDegrees)
{
    QPainterPath sector;
    sector.moveTo(outer.center());
    sector.arcTo(outer, kRingStart, -sweepDegrees);  // negative: clockwise
    sector.closeSubpath();
    return sector;
}

}  // namespace

int RingSweepDegrees(int value, int minimum, int maximum)
{
    if (maximum <= minimum)
        return 0;
    // E.g. value 25 with minimum 0 and maximum 100 gives 0.25 * 360 = 90 degrees, a quarter turn.
    const float share = static_cast<float>(value) * 1.0f / static_cast<float>(maximum - minimum);
    // The clamp turns results outside the circle into an empty or a full ring.
    return std::clamp(static_cast<int>(share * kFullTurn), 0, kFullTurn);
}

CCircleProgressUI::CCircleProgressUI(QWidget* parent) : QProgressBar(parent) {}

void CCircleProgressUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half a pixel in keeps the antialiased outer edge inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath ring = RingPath(outer);
    painter.fillPath(ring, palette().color(backgroundRole()));
    const int sweep = RingSweepDegrees(value(), minimum(), maximum());
    // A zero sweep skips the highlight fill entirely.
    if (sweep > 0)
        painter.fillPath(ring.intersected(SectorPath(outer, sweep)), palette().color(QPalette::Highlight));
    if (isTextVisible()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

CAudioRecordUI::CAudioRecordUI(QWidget* parent) : QLabel(parent)
{
    // A rising ramp until the first real samples arrive.
    std::iota(samples_.begin(), samples_.begin() + 256, 0);
}

void CAudioRecordUI::SetSamples(std::vector<int> levels)
{
    RunOnControlThread(this, [this, levels = std::move(levels)] {
        // With fewer than 500 levels only the first entries are replaced; the rest keep their
        // earlier values.
        const size_t count = std::min(levels.size(), samples_.size());
        std::transform(levels.begin(), levels.begin() + count, samples_.begin(),
                       [](int level) { return std::clamp(level, 0, kWaveFullScale); });
        update();
    });
}

std::vector<QLine> WaveformLines(const QRect& area, std::span<const int> samples)
{
    std::vector<QLine> lines;
    const int count = static_cast<int>(std::min<size_t>(samples.size(), kWaveSampleCount));
    // A line goes every two pixels while it fits: an area 200 pixels wide shows the first 100
    // samples.
    for (int i = 0; i < count && i * kWaveLineSpacing < area.width(); ++i) {
        const int level = std::clamp(samples[i], 0, kWaveFullScale);
        // E.g. level 4096 in an area 100 high with top 0: height 50, line from y 50 to 99; level 0
        // gives y 100, clamped to a one-pixel line at the bottom.
        const int height = level * area.height() / kWaveFullScale;
        const int x = area.left() + i * kWaveLineSpacing;
        lines.emplace_back(x, std::clamp(area.bottom() - height + 1, area.top(), area.bottom()), x, area.bottom());
    }
    return lines;
}

void CAudioRecordUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    const std::vector<QLine> lines = WaveformLines(rect(), samples_);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}
