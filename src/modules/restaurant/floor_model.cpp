/*
 * Turns the lists of tables, open orders and reservations into the cards of the floor, and words
 * each card for the delegate. New lists either reset the model, when the places differ, or update
 * the changed cards in place. Bookings are derived from the reservations and the current time, so
 * both must be set before they are rebuilt. The texts are made on request from the cards, the
 * bookings and that same time.
 */
#include "modules/restaurant/floor_model.h"

#include <QLocale>

#include <algorithm>

#include "app/theme/ui_language.h"
#include "core/money/money_text.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

FloorModel::FloorModel(QObject* parent) : QAbstractListModel(parent) {}

namespace {

// Tables come first in their given order, then take-away orders, then deliveries. The pointers
// point into `orders` and live only during this call; the cards hold copies. An order whose table
// is not in `tables` gets no card.
std::vector<FloorCard> cardsOf(const std::vector<db::DiningTable>& tables, const std::vector<OpenOrder>& orders) {
    std::vector<FloorCard> cards;
    cards.reserve(tables.size() + 8);
    // Walking the list oldest first, a later order of the same table replaces an earlier one.
    QHash<QString, const OpenOrder*> byTable;
    std::vector<const OpenOrder*> takeAway;
    std::vector<const OpenOrder*> deliveries;
    for (const OpenOrder& o : orders) {
        // The kind is tested before the table, so a delivery gets its own card even if it carries
        // a table id.
        if (o.order.kind == db::orderKinds::delivery)
            deliveries.push_back(&o);
        else if (o.order.tableId)
            byTable.insert(*o.order.tableId, &o);
        else
            takeAway.push_back(&o);
    }
    for (const db::DiningTable& t : tables) {
        FloorCard c;
        c.kind = FloorCard::Kind::Table;
        c.table = t;
        // A table without an order finds a null pointer here and its card keeps no order.
        if (const OpenOrder* o = byTable.value(t.id)) c.order = *o;
        cards.push_back(std::move(c));
    }
    for (const OpenOrder* o : takeAway) cards.push_back(FloorCard{FloorCard::Kind::TakeAway, std::nullopt, *o});
    for (const OpenOrder* o : deliveries) cards.push_back(FloorCard{FloorCard::Kind::Delivery, std::nullopt, *o});
    return cards;
}

// The same place on the floor: the same table, or the same take-away order or delivery.
bool samePlace(const FloorCard& a, const FloorCard& b) {
    if (a.kind != b.kind) return false;
    // cardsOf fills `table` on each table card and `order` on each other card, so both reads here
    // rely on that.
    if (a.kind == FloorCard::Kind::Table) return a.table->id == b.table->id;
    return a.order->order.id == b.order->order.id;
}

}  // namespace

void FloorModel::setLists(const std::vector<db::DiningTable>& tables, const std::vector<OpenOrder>& orders,
                          const std::vector<db::Reservation>& reservations, const QDateTime& now) {
    std::vector<FloorCard> next = cardsOf(tables, orders);
    // The sizes are compared first because std::equal reads as many cards from `cards_` as `next`
    // has. The order counts too: two tables swapped make a reset.
    const bool samePlaces = next.size() == cards_.size() &&
                            std::equal(next.begin(), next.end(), cards_.begin(), samePlace);
    if (!samePlaces) {
        beginResetModel();
        cards_ = std::move(next);
        reservations_ = reservations;
        now_ = now;
        rebuildBookings();
        endResetModel();
        return;
    }
    // The same cards in the same places (a dish tapped, a line sent): only the cards that show
    // something else are repainted; the grid keeps its layout.
    const QHash<QString, QDateTime> bookedBefore = std::move(booked_);
    const QDateTime before = now_;
    if (!(reservations == reservations_)) reservations_ = reservations;
    now_ = now;
    rebuildBookings();
    int first = -1;
    // Reports a run of neighbouring changed rows as one signal; `end` is the row after the run. If
    // rows 2 and 3 changed and 4 did not, flush(4) reports 2 to 3, and with no run open it does
    // nothing.
    const auto flush = [this, &first](int end) {
        if (first >= 0) emit dataChanged(index(first), index(end - 1));
        first = -1;
    };
    for (size_t i = 0; i < next.size(); ++i) {
        FloorCard& card = cards_[i];
        FloorCard& fresh = next[i];
        bool changed = !(card.table == fresh.table) || !(card.order == fresh.order);
        // An equal order can still show another number of minutes as time passes. Reaching this
        // test means both orders are equal, so `fresh.order` is set whenever `card.order` is.
        if (!changed && card.order && minutesSince(card.order->order.createdAt, before) != minutesSince(fresh.order->order.createdAt, now_))
            changed = true;
        // A table with no booking gives a default QDateTime on either side, so a booking that
        // appears, goes or moves to another time is noticed.
        if (card.table && bookedBefore.value(card.table->id) != booked_.value(card.table->id)) changed = true;
        if (changed) {
            card = std::move(fresh);
            if (first < 0) first = static_cast<int>(i);
        } else {
            flush(static_cast<int>(i));
        }
    }
    // Closes a run that reaches the last row, which no unchanged card after it would end.
    flush(static_cast<int>(next.size()));
}

// Minutes and bookings both depend on the time, so every card is reported; the places stay, so no
// reset is needed.
void FloorModel::setNow(const QDateTime& now) {
    now_ = now;
    rebuildBookings();
    if (!cards_.empty()) emit dataChanged(index(0), index(static_cast<int>(cards_.size()) - 1));
}

// A reservation counts strictly inside (now − 30 min, now + 2 h); the earliest of a table wins.
void FloorModel::rebuildBookings() {
    booked_.clear();
    const QDateTime from = now_.addSecs(-30 * 60);
    const QDateTime to = now_.addSecs(2 * 60 * 60);
    // At 12:00 the window runs from 11:30 to 14:00, both ends excluded. Bookings of one table at
    // 13:00 and 12:30 leave 12:30, whatever their order in the list. A reservation without a table
    // marks no card.
    for (const db::Reservation& r : reservations_) {
        if (!r.tableId || !(r.at > from && r.at < to)) continue;
        const auto found = booked_.constFind(*r.tableId);
        if (found == booked_.constEnd() || r.at < *found) booked_.insert(*r.tableId, r.at);
    }
}

FloorCardText FloorModel::textOf(int row, const L& l) const {
    const FloorCard& c = cardAt(row);
    FloorCardText t;
    switch (c.kind) {
    case FloorCard::Kind::Table:
        t.icon = QStringLiteral("table_restaurant");
        t.title = c.table->name;
        break;
    case FloorCard::Kind::TakeAway:
        t.icon = QStringLiteral("takeout_dining");
        t.title = l(texts::rest::takeAway);
        break;
    case FloorCard::Kind::Delivery:
        t.icon = QStringLiteral("delivery_dining");
        // A missing or blank customer name falls back to the word for a delivery, so the card has
        // a title.
        t.title = c.order->order.customerName.value_or(QString()).trimmed();
        if (t.title.isEmpty()) t.title = l(texts::rest::delivery);
        break;
    }
    t.occupied = c.occupied();
    t.dot = c.order && c.order->hasUnsent();
    // A delivery is an order for a customer, never a place that can be free: with or without
    // lines, its card tells where the delivery stands.
    if (c.kind == FloorCard::Kind::Delivery) {
        // Any status other than on the way, also none, reads as still to prepare.
        const bool onTheWay = c.order->order.deliveryStatus == db::deliveryStatuses::onTheWay;
        t.pill = l(onTheWay ? texts::rest::onTheWay : texts::rest::toPrepare);
        t.pillTone = onTheWay ? FloorCardText::PillTone::Blue : FloorCardText::PillTone::Warning;
    }
    // Returning here leaves an occupied table or take-away without a pill, while a delivery keeps
    // the one set above.
    if (t.occupied) {
        t.total = formatMoney(c.order->total());
        t.line = l.items(static_cast<int64_t>(c.order->items.size())) + QStringLiteral(" · ") +
                 minutesText(l, minutesSince(c.order->order.createdAt, now_));
        return t;
    }
    // A delivery without lines already has its pill; going on would replace it with the free one.
    if (c.kind == FloorCard::Kind::Delivery) return t;
    // A take-away card has no table, so it takes the end iterator and counts as not booked.
    const auto booked = c.table ? booked_.constFind(c.table->id) : booked_.constEnd();
    if (booked != booked_.constEnd()) {
        t.pill = l(texts::rest::bookedAt) + QLocale().toString(booked->toLocalTime().time(), QLocale::ShortFormat);
        t.pillTone = FloorCardText::PillTone::Warning;
    } else {
        t.pill = l(texts::rest::tableFree);
        t.pillTone = FloorCardText::PillTone::Ok;
    }
    return t;
}

int FloorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cards_.size());
}

// Only the title is given through roles, as the text and for accessibility; the delegate reads the
// rest of the card through textOf.
QVariant FloorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return textOf(index.row(), currentL()).title;
    return {};
}

}  // namespace vantrel
