/*
 * Builds the staff list by gathering worked time, running shifts and payments into maps keyed by
 * employee id, then walking the active employees once and looking each one up. The employee query
 * decides who is listed and in what order, so someone without shifts or payments still gets a row.
 * All the reads share the caller's session.
 */
#include "core/services/staff_month.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/sql_value.h"
#include "core/services/local_periods.h"
#include "core/services/money_service.h"
#include "core/services/workers_service.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

struct Acc {
    Worked worked;
    QSet<QDate> dates;
};

}  // namespace

std::vector<WorkerMonth> staffMonthIn(AppDatabase& db, Session& s, const QDateTime& month, const QDateTime& now) {
    const LocalMonth m = localMonth(month);
    const int64_t windowFrom = epochSeconds(m.from);
    const int64_t windowTo = epochSeconds(m.to);
    const int64_t nowSecs = epochSeconds(now);

    // The shifts overlapping the month: those still running or ended after it began (an index
    // range on `clock_out` each), that began before it ended.
    QHash<QString, Acc> worked;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT employee_id AS e, clock_in AS i, clock_out AS o FROM attendance "
                            "WHERE (clock_out IS NULL OR clock_out > ?) AND clock_in < ? AND deleted_at IS NULL"),
             {windowFrom, windowTo})) {
        // Clips the shift to the month: one from 22:00 on the last day to 06:00 gives 2 hours to
        // this month and 6 to the next. A running shift ends at now, or at the month's end if that
        // comes first.
        const int64_t start = std::max(r.integer(QStringLiteral("i")), windowFrom);
        const int64_t end = std::min(windowTo, r.isNull(QStringLiteral("o")) ? nowSecs : r.integer(QStringLiteral("o")));
        // Nothing is left after clipping, for instance when a running shift starts at or after
        // now; it must not add a day either.
        if (start >= end) continue;
        Acc& acc = worked[r.text(QStringLiteral("e"))];
        // Whole minutes per shift, as the service counts them.
        acc.worked.minutes += (end - start) / 60;
        // The day is the local date of the clipped start, so a shift over midnight counts one day,
        // and two shifts begun on the same date count once.
        acc.dates.insert(QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime).date());
    }
    // Each employee's running shift: the latest started.
    QHash<QString, std::pair<int64_t, int64_t>> open;  // employee → (clock_in, rowid)
    // Not bounded by the month, unlike the query above: a running shift is reported whichever
    // month is asked for.
    for (const ResultRow& r : s.query(QStringLiteral("SELECT employee_id AS e, clock_in AS i, rowid AS r FROM attendance "
                                                     "WHERE clock_out IS NULL AND deleted_at IS NULL"))) {
        const std::pair<int64_t, int64_t> shift{r.integer(QStringLiteral("i")), r.integer(QStringLiteral("r"))};
        auto it = open.find(r.text(QStringLiteral("e")));
        // Pairs compare by clock_in, then by rowid, so equal start times still give one definite
        // winner whatever order the rows come in.
        if (it == open.end() || shift > *it) open.insert(r.text(QStringLiteral("e")), shift);
    }
    const QHash<QString, int64_t> paid = MoneyService(db, QString()).paidThisMonthIn(s, month);

    std::vector<WorkerMonth> out;
    for (const Employee& e : s.employees().select(QStringLiteral("\"deleted_at\" IS NULL AND \"active\" = 1"), {},
                                                  QStringLiteral("\"name\", rowid"))) {
        const auto found = worked.constFind(e.id);
        Worked w;
        if (found != worked.constEnd()) w = {found->worked.minutes, static_cast<int64_t>(found->dates.size())};
        const auto running = open.constFind(e.id);
        out.push_back({e, w.minutes, w.days, WorkersService::due(e, w.minutes, w.days), paid.value(e.id, 0),
                       running != open.constEnd()
                           ? std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(running->first, Qt::UTC))
                           : std::nullopt});
    }
    return out;
}

}  // namespace vantrel
