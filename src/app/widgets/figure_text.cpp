/*
 * Measures and paints text by runs, giving the digits equal cells and other characters their
 * natural width. tabularWidth and paintTabular walk the same runs with the same cell, so a width
 * measured is the width drawn. The label asks its layout for room through sizeFor, and when
 * painted fits its font to the room it got. The static functions take all they need as arguments,
 * so they work without a label.
 */
#include "app/widgets/figure_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/widgets/scaled_font.h"

namespace vantrel {

namespace {

// Only 0 to 9, the digits that digitCell measures; digits of other scripts go with the rest of the
// text.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qreal digitCell(const QFontMetricsF& fm) {
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, fm.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

// Splits `text` into runs of digits and of everything else, in reading order.
template <class F>
void forEachRun(const QString& text, F&& f) {
    // "12 780 DA" gives "12", " ", "780" and " DA".
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isAsciiDigit(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isAsciiDigit(text[end]) == digits) ++end;
        f(QStringView(text).mid(start, end - start), digits);
        start = end;
    }
}

}  // namespace

FigureText::FigureText(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void FigureText::setColor(const QColor& color) {
    color_ = color;
    update();
}

void FigureText::setSmallestScale(qreal scale) {
    // The lower limit keeps the font from being scaled to nothing.
    smallest_ = std::clamp<qreal>(scale, 0.1, 1.0);
    updateGeometry();
    update();
}

qreal FigureText::tabularWidth(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    const qreal cell = digitCell(fm);
    qreal width = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        width += digits ? cell * run.size() : fm.horizontalAdvance(run.toString());
    });
    return width;
}

QFont FigureText::fittedFont(const QFont& font, const QString& text, qreal width) {
    const qreal full = tabularWidth(font, text);
    // The second test covers text without width, which would otherwise be divided by below.
    if (full <= width || full <= 0) return font;
    // Type does not scale exactly with its size (hinting, whole pixels): from the proportional
    // size down, step by step until it fits.
    qreal factor = std::max<qreal>(width, 0) / full;
    QFont smaller = scaledFont(font, factor);
    // If 200 must go into 150, the first try is 0.75; should that still come out at 152, the next
    // is 0.72. The count of steps bounds the loop where no size fits.
    for (int step = 0; step < 60 && tabularWidth(smaller, text) > width; ++step) {
        factor *= 0.96;
        const QFont next = scaledFont(font, factor);
        if (next == smaller) break;  // at the smallest size there is
        smaller = next;
    }
    return smaller;
}

void FigureText::paintTabular(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    const QFontMetricsF fm(painter->font());
    const qreal cell = digitCell(fm);
    const qreal width = tabularWidth(painter->font(), text);
    qreal x = rect.left();
    // Left and right are taken as they stand; the caller has already turned them round for a
    // right-to-left layout.
    if (alignment & Qt::AlignRight) {
        x = rect.right() - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - width) / 2;
    }
    // drawText at a point takes the baseline, hence the ascent added to the top.
    qreal y = rect.top() + fm.ascent();
    if (alignment & Qt::AlignBottom) {
        y = rect.bottom() - fm.descent();
    } else if (alignment & Qt::AlignVCenter) {
        y = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    }
    painter->save();
    // Keeps the pieces reading left to right whatever the painter's direction; save and restore
    // give a caller its own setting back.
    painter->setLayoutDirection(Qt::LeftToRight);
    forEachRun(text, [&](QStringView run, bool digits) {
        if (digits) {
            for (QChar c : run) {
                const qreal w = fm.horizontalAdvance(c);
                // A digit narrower than its cell is centred: 6 wide in a cell of 10, it starts 2
                // in.
                painter->drawText(QPointF(x + (cell - w) / 2, y), QString(c));
                x += cell;
            }
        } else {
            const QString s = run.toString();
            painter->drawText(QPointF(x, y), s);
            x += fm.horizontalAdvance(s);
        }
    });
    painter->restore();
}

QSize FigureText::sizeFor(const QFont& f) const {
    const QMargins m = contentsMargins();
    // The height comes from the label's own font, not from `f`, so it stays the same when the
    // figure is set smaller.
    const QFontMetricsF fm(font());
    // Rounded up, 120.3 to 121, so that a label given its hint is not a fraction short and shrunk
    // for it.
    return {static_cast<int>(std::ceil(tabularWidth(f, text()))) + m.left() + m.right() + 2 * margin(),
            static_cast<int>(std::ceil(fm.height())) + m.top() + m.bottom() + 2 * margin()};
}

QSize FigureText::sizeHint() const { return sizeFor(font()); }

QSize FigureText::minimumSizeHint() const {
    if (smallest_ >= 1.0) return sizeHint();
    // Only the width gives way.
    return {sizeFor(scaledFont(font(), smallest_)).width(), sizeHint().height()};
}

QFont FigureText::shownFont() const {
    // The same box as in paintEvent; if the two differed, the font would be fitted to a width
    // other than the one drawn in.
    const QRectF box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return fittedFont(font(), text(), box.width());
}

void FigureText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(shownFont());
    p.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    const QRectF box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The figure reads left to right; where it sits in a wider box follows the layout's direction.
    const Qt::Alignment where = QStyle::visualAlignment(layoutDirection(), alignment());
    paintTabular(&p, box, where, text());
}

void FigureText::changeEvent(QEvent* event) {
    // The widths asked depend on the font, so the layout must ask for them again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QLabel::changeEvent(event);
}

}  // namespace vantrel
