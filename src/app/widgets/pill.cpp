/*
 * Draws a short text on a rounded, tinted background, either as a widget or straight into a
 * delegate's painter. The static functions hold the font, the measuring and the drawing; sizeHint
 * and paintEvent call them with the widget's own font, so both uses look alike.
 */
#include "app/widgets/pill.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/elided_text.h"

namespace vantrel {

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 3;
}  // namespace

Pill::Pill(const QString& text, const QColor& color, QWidget* parent) : QWidget(parent), text_(text), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Pill::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Pill::setColor(const QColor& color) {
    color_ = color;
    update();
}

QFont Pill::pillFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(scaledPx(12));
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize Pill::sizeFor(const QString& text, const QFont& base) {
    const QFontMetrics fm(pillFont(base));
    // A text 40 px wide in a font 15 px high gives 60 × 21.
    return {fm.horizontalAdvance(text) + 2 * kPadX, fm.height() + 2 * kPadY};
}

void Pill::paint(QPainter* painter, const QRect& rect, const QString& text, const QColor& color, const QFont& base) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(color, 0.14));
    // Half the height as radius makes the ends semicircles.
    const qreal r = rect.height() / 2.0;
    painter->drawRoundedRect(QRectF(rect), r, r);
    const QFont font = pillFont(base);
    painter->setFont(font);
    painter->setPen(color);
    // Narrower than its text (a long name in a chip): cut with an ellipsis, never clipped.
    painter->drawText(rect, Qt::AlignCenter, elideName(text, QFontMetrics(font), rect.width() - 2 * kPadX));
    painter->restore();
}

QSize Pill::sizeHint() const { return sizeFor(text_, font()); }

QSize Pill::minimumSizeHint() const {
    // A layout that has less room may shorten the pill down to a few letters and the ellipsis.
    const QSize full = sizeHint();
    // A text narrower than the sample keeps its full width, so the minimum never exceeds the hint.
    return {std::min(full.width(), sizeFor(QStringLiteral("MMM…"), font()).width()), full.height()};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSize s = sizeHint().boundedTo(QSize(width(), height()));
    // Centred vertically in a taller widget: a 21 px pill in 40 px starts at y = 9, as the
    // division drops the half.
    QRect box(QPoint(0, (height() - s.height()) / 2), s);
    // QRect's right edge is left + width - 1, so this sets the pill flush with the widget's right
    // side.
    if (layoutDirection() == Qt::RightToLeft) box.moveRight(width() - 1);
    paint(&p, box, text_, color_, font());
}

void Pill::changeEvent(QEvent* event) {
    // The hint is measured in a font derived from the widget's, so the layout has to ask for it
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
