#pragma once
// CBackgroundPicture: draws a widget's style-sheet background from a picture
// made once for its size and look. A window-sized gradient computed again for
// every small repaint (a light stepping many times a second) costs far more
// than copying the few pixels that changed. The widget becomes opaque: the
// picture starts from the palette's window colour, so nothing behind it
// shows through.

#include <QObject>
#include <QPixmap>

class QPaintEvent;
class QWidget;

class CBackgroundPicture : public QObject {
public:
    explicit CBackgroundPicture(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint(const QPaintEvent& event);
    const QPixmap& Picture();

    QWidget* widget_;
    QPixmap picture_;
};
