#include "modules/restaurant/floor_model.h"

#include <QLocale>

#include "app/theme/ui_language.h"
#include "core/money/money_text.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

FloorModel::FloorModel(QObject* parent) : QAbstractListModel(parent) {}

void FloorModel::setLists(const std::vector<db::DiningTable>& tables, const std::vector<OpenOrder>& orders,
                          const std::vector<db::Reservation>& reservations, const QDateTime& now) {
    beginResetModel();
    cards_.clear();
    cards_.reserve(tables.size() + 8);
    // Walking the list oldest first, a later order of the same table replaces an earlier one.
    QHash<QString, const OpenOrder*> byTable;
    std::vector<const OpenOrder*> takeAway;
    std::vector<const OpenOrder*> deliveries;
    for (const OpenOrder& o : orders) {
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
        if (const OpenOrder* o = byTable.value(t.id)) c.order = *o;
        cards_.push_back(std::move(c));
    }
    for (const OpenOrder* o : takeAway) cards_.push_back(FloorCard{FloorCard::Kind::TakeAway, std::nullopt, *o});
    for (const OpenOrder* o : deliveries) cards_.push_back(FloorCard{FloorCard::Kind::Delivery, std::nullopt, *o});
    reservations_ = reservations;
    now_ = now;
    rebuildBookings();
    endResetModel();
}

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
        t.title = c.order->order.customerName.value_or(QString()).trimmed();
        if (t.title.isEmpty()) t.title = l(texts::rest::delivery);
        break;
    }
    t.occupied = c.occupied();
    t.dot = c.order && c.order->hasUnsent();
    // A delivery is an order for a customer, never a place that can be free: with or without
    // lines, its card tells where the delivery stands.
    if (c.kind == FloorCard::Kind::Delivery) {
        const bool onTheWay = c.order->order.deliveryStatus == db::deliveryStatuses::onTheWay;
        t.pill = l(onTheWay ? texts::rest::onTheWay : texts::rest::toPrepare);
        t.pillTone = onTheWay ? FloorCardText::PillTone::Blue : FloorCardText::PillTone::Warning;
    }
    if (t.occupied) {
        t.total = formatMoney(c.order->total());
        t.line = l.items(static_cast<int64_t>(c.order->items.size())) + QStringLiteral(" · ") +
                 minutesText(l, minutesSince(c.order->order.createdAt, now_));
        return t;
    }
    if (c.kind == FloorCard::Kind::Delivery) return t;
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

QVariant FloorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return textOf(index.row(), currentL()).title;
    return {};
}

}  // namespace vantrel
