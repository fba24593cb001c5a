/*
 * Paints cards straight from the model's data. Each paint builds the row's texts, measures the
 * total first and leaves the remaining width to the title, pill and detail line. Boxes are worked
 * out left to right and mirrored one by one as they are drawn. sizeHint and paint rely on the same
 * fonts, padding and gaps, so a change in one needs the matching change in the other.
 */
#include "modules/documents/document_card_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/lists/row_paint.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/doc_status.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"

namespace vantrel {

namespace {

constexpr int kCardPadding = 14;
constexpr int kLineGap = 4;

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont lineFont(const QFont& base) { return scaledFont(base, 0.9); }

// The fixed pixel size replaces the size of the base font, so the total does not grow with the
// view's font as the title and detail line do.
QFont totalFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(16);
    f.setWeight(QFont::ExtraBold);
    return f;
}

}  // namespace

DocumentCardDelegate::DocumentCardDelegate(DocumentListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// The language is read on each call and no text is kept, so a repaint is enough after a language
// change.
DocumentCardDelegate::Card DocumentCardDelegate::card(int row) const {
    const L l = currentL();
    const db::Document& d = model_->documentAt(row);
    Card c;
    c.title = docCardTitle(l, d, model_->partyNames());
    c.pill = DocStatus::label(l, d.status);
    c.line = docCardLine(l, d);
    c.total = formatMoney(d.total);
    c.opacity = d.status == db::documentStatuses::cancelled ? kCancelledOpacity : 1.0;
    return c;
}

// The pill's height is taken from a sample label, whatever the row's status, so rows with and
// without a pill are equally high. With a title of 20 and a line of 15 the row takes 14 + 20 + 4 +
// 15 + 14 + 8 = 75.
QSize DocumentCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int title = std::max(QFontMetrics(titleFont(option.font)).height(),
                               Pill::sizeFor(QStringLiteral("X"), option.font).height());
    const int line = QFontMetrics(lineFont(option.font)).height();
    return {option.rect.width(), kCardPadding + title + kLineGap + line + kCardPadding + kGap};
}

void DocumentCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= model_->rowCount()) return;
    const Card c = card(row);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    const bool focused = option.state & QStyle::State_HasFocus;
    // Set before anything of the card is drawn, so the frame, texts and pill all fade together.
    p->setOpacity(c.opacity);

    // The gap is part of the row but stays outside the card: a row 75 high shows a card 67 high.
    const QRect box = option.rect.adjusted(0, 0, 0, -kGap);
    p->setPen(focused ? QPen(scheme.primary, 2) : QPen(colors.border, 1));
    p->setBrush(hovered ? withOpacity(scheme.primary, 0.05) : colors.card);
    // The half-pixel inset centres a one-pixel border on the pixels and keeps it inside the box.
    p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Laid out from the left, then mirrored for a right-to-left view.
    const QRect in = box.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, in, r); };

    const QFont money = totalFont(option.font);
    const int totalWidth = static_cast<int>(std::ceil(MoneyText::tabularWidth(money, c.total)));
    // QRect::right() is the last pixel inside, hence the + 1. With the inner box at 14 and 300
    // wide, right() is 313, so a total 80 wide starts at 234 and ends at 313.
    const QRect totalBox(in.right() - totalWidth + 1, in.top(), totalWidth, in.height());
    p->setFont(money);
    p->setPen(scheme.onSurface);
    MoneyText::paintTabular(p, visual(totalBox), Qt::AlignRight | Qt::AlignVCenter, c.total);

    const int textWidth = std::max(0, in.width() - totalWidth - 16);
    const QFont bold = titleFont(option.font);
    const QFontMetrics boldMetrics(bold);
    const QSize pill = c.pill ? Pill::sizeFor(*c.pill, option.font) : QSize();
    const int titleHeight = std::max(boldMetrics.height(), pill.height());
    const int pillRoom = c.pill ? pill.width() + 8 : 0;
    // A short name takes only its own width plus 2, so the pill follows it closely; a long one
    // stops where the pill needs room. With a text width of 204 and a pill of 60 + 8, the limit is
    // 136. The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const int nameWidth = std::clamp(boldMetrics.horizontalAdvance(c.title) + 2, 0, std::max(0, textWidth - pillRoom));
    const QRect nameBox(in.left(), in.top(), nameWidth, titleHeight);
    p->setFont(bold);
    p->setPen(scheme.onSurface);
    drawName(p, visual(nameBox), Qt::AlignLeading | Qt::AlignVCenter, c.title);
    if (c.pill) {
        const QRect pillBox(nameBox.right() + 1 + 8, in.top() + (titleHeight - pill.height()) / 2, pill.width(),
                            pill.height());
        Pill::paint(p, visual(pillBox), *c.pill, DocStatus::colorOf(model_->documentAt(row).status), option.font);
    }

    const QFont small = lineFont(option.font);
    const QRect lineBox(in.left(), in.top() + titleHeight + kLineGap, textWidth, QFontMetrics(small).height());
    p->setFont(small);
    p->setPen(scheme.onSurfaceVariant);
    p->drawText(visual(lineBox), Qt::AlignLeading | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(c.line, Qt::ElideRight, lineBox.width()));
    p->restore();
}

}  // namespace vantrel
