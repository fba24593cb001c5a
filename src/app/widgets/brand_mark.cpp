/*
 * Paints the logo from proportions of a square, so that one static routine serves the widget and
 * other paint targets at whatever size they have. The layers go from back to front: rounded
 * square, two brackets, three bars.
 */
#include "app/widgets/brand_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel {

BrandMark::BrandMark(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BrandMark::paint(QPainter* p, const QRectF& rect) {
    // The shorter side sets the scale; in a rect that is not square the mark sits at the top left.
    const qreal size = std::min(rect.width(), rect.height());
    const qreal u = size / 100.0;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    // The logo is a picture, never mirrored by a right-to-left layout.
    p->setPen(QPen(QColor::fromRgba(0x335B8BFF), 1));
    p->setBrush(QColor::fromRgba(0xFF0B1220));
    // The half-pixel inset keeps the 1 px outline inside: at size 44 the path runs from 0.5 to
    // 43.5.
    p->drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 0.28 * size, 0.28 * size);

    QPen stroke(QColor::fromRgba(0xFF5B8BFF), 7 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(stroke);
    p->setBrush(Qt::NoBrush);
    const QPointF left[] = {{32 * u, 32 * u}, {16 * u, 50 * u}, {32 * u, 68 * u}};
    const QPointF right[] = {{68 * u, 32 * u}, {84 * u, 50 * u}, {68 * u, 68 * u}};
    p->drawPolyline(left, 3);
    p->drawPolyline(right, 3);

    p->setPen(Qt::NoPen);
    p->setBrush(QColor::fromRgba(0xFF22D3C5));
    struct Bar {
        qreal x, height;
    };
    for (const Bar& b : {Bar{38, 12}, Bar{46.5, 20}, Bar{55, 28}}) {
        // All bars end at 66 units: heights 12, 20 and 28 start at 54, 46 and 38.
        p->drawRoundedRect(QRectF(b.x * u, (66 - b.height) * u, 6 * u, b.height * u), 2 * u, 2 * u);
    }
    p->restore();
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(&p, QRectF(rect()));
}

}  // namespace vantrel
