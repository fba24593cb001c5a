/*
 * Draws the round colour swatches and keeps exactly one of them marked for the row's value. A
 * click on a palette swatch, or a colour confirmed in the wheel, only emits `chosen`; the mark
 * moves when the owner answers with `setValue`, which leads to `refresh` and from there to
 * `setState` on each swatch. The custom swatch takes the mark whenever the value is not in the
 * palette, and its look follows from that mark.
 */
#include "modules/settings/appearance/colour_row.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "modules/settings/appearance/appearance_look.h"
#include "modules/settings/appearance/wheel_dialog.h"

namespace vantrel {

ColourSwatch36::ColourSwatch36(QRgb colour, bool custom, QWidget* parent)
    : QAbstractButton(parent), colour_(colour), custom_(custom) {
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    // Tab gives focus but a click does not, so choosing with the mouse leaves no focus ring
    // behind.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(hexOf(colour));
}

// Unchanged swatches return at once, so a `refresh` repaints only those whose colour or mark
// differs.
void ColourSwatch36::setState(QRgb colour, bool marked) {
    if (colour == colour_ && marked == marked_) return;
    colour_ = colour;
    marked_ = marked;
    setAccessibleName(hexOf(colour));
    update();
}

void ColourSwatch36::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the thickest border: with the 3 px pen the circle is 33 px wide and its
    // outer edge reaches exactly 36.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (showsRainbow()) {
        // Red, yellow, green, cyan, blue, purple and round to red again.
        QConicalGradient sweep(box.center(), 90);
        const QColor stops[] = {QColor(0xF4, 0x43, 0x36), QColor(0xFF, 0xEB, 0x3B), QColor(0x4C, 0xAF, 0x50),
                                QColor(0x00, 0xBC, 0xD4), QColor(0x21, 0x96, 0xF3), QColor(0x9C, 0x27, 0xB0)};
        // Six colours sit at 0, 1/6 and so on to 5/6; the first one is repeated at 1.0 so that the
        // sweep closes without a seam.
        for (int i = 0; i < 6; ++i) sweep.setColorAt(i / 6.0, stops[i]);
        sweep.setColorAt(1.0, stops[0]);
        p.setBrush(QBrush(sweep));
    } else {
        p.setBrush(QColor::fromRgba(colour_));
    }
    p.setPen(QPen(currentTheme().scheme.outlineVariant, borderWidth()));
    p.drawEllipse(box);
    if (hasFocus()) {
        p.setPen(QPen(currentTheme().scheme.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const qreal dpr = devicePixelRatioF();
    const int icon = 20;
    const QRect iconBox((width() - icon) / 2, (height() - icon) / 2, icon, icon);
    if (showsRainbow()) {
        p.drawPixmap(iconBox, materialIconPixmap(QStringLiteral("colorize"), icon, Qt::white, dpr));
    } else if (marked_) {
        const QColor mark = custom_ ? QColor(Qt::white) : checkMarkColor(colour_);
        p.drawPixmap(iconBox, materialIconPixmap(QStringLiteral("check"), icon, mark, dpr));
    }
}

ColourRow::ColourRow(QRgb value, std::vector<QRgb> palette, QWidget* parent)
    : QWidget(parent), value_(value), palette_(std::move(palette)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (size_t i = 0; i < palette_.size(); ++i) {
        auto* s = new ColourSwatch36(palette_[i], false, this);
        s->setObjectName(QStringLiteral("swatch-%1").arg(i));
        connect(s, &QAbstractButton::clicked, this, [this, c = palette_[i]] { emit chosen(c); });
        row->addWidget(s);
        swatches_.push_back(s);
    }
    custom_ = new ColourSwatch36(value_, true, this);
    custom_->setObjectName(QStringLiteral("customSwatch"));
    row->addWidget(custom_);
    row->addStretch(1);
    // One wheel at a time. It deletes itself when closed, so `finished` must clear the raw
    // pointer; otherwise the next click would test a dangling one.
    connect(custom_, &QAbstractButton::clicked, this, [this] {
        if (wheel_) return;
        wheel_ = new WheelDialog(value_, this);
        connect(wheel_, &WheelDialog::picked, this, &ColourRow::chosen);
        connect(wheel_, &QDialog::finished, this, [this] { wheel_ = nullptr; });
        wheel_->open();
    });
    refresh();
}

// Emits nothing, so an owner may call it from its `chosen` handler without a loop.
void ColourRow::setValue(QRgb value) {
    if (value == value_) return;
    value_ = value;
    refresh();
}

// With a palette of A and B, the value B marks B and leaves the custom swatch a rainbow; a value C
// marks neither and fills the custom swatch with C. The comparison covers all of ARGB, so the same
// colour with another alpha counts as custom.
void ColourRow::refresh() {
    const bool inPalette = std::find(palette_.begin(), palette_.end(), value_) != palette_.end();
    for (ColourSwatch36* s : swatches_) s->setState(s->colour(), s->colour() == value_);
    custom_->setState(value_, !inPalette);
}

}  // namespace vantrel
