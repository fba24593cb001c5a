#pragma once
// The floor's cards: one per dining table (by position), then one per open take-away order, then
// one per open delivery. Made from the three live lists: when the cards stay in their places (a
// dish tapped, a line sent), only the cards that changed are updated; the minutes and the booking
// window move with setNow() alone, without reading anything again.

#include <QAbstractListModel>
#include <QDateTime>

#include <optional>
#include <vector>

#include "core/db/tables/dining_tables.h"
#include "core/db/tables/reservations.h"
#include "core/services/open_order.h"
#include "l10n/l10n.h"

namespace vantrel {

struct FloorCard {
    enum class Kind { Table, TakeAway, Delivery };
    Kind kind = Kind::Table;
    std::optional<db::DiningTable> table;  // a table's card
    std::optional<OpenOrder> order;        // the table's open order, or the take-away / delivery order

    // An order with at least one line; an open order without lines looks free.
    bool occupied() const { return order && !order->items.empty(); }
};

// What a card shows, in one language at one time.
struct FloorCardText {
    QString icon;
    QString title;
    bool occupied = false;
    bool dot = false;                     // a line waits to be sent
    QString total;                        // occupied only
    QString line;                         // occupied only: items · minutes
    std::optional<QString> pill;          // "Free", "Booked " + time, or a delivery status
    enum class PillTone { Ok, Warning, Blue } pillTone = PillTone::Ok;
};

class FloorModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FloorModel(QObject* parent = nullptr);

    void setLists(const std::vector<db::DiningTable>& tables, const std::vector<OpenOrder>& orders,
                  const std::vector<db::Reservation>& reservations, const QDateTime& now);
    // A new minute: the ages and the booking window move; repaints every card.
    void setNow(const QDateTime& now);
    const QDateTime& now() const { return now_; }

    // No table, no take-away order and no delivery.
    bool isEmpty() const { return cards_.empty(); }
    const FloorCard& cardAt(int row) const { return cards_[static_cast<size_t>(row)]; }
    FloorCardText textOf(int row, const L& l) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rebuildBookings();

    std::vector<FloorCard> cards_;
    std::vector<db::Reservation> reservations_;
    QHash<QString, QDateTime> booked_;  // table id → earliest reservation inside the window
    QDateTime now_;
};

}  // namespace vantrel
