/*
 * Draws each reservation as a card and turns mouse releases into signals carrying the row number.
 * Painting and hit testing both take their rectangles from arrivedRect() and menuRect(), so a
 * button reacts exactly where it is drawn. Rectangles are worked out left to right first and then
 * mirrored by visualRect() for right-to-left layouts. Row contents and busy state are read
 * straight from the ReservationsModel, not through data() roles, so the row passed in must be a
 * valid row of that model.
 */
#include "modules/restaurant/reservations_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/reservations_model.h"

namespace vantrel {

namespace {
constexpr int kRowHeight = 68;
constexpr int kPad = 12;
constexpr int kBadge = 40;
constexpr int kBadgeInset = 8;  // room on each side of a number wider than the round badge
constexpr int kMenu = 32;

QFont boldFont(QFont f) {
    f.setBold(true);
    return f;
}
}  // namespace

ReservationsDelegate::ReservationsDelegate(ReservationsModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// One height fits every row because paint() elides the name and subtitle to one line each instead
// of wrapping them.
QSize ReservationsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

QRect ReservationsDelegate::menuRect(const QStyleOptionViewItem& option) const {
    const QRect r = option.rect;
    const QRect logical(r.right() - kPad - kMenu, r.center().y() - kMenu / 2, kMenu, kMenu);
    return QStyle::visualRect(option.direction, r, logical);
}

QRect ReservationsDelegate::badgeRect(const QStyleOptionViewItem& option, int row) const {
    const QRect r = option.rect;
    const QString guests = QString::number(model_->reservationAt(row).guests);
    // Measured in the same bold font that paint() uses. A number 20 px wide needs 36 and keeps the
    // round 40 px badge; one 30 px wide needs 46 and stretches it.
    const int w = std::max(kBadge, QFontMetrics(boldFont(option.font)).horizontalAdvance(guests) + kBadgeInset * 2);
    return QStyle::visualRect(option.direction, r, QRect(r.left() + kPad, r.center().y() - kBadge / 2, w, kBadge));
}

QRect ReservationsDelegate::arrivedRect(const QStyleOptionViewItem& option) const {
    const QRect r = option.rect;
    // The width follows the translated text in bold, plus 14 px on each side. Changing the font
    // here or in paint() alone would let the label outgrow its button.
    const int w = QFontMetrics(boldFont(option.font)).horizontalAdvance(currentL()(texts::rest::guestsArrived)) + 28;
    const QRect logical(r.right() - kPad - kMenu - 8 - w, r.center().y() - 18, w, 36);
    return QStyle::visualRect(option.direction, r, logical);
}

void ReservationsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const L l = currentL();
    const AppColors& colors = appColors();
    const QPalette& pal = option.palette;
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(colors.border);
    p->setBrush(colors.card);
    // Half a pixel inwards on each side keeps the one-pixel border, which is centred on the path,
    // inside the row.
    p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const int row = index.row();
    const db::Reservation& res = model_->reservationAt(row);
    auto visual = [&](const QRect& logical) { return QStyle::visualRect(option.direction, r, logical); };

    // The guests badge.
    const QRect badge = badgeRect(option, row);
    p->setPen(Qt::NoPen);
    const QColor accent = QApplication::palette().color(QPalette::Active, QPalette::Link);
    p->setBrush(withOpacity(accent, 0.14));
    p->drawRoundedRect(badge, kBadge / 2.0, kBadge / 2.0);
    p->setPen(accent);
    // This bold font also stays set for the button label below, which arrivedRect() measured in
    // bold.
    p->setFont(boldFont(option.font));
    p->drawText(badge, Qt::AlignCenter, QString::number(res.guests));

    // The buttons.
    const QRect arrived = arrivedRect(option);
    // Busy goes by reservation id, not by row; it only fades the buttons, while editorEvent() is
    // what holds back their clicks.
    const bool busy = model_->isBusy(res.id);
    p->setPen(Qt::NoPen);
    p->setBrush(withOpacity(accent, busy ? 0.06 : 0.14));
    p->drawRoundedRect(arrived, 18, 18);
    p->setPen(busy ? withOpacity(accent, 0.4) : accent);
    p->drawText(arrived, Qt::AlignCenter, l(texts::rest::guestsArrived));
    const QRect menu = menuRect(option);
    materialIcon(QStringLiteral("more_vert")).paint(p, menu.adjusted(4, 4, -4, -4), Qt::AlignCenter,
                                                    busy ? QIcon::Disabled : QIcon::Normal);

    // Name and subtitle between the badge and the buttons.
    const int textStart = r.left() + kPad + badge.width() + kPad;
    // The strip taken at the end of the row: edge padding, menu button, the gap of 8, the arrived
    // button and a padding before the text. With an arrived button 120 px wide that is 184.
    const int buttonsWidth = kPad + kMenu + 8 + arrived.width() + kPad;
    // Built from the badge's width, not its position, since the badge is already mirrored. A row
    // 400 px wide with a 40 px badge and 184 px of buttons leaves 400 - 64 - 184 = 152 px for
    // text.
    const QRect textBox = visual(QRect(textStart, r.top() + 10, r.width() - (textStart - r.left()) - buttonsWidth,
                                       r.height() - 20));
    // The side is picked here from the row's direction; AlignAbsolute stops Qt from mirroring it a
    // second time.
    const Qt::Alignment align =
        Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QFont nameFont = boldFont(option.font);
    p->setFont(nameFont);
    p->setPen(pal.color(QPalette::Text));
    const QFontMetrics nm(nameFont);
    const QRect nameBox(textBox.left(), textBox.top(), textBox.width(), nm.height());
    p->drawText(nameBox, align | Qt::AlignVCenter, nm.elidedText(res.name, Qt::ElideRight, nameBox.width()));
    QFont small = option.font;
    // A font set in pixels reports a point size of -1, so it is scaled in pixels instead: 14
    // becomes 12 in whole numbers, and never less than 9.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.9);
    else
        small.setPixelSize(std::max(9, small.pixelSize() * 9 / 10));
    p->setFont(small);
    p->setPen(model_->isPast(row) ? colors.warning : pal.color(QPalette::PlaceholderText));
    const QFontMetrics sm(small);
    const QRect subBox(textBox.left(), nameBox.bottom() + 4, textBox.width(), sm.height());
    p->drawText(subBox, align | Qt::AlignVCenter,
                sm.elidedText(model_->subtitle(l, row), Qt::ElideRight, subBox.width()));
    p->restore();
}

bool ReservationsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Presses and other events go back to the view unhandled; a left-button release alone counts
    // as a click.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() != Qt::LeftButton) return false;
    const QPoint pos = e->position().toPoint();
    const int row = index.row();
    const bool busy = model_->isBusy(model_->reservationAt(row).id);
    if (arrivedRect(option).contains(pos)) {
        // A click on a busy button is swallowed here and does not fall through to rowClicked.
        if (!busy) emit arrivedClicked(row);
    } else if (menuRect(option).contains(pos)) {
        if (!busy) emit menuClicked(row, e->globalPosition().toPoint());
    } else {
        emit rowClicked(row);
    }
    return true;
}

}  // namespace vantrel
