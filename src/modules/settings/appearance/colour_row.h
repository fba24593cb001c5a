#pragma once
// A row of colour swatches (`_ColourRow`): one 36 px circle per palette colour, the one equal to
// the value with a check mark (black on light colours, white on dark ones, by WCAG luminance),
// then a custom swatch: a rainbow with an eyedropper while the value is a palette colour, else
// filled with the value, a thick border and a white check. The custom swatch opens the colour
// wheel on the value.

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace vantrel {

class WheelDialog;

class ColourSwatch36 : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    ColourSwatch36(QRgb colour, bool custom, QWidget* parent = nullptr);
    QRgb colour() const { return colour_; }
    bool isMarked() const { return marked_; }
    // For the custom swatch: whether it shows the rainbow (the value is in the palette).
    bool showsRainbow() const { return custom_ && !marked_; }
    int borderWidth() const { return custom_ && marked_ ? 3 : 1; }
    void setState(QRgb colour, bool marked);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb colour_;
    bool custom_;
    bool marked_ = false;
};

class ColourRow : public QWidget {
    Q_OBJECT
public:
    ColourRow(QRgb value, std::vector<QRgb> palette, QWidget* parent = nullptr);

    QRgb value() const { return value_; }
    void setValue(QRgb value);
    const std::vector<ColourSwatch36*>& swatches() const { return swatches_; }
    ColourSwatch36* customSwatch() const { return custom_; }
    // The wheel opened by the custom swatch while it is open.
    WheelDialog* openWheel() const { return wheel_; }

signals:
    // A palette swatch was tapped, or the wheel confirmed a colour.
    void chosen(QRgb colour);

private:
    void refresh();

    QRgb value_;
    std::vector<QRgb> palette_;
    std::vector<ColourSwatch36*> swatches_;
    ColourSwatch36* custom_;
    WheelDialog* wheel_ = nullptr;
};

}  // namespace vantrel
