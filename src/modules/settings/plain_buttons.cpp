/*
 * Draws two buttons by hand on top of QAbstractButton, which supplies clicks, keys and focus.
 * Changes of state only ask for a repaint; paintEvent then reads hover, press, focus or the chosen
 * mark afresh, and takes theme colours at that moment rather than keeping them.
 */
#include "modules/settings/plain_buttons.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/apply_theme.h"

namespace vantrel {

SettingsGroupHeader::SettingsGroupHeader(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// The height follows the labels once a layout is set; 200 × 56 stands in until then.
QSize SettingsGroupHeader::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(200, 56); }

void SettingsGroupHeader::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsGroupHeader::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsGroupHeader::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = currentTheme().scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (underMouse() || isDown()) {
        QColor tint = scheme.onSurface;
        // Pressed wins over hovered, and isDown also covers a press by keyboard with the pointer
        // elsewhere.
        tint.setAlphaF(isDown() ? 0.08 : 0.04);
        QPainterPath shape;
        shape.addRoundedRect(area, 12, 12);
        p.fillPath(shape, tint);
    }
    if (hasFocus()) {
        p.setPen(QPen(scheme.primary, 2));
        // A pen 2 wide reaches 1 to each side of its path, so the extra inset keeps the outline
        // inside the tinted area; radius 11 is 12 less that inset, which keeps the corners
        // parallel.
        p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 11, 11);
    }
}

ColourSwatch::ColourSwatch(const QColor& colour, int diameter, QWidget* parent)
    : QAbstractButton(parent), colour_(colour), diameter_(diameter) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ColourSwatch::setChosen(bool chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(circle);
    if (hasFocus()) {
        p.setPen(QPen(currentTheme().scheme.onSurface, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    if (chosen_) {
        // A check mark drawn as two strokes, centred.
        const qreal s = circle.width();
        QPainterPath tick;
        // The points are fractions of the circle's width, so the mark scales with the swatch. A
        // diameter of 32 leaves a circle of 30: the tick starts 8.4 from its left edge and the pen
        // is 30 / 12 = 2.5 wide. Below a circle of 24 the pen stays at 2.
        tick.moveTo(circle.left() + s * 0.28, circle.top() + s * 0.52);
        tick.lineTo(circle.left() + s * 0.44, circle.top() + s * 0.68);
        tick.lineTo(circle.left() + s * 0.74, circle.top() + s * 0.36);
        p.setPen(QPen(Qt::white, qMax<qreal>(2, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

}  // namespace vantrel
