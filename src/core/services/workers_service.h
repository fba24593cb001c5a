#pragma once
// Staff attendance: clocking in and out, time worked, pay due by pay type, and each active
// employee's month (time, pay due, pay received, running shift).
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker. "Now" is this
// service's own clock.

#include "core/db/clock.h"
#include "core/db/tables/attendance.h"
#include "core/db/tables/employees.h"
#include "core/services/workers_types.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// Operations copy the service into their closure, so a service built for one call may go out of
// scope before the call completes.
class WorkersService {
public:
    WorkersService(db::AppDatabase& db, QString deviceId, Clock clock = systemClock());

    // Starts a shift now, unless one is running already. StateException when no employee has the id.
    QFuture<void> clockIn(QString employeeId);
    void clockInIn(db::Session& s, const QString& employeeId);
    // Ends the running shift now; nothing when none runs.
    QFuture<void> clockOut(QString employeeId);
    void clockOutIn(db::Session& s, const QString& employeeId);

    // The employee's running shift (the latest started, should there be several), or none.
    QFuture<std::optional<db::AttendanceData>> openShift(QString employeeId);
    std::optional<db::AttendanceData> openShiftIn(db::Session& s, const QString& employeeId);

    // The shifts that overlap [from, to), newest clock-in first.
    QFuture<std::vector<db::AttendanceData>> shifts(QString employeeId, QDateTime from, QDateTime to);
    std::vector<db::AttendanceData> shiftsIn(db::Session& s, const QString& employeeId, const QDateTime& from,
                                             const QDateTime& to);

    // Minutes and days worked in [from, to), each shift clipped to the window (a running shift
    // ends now).
    QFuture<Worked> worked(QString employeeId, QDateTime from, QDateTime to);
    Worked workedIn(db::Session& s, const QString& employeeId, const QDateTime& from, const QDateTime& to);

    // Pay due: "hour" rate × minutes / 60 (half away from zero), "day" rate × days, else the salary.
    static int64_t due(const db::Employee& employee, int64_t minutes, int64_t days);

    // Every active employee's local month that holds `month`, by name.
    QFuture<std::vector<WorkerMonth>> month(QDateTime month);
    std::vector<WorkerMonth> monthIn(db::Session& s, const QDateTime& month);

private:
    db::AppDatabase& db_;
    QString deviceId_;
    Clock clock_;
};

}  // namespace vantrel
