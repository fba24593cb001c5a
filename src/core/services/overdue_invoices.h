#pragma once
// Customers' invoices past their due date and not fully paid: the dashboard's overdue tile.

#include "core/db/clocked_database.h"
#include "core/db/tables/documents.h"

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// One overdue invoice.
struct Overdue {
    db::Document document;
    int64_t left = 0;      // hundredths of its total not yet paid, at least 1
    int64_t daysLate = 0;  // whole 24-hour days since it fell due

    bool operator==(const Overdue&) const = default;
};

class OverdueInvoices {
public:
    // Holds the database only: it may outlive the service it came from.
    // `clock`: "today" for the days overdue; empty: the store's own clock.
    explicit OverdueInvoices(db::AppDatabase& db, Clock clock = {}) : db_(db, std::move(clock)) {}

    // Final, live invoices due before the current second with at least 1 left to pay ("in"
    // payments linked to the invoice count as paid), by due date; one query.
    QFuture<std::vector<Overdue>> overdue();
    std::vector<Overdue> overdueIn(db::Session& s);
    // The same list, run again whenever documents or payments change.
    db::LiveQuery<std::vector<Overdue>>* watchOverdue(QObject* parent);

private:
    db::ClockedDatabase db_;
};

}  // namespace vantrel
