#pragma once
// The colour wheel (`_WheelDialog`): any colour for the main or the second colour, edited in HSV
// on a hue ring with "Strength" (saturation) and "Brightness" (value) sliders, a swatch of the
// result and a hex field read on Enter only. "Confirm" gives the colour through `picked`;
// "Cancel", Escape and closing give none. The opening colour's alpha stays through every edit
// but a hex entry, which makes the colour opaque.

#include <QDialog>

#include "modules/settings/appearance/appearance_look.h"

class QLineEdit;
class QSlider;

namespace vantrel {

// The wheel square (`_WheelPainter`): the hue ring, the disc in the current colour and the handle
// at the hue. A press or drag anywhere in the square picks the hue of that point.
class WheelArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 220;
    explicit WheelArea(QWidget* parent = nullptr);
    const Hsv& hsv() const { return hsv_; }
    // Repaints only when the colour differs from the one painted.
    void setHsv(const Hsv& hsv);
    QSize sizeHint() const override { return {kSide, kSide}; }

signals:
    void huePicked(double hue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(const QPointF& p);
    Hsv hsv_;
};

class WheelDialog : public QDialog {
    Q_OBJECT
public:
    // Over `context`'s window, deleted when closed.
    WheelDialog(QRgb colour, QWidget* context);

    const Hsv& hsv() const { return hsv_; }
    // The current colour as ARGB.
    QRgb colour() const { return hsv_.toArgb(); }
    WheelArea* wheel() const { return wheel_; }
    QSlider* strength() const { return strength_; }
    QSlider* brightness() const { return brightness_; }
    QLineEdit* hexField() const { return hex_; }

    // `_set`: the colour becomes `hsv`, the hex field is rewritten, everything redraws.
    void set(const Hsv& hsv);
    // `_pick` for a point of the wheel square.
    void pick(const QPointF& p);

    static constexpr int kSliderSteps = 1000;

signals:
    // On "Confirm" only.
    void picked(QRgb colour);

private:
    void submitHex();

    Hsv hsv_;
    WheelArea* wheel_;
    QSlider* strength_;
    QSlider* brightness_;
    QWidget* swatch_;
    QLineEdit* hex_;
};

}  // namespace vantrel
