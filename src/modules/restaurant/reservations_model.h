#pragma once
// The booked reservations as list rows: the guests, the name, and a subtitle of time, table,
// phone and note that turns to the warning colour once the time is past.

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <vector>

#include "core/db/tables/dining_tables.h"
#include "core/db/tables/reservations.h"
#include "l10n/l10n.h"

namespace vantrel {

class ReservationsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLists(std::vector<db::Reservation> reservations, const std::vector<db::DiningTable>& tables,
                  const QDateTime& now);
    // The clock moved on: only the past colour changes.
    void setNow(const QDateTime& now);
    // A reservation being seated or changed: its buttons are off until the answer.
    void setBusy(const QString& id, bool busy);
    bool isBusy(const QString& id) const { return busy_.contains(id); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const db::Reservation& reservationAt(int row) const { return rows_.at(row); }
    // "dd/MM HH:mm · table or Any table · phone · note".
    QString subtitle(const L& l, int row) const;
    bool isPast(int row) const;

private:
    std::vector<db::Reservation> rows_;
    QHash<QString, QString> tableNames_;
    QDateTime now_;
    QSet<QString> busy_;
};

}  // namespace vantrel
