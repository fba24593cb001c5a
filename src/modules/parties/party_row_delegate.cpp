/*
 * Paints a party card straight from the list model: paint asks rowAt for the texts and badge, and
 * takes only the row number from the index. Positions are worked out from left to right and
 * mirrored by one helper for right-to-left views. The badge is drawn before the name because its
 * width decides how much room the texts have left. sizeHint and paint share the fonts and
 * constants above them, so a change to one must fit the other.
 */
#include "modules/parties/party_row_delegate.h"

#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

#include "app/lists/row_paint.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"
#include "modules/parties/party_list_model.h"

namespace vantrel {

namespace {

constexpr int kPadding = 12;
constexpr int kAvatar = 40;
constexpr int kLineGap = 2;

QFont nameFont(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont smallFont(const QFont& base) { return scaledFont(base, 0.9); }

QFont amountFont(const QFont& base) {
    QFont f = scaledFont(base, 1.1);
    f.setWeight(QFont::ExtraBold);
    return f;
}

}  // namespace

// Takes the whole first grapheme: an "e" followed by a combining accent is two code units and both
// are kept. If the finder reports no boundary, one code unit is used.
QString avatarInitial(const QString& name) {
    if (name.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

PartyRowDelegate::PartyRowDelegate(PartyListModel* model, bool isCustomer, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), isCustomer_(isCustomer) {}

// The row must be within the model's rowCount, as partyAt does not check it. A missing phone
// becomes an empty string, which paint takes as "no second line".
PartyRowDelegate::Row PartyRowDelegate::rowAt(int row) const {
    const db::Party& p = model_->partyAt(row);
    if (!model_->hasBalances()) return {avatarInitial(p.name), p.name, p.phone.value_or(QString()), false, {}};
    return {avatarInitial(p.name), p.name, p.phone.value_or(QString()), true,
            badgeLook(currentL(), model_->balanceAt(row), isCustomer_)};
}

// The height does not depend on the row's content, so cards keep their place when balances arrive
// or a phone is missing. With texts 36 high and a badge 38 high the avatar's 40 wins: 12 + 40 + 12
// + 8 = 72.
QSize PartyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(nameFont(option.font)).height() + kLineGap + QFontMetrics(smallFont(option.font)).height();
    const int badge = QFontMetrics(amountFont(option.font)).height() + QFontMetrics(smallFont(option.font)).height();
    return {option.rect.width(), kPadding + std::max({kAvatar, text, badge}) + kPadding + kGap};
}

void PartyRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int r = index.row();
    // Checked before rowAt, which indexes the model without a bounds check, and before
    // startRowPaint, whose painter state is only restored at the end of this method.
    if (r < 0 || r >= model_->rowCount()) return;
    const Row row = rowAt(r);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    const bool focused = option.state & QStyle::State_HasFocus;
    // The gap that sizeHint added is left unpainted at the bottom, which separates the cards.
    const QRect box = option.rect.adjusted(0, 0, 0, -kGap);
    p->setPen(focused ? QPen(scheme.primary, 2) : QPen(colors.border, 1));
    p->setBrush(hovered ? withOpacity(scheme.primary, 0.05) : colors.card);
    // The half-pixel inset runs a one-pixel border through pixel centres, so it is not smeared
    // over two rows of pixels.
    p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Laid out from the left, then mirrored for a right-to-left view.
    const QRect in = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    auto visual = [&](const QRect& rect) { return QStyle::visualRect(dir, in, rect); };

    // Avatar.
    const QRect avatar(in.left(), in.top() + (in.height() - kAvatar) / 2, kAvatar, kAvatar);
    p->setPen(Qt::NoPen);
    p->setBrush(withOpacity(scheme.primary, 0.14));
    p->drawEllipse(visual(avatar));
    QFont initialFont = nameFont(option.font);
    initialFont.setWeight(QFont::Bold);
    p->setFont(initialFont);
    p->setPen(scheme.primary);
    p->drawText(visual(avatar), Qt::AlignCenter, row.initial);

    // Badge at the end.
    const QFont small = smallFont(option.font);
    int badgeWidth = 0;
    if (!row.hasBadge) {
        // Nothing yet: the balances are on their way.
    } else if (row.badge.settled) {
        const QSize pill = Pill::sizeFor(row.badge.caption, option.font);
        badgeWidth = pill.width();
        // QRect::right() is the last pixel inside, hence the + 1: with right at 299 and a pill 60
        // wide, it starts at 240 and covers 240 to 299.
        const QRect pillBox(in.right() - pill.width() + 1, in.top() + (in.height() - pill.height()) / 2, pill.width(),
                            pill.height());
        Pill::paint(p, visual(pillBox), row.badge.caption, row.badge.color, option.font);
    } else {
        const QFont money = amountFont(option.font);
        const QString amount = formatMoney(row.badge.amount);
        // Rounded up, so a fractional text width never leaves the amount's box too narrow.
        const int amountWidth = static_cast<int>(std::ceil(MoneyText::tabularWidth(money, amount)));
        const int captionWidth = QFontMetrics(small).horizontalAdvance(row.badge.caption);
        // The wider of the two lines sets the space kept from the name; both lines end at the same
        // edge.
        badgeWidth = std::max(amountWidth, captionWidth);
        const int amountHeight = QFontMetrics(money).height();
        const int captionHeight = QFontMetrics(small).height();
        const int top = in.top() + (in.height() - amountHeight - captionHeight) / 2;
        p->setFont(money);
        p->setPen(row.badge.color);
        MoneyText::paintTabular(p, visual(QRect(in.right() - amountWidth + 1, top, amountWidth, amountHeight)),
                                Qt::AlignRight | Qt::AlignVCenter, amount);
        p->setFont(small);
        p->drawText(visual(QRect(in.right() - badgeWidth + 1, top + amountHeight, badgeWidth, captionHeight)),
                    Qt::AlignTrailing | Qt::AlignVCenter, row.badge.caption);
    }

    // Name over phone, between the avatar and the badge.
    const int textLeft = avatar.right() + 1 + 12;
    // In a card 400 wide the inner box runs from 12 to 387 and the text starts at 64; a badge 80
    // wide leaves 387 - 80 - 16 - 64 = 227. A very narrow card gives 0 instead of a negative
    // width.
    const int textWidth = std::max(0, in.right() - badgeWidth - 16 - textLeft);
    const QFont name = nameFont(option.font);
    const int nameHeight = QFontMetrics(name).height();
    // Without a phone this is 0, so the name alone is centred in the card.
    const int phoneHeight = row.phone.isEmpty() ? 0 : kLineGap + QFontMetrics(small).height();
    const int top = in.top() + (in.height() - nameHeight - phoneHeight) / 2;
    p->setFont(name);
    p->setPen(scheme.onSurface);
    drawName(p, visual(QRect(textLeft, top, textWidth, nameHeight)), Qt::AlignLeading | Qt::AlignVCenter, row.name);
    if (!row.phone.isEmpty()) {
        p->setFont(small);
        p->setPen(scheme.onSurfaceVariant);
        // A phone reads left to right, standing at the start side of the layout.
        const QRect phoneBox = visual(QRect(textLeft, top + nameHeight + kLineGap, textWidth, QFontMetrics(small).height()));
        // With the painter set left to right, AlignLeft and AlignRight mean the physical sides; in
        // a right-to-left painter Qt would swap them. The side is therefore picked from dir by
        // hand.
        p->setLayoutDirection(Qt::LeftToRight);
        p->drawText(phoneBox, (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(row.phone, Qt::ElideRight, phoneBox.width()));
        p->setLayoutDirection(dir);
    }
    p->restore();
}

}  // namespace vantrel
