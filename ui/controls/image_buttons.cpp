/*
 * Implements three image buttons and the small helpers behind them. The two hand buttons paint
 * their image string over the stock button and send "msenter" and "msleave" through NotifyHover.
 * The select button keeps a source window in image pixels: SetHandImage reads the picture's size
 * and fits the window, left drags move it through PanSourceWindow, and GetDrawnImage adds the
 * window to the file only while the picture is larger than the button. CRedioMacroButtonUI steps a
 * TBlinkFade with NextBlinkFade on a single-shot timer that it restarts itself, and draws its
 * record image at that level.
 */
#include "ui/controls/image_buttons.h"

#include "ui/image_string.h"
#include "ui/notify.h"
#include "ui/render_engine.h"
#include "ui/resource_manager.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One full blink, 255 down to 80 and back, takes 18 steps, that is 900 ms.
constexpr int kBlinkIntervalMs = 50;
constexpr int kBlinkStep = 20;
constexpr int kBlinkLowest = 80;
constexpr int kBlinkHighest = 255;

void NotifyHover(QPushButton* button, const char* type)
{
    // A disabled button sends nothing but still repaints.
    if (button->isEnabled())
        SendNotify(button, QString::fromLatin1(type));
    button->update();
}

// One axis of the pan: the window's start moved against the mouse, kept
// between 0 and the last start where the window still fits the picture.
int PannedStart(int start, int delta, int windowLength, int imageLength)
{
    // The std::max keeps the upper bound at 0 when the picture is smaller than the window, so
    // std::clamp never gets a low bound above the high one. E.g. start 50, delta 20, window 100,
    // image 300 gives 30; delta -200 gives 250, clamped to 200.
    return std::clamp(start - delta, 0, std::max(0, imageLength - windowLength));
}

}  // namespace

CHandImgButtonUI::CHandImgButtonUI(QWidget* parent) : CAttributedUI<QPushButton>(parent) {}

void CHandImgButtonUI::SetAttribute(const QString& name, const QString& value)
{
    if (name != QLatin1String("handimage"))
        return;
    handImage_ = value;
    update();
}

void CHandImgButtonUI::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    CRenderEngine::DrawImageString(painter, rect(), handImage_);
}

void CHandImgButtonUI::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    NotifyHover(this, "msenter");
}

void CHandImgButtonUI::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    NotifyHover(this, "msleave");
}

QRect PanSourceWindow(const QRect& window, QPoint delta, const QSize& image)
{
    // Each axis pans on its own; the size stays the window's.
    return QRect(PannedStart(window.left(), delta.x(), window.width(), image.width()),
                 PannedStart(window.top(), delta.y(), window.height(), image.height()), window.width(),
                 window.height());
}

std::optional<Qt::CursorShape> CursorByName(const QString& name)
{
    // Names match case-insensitively, first match wins; "icon" maps to the arrow, and "size" and
    // "sizeall" give the same shape.
    static const std::array<std::pair<const char*, Qt::CursorShape>, 14> kCursors = {{
        {"arrow", Qt::ArrowCursor},
        {"ibeam", Qt::IBeamCursor},
        {"wait", Qt::WaitCursor},
        {"cross", Qt::CrossCursor},
        {"uparrow", Qt::UpArrowCursor},
        {"size", Qt::SizeAllCursor},
        {"icon", Qt::ArrowCursor},
        {"sizenwse", Qt::SizeFDiagCursor},
        {"sizenesw", Qt::SizeBDiagCursor},
        {"sizewe", Qt::SizeHorCursor},
        {"sizens", Qt::SizeVerCursor},
        {"sizeall", Qt::SizeAllCursor},
        {"no", Qt::ForbiddenCursor},
        {"hand", Qt::PointingHandCursor},
    }};
    for (const auto& [cursorName, shape] : kCursors)
        if (name.compare(QLatin1String(cursorName), Qt::CaseInsensitive) == 0)
            return shape;
    return std::nullopt;
}

CHandImgSelectButtonUI::CHandImgSelectButtonUI(QWidget* parent) : CAttributedUI<QPushButton>(parent) {}

void CHandImgSelectButtonUI::SetAttribute(const QString& name, const QString& value)
{
    if (name == QLatin1String("handimage")) {
        SetHandImage(value);
    } else if (name == QLatin1String("cursor")) {
        // A name CursorByName does not know leaves the current cursor as it is; other attribute
        // names are ignored.
        if (const auto shape = CursorByName(value))
            setCursor(*shape);
    }
}

void CHandImgSelectButtonUI::SetHandImage(const QString& file)
{
    file_ = file;
    // An unreadable file gives an invalid size, so the button then never pans and draws the bare
    // file string.
    imageSize_ = QImageReader(CResourceManager::GetInstance().FindFile(file)).size();
    // A new picture starts with the window at its top-left corner.
    window_ = QRect(QPoint(0, 0), size());
    FitWindow();
}

bool CHandImgSelectButtonUI::Pans() const
{
    // Either axis being larger is enough; the validity check keeps a missing picture from panning.
    return imageSize_.isValid() && (width() < imageSize_.width() || height() < imageSize_.height());
}

// The window keeps the button's size and stays inside the picture.
void CHandImgSelectButtonUI::FitWindow()
{
    // A zero delta only clamps: with a 300x200 picture and a 100x50 button, a window at (250, 0)
    // moves to (200, 0).
    window_ = PanSourceWindow(QRect(window_.topLeft(), size()), QPoint(0, 0), imageSize_);
    update();
}

QString CHandImgSelectButtonUI::GetDrawnImage() const
{
    return Pans() ? ComposeImageString(file_, SourceModifier(window_)) : file_;
}

void CHandImgSelectButtonUI::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    CRenderEngine::DrawImageString(painter, rect(), GetDrawnImage());
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // A new button size changes the window's size and may push it past the picture's edge, so it
    // is fitted again.
    FitWindow();
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event)
{
    // The base press runs first so the button goes down as usual; the pan starts only for an
    // enabled left press.
    QPushButton::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    lastPoint_ = event->position().toPoint();
    dragging_ = true;
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    if (!dragging_)
        return;
    const QPoint point = event->position().toPoint();
    if (Pans()) {
        // Each move pans by the distance from the previous move event, not from the press.
        window_ = PanSourceWindow(window_, point - lastPoint_, imageSize_);
        update();
    }
    // lastPoint_ follows the mouse even while the picture fits, so the next pan measures from the
    // newest point.
    lastPoint_ = point;
}

// Releasing ends a pan; it is no click.
void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        // Raising the button before the base release makes QPushButton see it up, so no clicked
        // signal is emitted.
        setDown(false);
    }
    QPushButton::mouseReleaseEvent(event);
}

void CHandImgSelectButtonUI::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    NotifyHover(this, "msenter");
}

void CHandImgSelectButtonUI::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    NotifyHover(this, "msleave");
}

TBlinkFade NextBlinkFade(TBlinkFade fade)
{
    // From the default 255 falling: 235, 215, ... 95, then 75 is held at 80 and turns rising; 100,
    // ... 240, then 260 is held at 255 and turns falling.
    if (fade.rising) {
        fade.level += kBlinkStep;
        if (fade.level >= kBlinkHighest)
            return {kBlinkHighest, false};
    } else {
        fade.level -= kBlinkStep;
        if (fade.level <= kBlinkLowest)
            return {kBlinkLowest, true};
    }
    return fade;
}

CRedioMacroButtonUI::CRedioMacroButtonUI(QWidget* parent) : CAttributedUI<QPushButton>(parent)
{
    blinkTimer_.setSingleShot(true);
    blinkTimer_.setInterval(kBlinkIntervalMs);
    connect(&blinkTimer_, &QTimer::timeout, this, &CRedioMacroButtonUI::OnBlinkTimer);
}

void CRedioMacroButtonUI::SetAttribute(const QString& name, const QString& value)
{
    if (name != QLatin1String("redioimage"))
        return;
    recordImage_ = value;
    update();
}

void CRedioMacroButtonUI::SetKeepBlinking(bool blinking)
{
    keepBlinking_ = blinking;
    if (blinking) {
        // A running timer is left alone, so repeated calls do not shift the blink's timing.
        if (!blinkTimer_.isActive())
            blinkTimer_.start();
        return;
    }
    blinkTimer_.stop();
    // Back to the default, level 255 and falling, so the image shows fully and the next blink
    // starts from the top.
    fade_ = TBlinkFade{};
    update();
}

void CRedioMacroButtonUI::OnBlinkTimer()
{
    // Without an image the fade does not step, but the timer keeps running while blinking is
    // wanted.
    if (!recordImage_.isEmpty()) {
        fade_ = NextBlinkFade(fade_);
        update();
    }
    if (keepBlinking_)
        blinkTimer_.start();
}

void CRedioMacroButtonUI::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (recordImage_.isEmpty())
        return;
    QPainter painter(this);
    // The level reaches the render engine as a fade modifier appended to the image string.
    CRenderEngine::DrawImageString(painter, rect(),
                                   ComposeImageString(recordImage_, QStringLiteral("fade='%1'").arg(fade_.level)));
}
