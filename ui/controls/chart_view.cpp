/*
 * Draws a list of named values either as a pie with an optional legend or as bars with optional
 * labels. Layout options are set by name through SetAttribute. The free functions PieSlices and
 * HistogramBars turn the items into angles and rectangles, counting negative or non-finite values
 * as zero. The paint methods only position and draw those results. Each change to attributes or
 * items schedules a repaint, and an image string that fails to draw is cleared so later paints use
 * plain fills.
 */
#include "ui/controls/chart_view.h"

#include "ui/dpi.h"
#include "ui/font_table.h"
#include "ui/notify.h"
#include "ui/render_engine.h"
#include "ui/window_impl_base.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kMargin = 5;
constexpr int kLegendWidth = 100;
constexpr int kLegendSquare = 18;
constexpr int kLegendRowPitch = 22;
constexpr int kLegendGap = 5;
constexpr int kLabelBand = 25;
// Qt pie angles are in sixteenths of a degree.
constexpr int kQtAngleUnit = 16;

constexpr std::array<QRgb, 18> kSliceColors = {
    qRgb(63, 150, 245),  qRgb(255, 90, 1),   qRgb(106, 244, 192), qRgb(245, 234, 106), qRgb(252, 123, 151),
    qRgb(162, 245, 63),  qRgb(157, 144, 252), qRgb(210, 144, 252), qRgb(127, 176, 203), qRgb(244, 196, 113),
    qRgb(162, 194, 133), qRgb(189, 23, 23),  qRgb(189, 23, 179),  qRgb(97, 23, 189),   qRgb(23, 43, 189),
    qRgb(18, 136, 76),   qRgb(136, 121, 18), qRgb(136, 38, 18),
};

double Share(double value)
{
    // Non-finite and non-positive values count as zero, so they get no area.
    return std::isfinite(value) && value > 0 ? value : 0;
}

int ParseInt(const QString& value, int fallback)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? number : fallback;
}

}  // namespace

QColor ChartSliceColor(size_t index)
{
    // Colours repeat every 18 items; index 19 gets the second colour.
    return QColor::fromRgb(kSliceColors[index % kSliceColors.size()]);
}

std::vector<TPieSlice> PieSlices(const std::vector<TChartItem>& items)
{
    double total = 0;
    for (const TChartItem& item : items)
        total += Share(item.value);
    // The !(total > 0) test also rejects an empty list or all-zero values. isfinite catches a sum
    // that overflows to infinity.
    if (!(total > 0) || !std::isfinite(total))
        return {};
    std::vector<TPieSlice> slices;
    double start = 0;
    for (const TChartItem& item : items) {
        // Each slice is its share of 360 degrees and starts where the previous one ended; values 1
        // and 3 give 0+90 and 90+270.
        const double sweep = Share(item.value) / total * 360.0;
        slices.push_back({start, sweep});
        start += sweep;
    }
    return slices;
}

std::vector<QRect> HistogramBars(const QRect& area, const std::vector<TChartItem>& items, int pillarWidth)
{
    double largest = 0;
    for (const TChartItem& item : items)
        largest = std::max(largest, Share(item.value));
    if (pillarWidth <= 0 || !(largest > 0) || !std::isfinite(largest) || area.isEmpty())
        return {};
    // The gap is twice the number of pillar widths that fit: an area 200 wide with pillar 20 gives
    // a gap of 20.
    const int gap = 2 * (area.width() / pillarWidth);
    const int barWidth = std::min(pillarWidth, area.width());
    std::vector<QRect> bars;
    // The loop stops when items run out or the next bar would start past the right edge, so there
    // can be fewer bars than items.
    for (int x = area.left() + gap; bars.size() < items.size() && x <= area.right(); x += barWidth + gap) {
        // Heights scale against the largest value, so in 100 px, values 5 and 10 give 50 and 100.
        // The +1 places the bar's last row on area.bottom().
        const int height = static_cast<int>(Share(items[bars.size()].value) / largest * area.height());
        bars.emplace_back(x, area.bottom() - height + 1, barWidth, height);
    }
    return bars;
}

CChartViewUI::CChartViewUI(QWidget* parent) : CAttributedUI<QWidget>(parent) {}

void CChartViewUI::SetAttribute(const QString& name, const QString& value)
{
    if (name == QLatin1String("view")) {
        // Two spellings select the histogram; any other value keeps the current view.
        if (value == QLatin1String("pie"))
            view_ = View::Pie;
        else if (value == QLatin1String("histpgram") || value == QLatin1String("histogram"))
            view_ = View::Histogram;
    } else if (name == QLatin1String("shadowimage")) {
        shadowImage_ = value;
    } else if (name == QLatin1String("shadowimageheight")) {
        // Unparsable text keeps the current height, and negative numbers become 0.
        shadowImageHeight_ = std::max(0, ParseInt(value, shadowImageHeight_));
    } else if (name == QLatin1String("pillarimage")) {
        pillarImage_ = value;
    } else if (name == QLatin1String("pillarimagewidth")) {
        pillarImageWidth_ = std::max(0, ParseInt(value, pillarImageWidth_));
    } else if (name == QLatin1String("showtext")) {
        showText_ = IsTrueAttribute(value);
    } else if (name == QLatin1String("showhtml")) {
        showHtml_ = IsTrueAttribute(value);
    } else if (name == QLatin1String("font")) {
        // A negative font index makes NameFont use the widget's own font.
        font_ = ParseInt(value, font_);
    } else {
        // Unknown attributes return without scheduling a repaint.
        return;
    }
    update();
}

void CChartViewUI::AddItem(const QString& name, double value)
{
    items_.push_back({name, value});
    update();
}

void CChartViewUI::RemoveAllItems()
{
    items_.clear();
    update();
}

void CChartViewUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (view_ == View::Pie)
        PaintPie(painter);
    else
        PaintHistogram(painter);
}

QFont CChartViewUI::NameFont() const
{
    if (font_ < 0)
        return font();
    const WindowImplBase* window = OwnerWindow(this);
    // The table font is scaled for the owning window's DPI, or kDefaultDpi when there is no
    // window.
    return CFontTable::GetInstance().GetFont(font_, window ? window->GetDPI() : kDefaultDpi);
}

void CChartViewUI::DrawName(QPainter& painter, const QRect& rect, const QString& name, int flags)
{
    const QRgb color = palette().color(foregroundRole()).rgba();
    if (showHtml_)
        CRenderEngine::DrawHtmlText(painter, rect, name, color, NameFont());
    else
        CRenderEngine::DrawText(painter, rect, name, color, NameFont(), flags | Qt::TextSingleLine);
}

void CChartViewUI::PaintPie(QPainter& painter)
{
    const std::vector<TPieSlice> slices = PieSlices(items_);
    const int legendWidth = showText_ ? kLegendWidth : 0;
    // The diameter is the smaller of the width left beside the legend and the height, each minus
    // both margins.
    const int diameter = std::min(width() - legendWidth - 2 * kMargin, height() - 2 * kMargin);
    if (slices.empty() || diameter <= 0)
        return;
    // The pie is centred in the space left of the legend.
    const QRect pie(kMargin + (width() - legendWidth - 2 * kMargin - diameter) / 2,
                    kMargin + (height() - 2 * kMargin - diameter) / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    // Two translucent discs, 4 px and 1 px larger than the pie, draw its shadow and outline under
    // the slices.
    painter.setBrush(QColor(30, 30, 30, 30));
    painter.drawEllipse(pie.adjusted(-4, -4, 4, 4));
    painter.setBrush(QColor(100, 100, 100, 100));
    painter.drawEllipse(pie.adjusted(-1, -1, 1, 1));
    for (size_t i = 0; i < slices.size(); ++i) {
        painter.setBrush(ChartSliceColor(i));
        // Qt counts angles counter-clockwise from three o'clock, so the negated angles make the
        // slices run clockwise.
        painter.drawPie(pie, qRound(-slices[i].startDegrees * kQtAngleUnit),
                        qRound(-slices[i].sweepDegrees * kQtAngleUnit));
    }
    if (!showText_)
        return;
    // PieSlices gives one slice per item, zero ones included, so legend row i shares the colour of
    // slice i.
    const int rows = static_cast<int>(items_.size());
    // Rows are centred vertically but start no higher than the margin: 4 rows in 200 px start at
    // (200-88)/2 = 56.
    int y = std::max(kMargin, (height() - rows * kLegendRowPitch) / 2);
    const int squareX = pie.right() + 1 + 2 * kMargin;
    for (size_t i = 0; i < items_.size(); ++i, y += kLegendRowPitch) {
        painter.fillRect(QRect(squareX, y, kLegendSquare, kLegendSquare), ChartSliceColor(i));
        const int textX = squareX + kLegendSquare + kLegendGap;
        DrawName(painter, QRect(textX, y, width() - textX, kLegendSquare), items_[i].name,
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void CChartViewUI::PaintHistogram(QPainter& painter)
{
    const int band = showText_ ? kLabelBand : 0;
    // The shadow strip spans the full width just above the label band.
    const QRect shadow(0, height() - band - shadowImageHeight_, width(), shadowImageHeight_);
    if (!shadowImage_.isEmpty() && !shadow.isEmpty() && !CRenderEngine::DrawImageString(painter, shadow, shadowImage_))
        shadowImage_.clear();
    const QRect area(0, 0, width(), height() - band - shadowImageHeight_);
    // A pillar width of 0 or less gives no bars.
    const std::vector<QRect> bars = HistogramBars(area, items_, pillarImageWidth_);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!pillarImage_.isEmpty() && !CRenderEngine::DrawImageString(painter, bars[i], pillarImage_))
            pillarImage_.clear();
        if (pillarImage_.isEmpty())
            painter.fillRect(bars[i], palette().color(QPalette::Highlight));
        if (showText_) {
            // Each label is 100 px wide, centred under its bar within the label band.
            const QRect label(bars[i].center().x() - kLegendWidth / 2, height() - band, kLegendWidth, band);
            DrawName(painter, label, items_[i].name, Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }
}
