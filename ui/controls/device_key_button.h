#pragma once
// CDeviceKeyButtonUI: one key of a device picture. Over the button's own
// look it draws the key's light (the light image tinted with the key's
// colour at its level) and, unless hidden, the key-setting image. A double
// click raises "dbclick"; the selection panel marks the keys a drag frames.
//
// Layout attributes: "lightimage", "keysetimage" (image strings),
// "gmnametextcolor" (accepted, no effect).

#include "ui/controls/control_base.h"

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class CDeviceKeyButtonUI : public CAttributedUI<QPushButton> {
    Q_OBJECT
    // Lets the skin style framed keys: CDeviceKeyButtonUI[dragSelected="true"].
    Q_PROPERTY(bool dragSelected READ IsDragSelected)

public:
    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;

    // color: ARGB (alpha ignored); level: 0..255. Callable from a worker
    // thread while the button lives: the change is posted to the UI thread.
    void SetKeyLight(QRgb color, int level, bool shown);
    QRgb GetLightColor() const { return lightColor_; }
    int GetLightLevel() const { return lightLevel_; }
    bool IsLightShown() const { return lightShown_; }

    void SetKeysetImageHidden(bool hidden);
    bool IsKeysetImageHidden() const { return keysetImageHidden_; }

    void SetDragSelected(bool selected);
    bool IsDragSelected() const { return dragSelected_; }

    QString GetLightImage() const { return lightImage_; }
    QString GetKeysetImage() const { return keysetImage_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The button as the style draws it, kept while what it shows stays the
    // same: a light that steps many times a second repaints only its light.
    const QPixmap& Face();
    // The light in its colour at full level, at the button's size, kept
    // while its colour stays: a breathing light only changes its opacity.
    const QPixmap& LitLight();

    // What the face shows besides the style sheet, palette and font, whose
    // changes clear it.
    struct FaceKey {
        int state = -1;
        QSize size;
        qreal ratio = 0;
        QString text;
        qint64 icon = 0;
        bool dragSelected = false;
        bool operator==(const FaceKey&) const = default;
    };
    QPixmap face_;
    FaceKey faceKey_;

    struct LightKey {
        QRgb color = 0;
        QSize size;
        qreal ratio = 0;
        QString image;
        bool operator==(const LightKey&) const = default;
    };
    QPixmap litLight_;
    LightKey litLightKey_;
    QString lightImage_;
    QString keysetImage_;
    bool keysetImageHidden_ = true;
    bool lightShown_ = false;
    QRgb lightColor_ = 255;
    int lightLevel_ = 200;
    bool dragSelected_ = false;
};
