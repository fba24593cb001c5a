/*
 * Holds the reservations in the order given, with table names looked up by id, a current time and
 * the set of busy ids. Each setter stores its new state before it tells the views, so a repaint
 * already sees it.
 */
#include "modules/restaurant/reservations_model.h"

#include "l10n/restaurant_texts.h"

namespace vantrel {

// Busy ids outlive the reset, so a reservation still waiting for its answer stays busy after a
// reload.
void ReservationsModel::setLists(std::vector<db::Reservation> reservations, const std::vector<db::DiningTable>& tables,
                                 const QDateTime& now) {
    beginResetModel();
    rows_ = std::move(reservations);
    tableNames_.clear();
    for (const db::DiningTable& t : tables) tableNames_.insert(t.id, t.name);
    now_ = now;
    endResetModel();
}

void ReservationsModel::setNow(const QDateTime& now) {
    now_ = now;
    // An empty list has no first or last index to report.
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void ReservationsModel::setBusy(const QString& id, bool busy) {
    if (busy)
        busy_.insert(id);
    else
        busy_.remove(id);
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[i].id == id) emit dataChanged(index(i), index(i));
}

int ReservationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ReservationsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return rows_[index.row()].name;
    return {};
}

QString ReservationsModel::subtitle(const L& l, int row) const {
    const db::Reservation& r = rows_.at(row);
    QStringList parts;
    parts << isolate(r.at.toLocalTime().toString(QStringLiteral("dd/MM HH:mm")));
    // A table id missing from the last list reads the same as no table: the "any table" text.
    parts << (r.tableId && tableNames_.contains(*r.tableId) ? tableNames_.value(*r.tableId) : l(texts::rest::anyTable));
    if (r.phone && !r.phone->isEmpty()) parts << isolate(*r.phone);
    if (r.note && !r.note->isEmpty()) parts << *r.note;
    return parts.join(QStringLiteral(" · "));
}

// Strictly earlier: a reservation at exactly the current time is not past yet.
bool ReservationsModel::isPast(int row) const { return rows_.at(row).at < now_; }

}  // namespace vantrel
