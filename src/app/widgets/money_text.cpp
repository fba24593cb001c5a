#include "app/widgets/money_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

#include "core/money/money_text.h"

namespace vantrel {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qreal digitCell(const QFontMetricsF& fm) {
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, fm.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

// Splits `text` into runs of digits and of everything else, in reading order.
template <class F>
void forEachRun(const QString& text, F&& f) {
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

MoneyText::MoneyText(int64_t amount, QWidget* parent) : QLabel(parent), amount_(amount) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

void MoneyText::setAmount(int64_t amount) {
    amount_ = amount;
    refresh();
}

void MoneyText::setColor(const QColor& color) {
    color_ = color;
    update();
}

void MoneyText::refresh() {
    setText(formatMoney(amount_));
    updateGeometry();
    update();
}

qreal MoneyText::tabularWidth(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    const qreal cell = digitCell(fm);
    qreal width = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        width += digits ? cell * run.size() : fm.horizontalAdvance(run.toString());
    });
    return width;
}

void MoneyText::paintTabular(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    const QFontMetricsF fm(painter->font());
    const qreal cell = digitCell(fm);
    const qreal width = tabularWidth(painter->font(), text);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.right() - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - width) / 2;
    }
    qreal y = rect.top() + fm.ascent();
    if (alignment & Qt::AlignBottom) {
        y = rect.bottom() - fm.descent();
    } else if (alignment & Qt::AlignVCenter) {
        y = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    }
    painter->save();
    painter->setLayoutDirection(Qt::LeftToRight);
    forEachRun(text, [&](QStringView run, bool digits) {
        if (digits) {
            for (QChar c : run) {
                const qreal w = fm.horizontalAdvance(c);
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

QSize MoneyText::sizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetricsF fm(font());
    return {static_cast<int>(std::ceil(tabularWidth(font(), text()))) + m.left() + m.right() + 2 * margin(),
            static_cast<int>(std::ceil(fm.height())) + m.top() + m.bottom() + 2 * margin()};
}

void MoneyText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    const QRectF box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The amount reads left to right; where it sits in a wider box follows the layout's direction.
    const Qt::Alignment where = QStyle::visualAlignment(layoutDirection(), alignment());
    paintTabular(&p, box, where, text());
}

}  // namespace vantrel
