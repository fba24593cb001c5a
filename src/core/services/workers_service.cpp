// WorkersService: attendance, time worked and the staff month.
#include "core/services/signed_in.h"
#include "core/services/workers_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_math.h"
#include "core/services/local_periods.h"
#include "core/services/money_service.h"
#include "core/services/service_errors.h"

#include <QSet>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

// The store is held by reference, so the AppDatabase must outlive this object and the closures
// below that carry a copy of it.
WorkersService::WorkersService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db), deviceId_(std::move(deviceId)), clock_(std::move(clock)) {}

// Clocking in, clocking out and the staff month all decide by this lookup, so they agree on which
// shift is running. Of two open shifts with the same clock-in, the higher rowid wins.
std::optional<AttendanceData> WorkersService::openShiftIn(Session& s, const QString& employeeId) {
    return s.attendance().selectOne(
        QStringLiteral("\"employee_id\" = ? AND \"clock_out\" IS NULL AND \"deleted_at\" IS NULL"), {employeeId},
        QStringLiteral("\"clock_in\" DESC, rowid DESC"));
}

QFuture<std::optional<AttendanceData>> WorkersService::openShift(QString employeeId) {
    return db_.run([self = *this, employeeId = std::move(employeeId)](Session& s) mutable {
        return self.openShiftIn(s, employeeId);
    });
}

void WorkersService::clockInIn(Session& outer, const QString& employeeId) {
    // The check and the insert share one transaction, so a double click starts one shift.
    outer.transaction([&](Session& s) {
        if (!s.employees().byId(employeeId)) throw StateException(QStringLiteral("employee not found"));
        // A running shift keeps its first clock-in: the repeated call ends here without an error
        // or a second row.
        if (openShiftIn(s, employeeId)) return;
        AttendanceCompanion row = AttendanceCompanion::insert(employeeId, clock_().toUTC());
        row.deviceId = deviceId_;
        s.attendance().insert(row);
    });
}

QFuture<void> WorkersService::clockIn(QString employeeId) {
    return db_.transaction([self = *this, employeeId = std::move(employeeId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.clockInIn(s, employeeId);
    });
}

void WorkersService::clockOutIn(Session& outer, const QString& employeeId) {
    outer.transaction([&](Session& s) {
        const auto open = openShiftIn(s, employeeId);
        if (!open) return;
        const QDateTime now = clock_().toUTC();
        AttendanceCompanion write;
        write.clockOut = std::optional<QDateTime>(now);
        write.updatedAt = now;
        // Closes by id, so of several open shifts only the one openShiftIn picked ends; the others
        // stay open until later calls.
        s.attendance().update(write, QStringLiteral("\"id\" = ?"), {open->id});
    });
}

QFuture<void> WorkersService::clockOut(QString employeeId) {
    return db_.transaction([self = *this, employeeId = std::move(employeeId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.clockOutIn(s, employeeId);
    });
}

std::vector<AttendanceData> WorkersService::shiftsIn(Session& s, const QString& employeeId, const QDateTime& from,
                                                     const QDateTime& to) {
    // Both comparisons are strict, so a shift that ends at 12:00 is absent from a window starting
    // at 12:00. The placeholders take the window's end before its start; swapping the arguments
    // would return the wrong shifts.
    return s.attendance().select(
        QStringLiteral("\"employee_id\" = ? AND \"deleted_at\" IS NULL AND \"clock_in\" < ? "
                       "AND (\"clock_out\" IS NULL OR \"clock_out\" > ?)"),
        {employeeId, epochSeconds(to), epochSeconds(from)}, QStringLiteral("\"clock_in\" DESC, rowid DESC"));
}

QFuture<std::vector<AttendanceData>> WorkersService::shifts(QString employeeId, QDateTime from, QDateTime to) {
    return db_.run([self = *this, employeeId = std::move(employeeId), from = std::move(from),
                    to = std::move(to)](Session& s) mutable { return self.shiftsIn(s, employeeId, from, to); });
}

Worked WorkersService::workedIn(Session& s, const QString& employeeId, const QDateTime& from, const QDateTime& to) {
    const int64_t windowFrom = epochSeconds(from);
    const int64_t windowTo = epochSeconds(to);
    const int64_t now = epochSeconds(clock_());
    Worked out;
    QSet<QDate> dates;
    for (const AttendanceData& shift : shiftsIn(s, employeeId, from, to)) {
        const int64_t start = std::max(epochSeconds(shift.clockIn), windowFrom);
        // A running shift counts up to now or to the window's end, whichever is earlier, so one
        // still open from last month adds to that month only up to its end.
        const int64_t end = std::min(windowTo, shift.clockOut ? epochSeconds(*shift.clockOut) : now);
        // Reached by a running shift when the window lies in the future or the clock stands before
        // the clock-in; it then adds neither minutes nor a day.
        if (start >= end) continue;
        // Whole minutes per shift: seconds of different shifts never add up to a minute.
        out.minutes += (end - start) / 60;
        // A night shift from 22:00 to 06:00 counts as one day, that of its start, and two shifts
        // on one date count once. A shift of 40 seconds adds 0 minutes yet still marks its day.
        dates.insert(QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime).date());
    }
    out.days = dates.size();
    return out;
}

QFuture<Worked> WorkersService::worked(QString employeeId, QDateTime from, QDateTime to) {
    return db_.run([self = *this, employeeId = std::move(employeeId), from = std::move(from),
                    to = std::move(to)](Session& s) mutable { return self.workedIn(s, employeeId, from, to); });
}

int64_t WorkersService::due(const Employee& employee, int64_t minutes, int64_t days) {
    // A rate of 20000 for 90 minutes gives 20000 × 90 / 60 = 30000; multiplying before dividing
    // keeps the part hour.
    if (employee.payType == payTypes::hour) return mulDiv(employee.rate, minutes, 60);
    if (employee.payType == payTypes::day) return checkedMul(employee.rate, days);
    // Any other pay type gets the full salary, even with no attendance at all.
    return employee.salary;
}

std::vector<WorkerMonth> WorkersService::monthIn(Session& s, const QDateTime& month) {
    const LocalMonth m = localMonth(month);
    // Fetched once for the whole staff and looked up by id below; an employee without an entry
    // gets 0.
    const QHash<QString, int64_t> paid = MoneyService(db_, deviceId_).paidThisMonthIn(s, month);
    std::vector<WorkerMonth> out;
    for (const Employee& e : s.employees().select(QStringLiteral("\"deleted_at\" IS NULL AND \"active\" = 1"), {},
                                                  QStringLiteral("\"name\", rowid"))) {
        const Worked w = workedIn(s, e.id, m.from, m.to);
        // Not limited to the month asked for: the shift running now is reported even when an
        // earlier month is listed.
        const auto open = openShiftIn(s, e.id);
        out.push_back({e, w.minutes, w.days, due(e, w.minutes, w.days), paid.value(e.id, 0),
                       open ? std::optional<QDateTime>(open->clockIn) : std::nullopt});
    }
    return out;
}

QFuture<std::vector<WorkerMonth>> WorkersService::month(QDateTime month) {
    return db_.run([self = *this, month = std::move(month)](Session& s) mutable { return self.monthIn(s, month); });
}

}  // namespace vantrel
