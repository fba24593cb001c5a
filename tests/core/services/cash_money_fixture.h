/*
 * Sets up a temporary database with the cash, money, workers and report services on it, sharing
 * one clock that moves only through setNow. Most rows are written directly through a Session, so a
 * test chooses their exact times and amounts; employees go through MoneyService. Times are given
 * in the process's zone and stored in the clock and in shifts as UTC, which ties the results to
 * TZ, and ScopedTimeZone can change that for one test. refusalOf and stateErrorOf turn the failure
 * of a future into a value to compare.
 */
#pragma once
// A fresh store on a clock the test moves by hand, with the back-office services on it, and
// small writers for the rows those services read (documents, lines, payments) at chosen times.

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/more_reports.h"
#include "core/services/report_service.h"
#include "core/services/service_errors.h"
#include "core/services/workers_service.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::test {

// Sets the process's time zone for one test and puts the previous one back.
class ScopedTimeZone {
public:
    // Both members are filled before the body overwrites TZ. The flag is needed because the saved
    // text is empty both for an unset variable and for one set to nothing.
    explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read the new TZ; without it, local times could still follow the old
        // zone.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another test.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

// A local time of the process's zone.
inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // Create the ScopedTimeZone before calling this. SetUp runs ahead of the test body, so its
    // starting time of 10:00 follows the zone that was set before the test.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// A line of a document written by the fixture.
struct LineSpec {
    std::optional<QString> productId;
    QString label = QStringLiteral("Line");
    int64_t qty = 1000;
    // Not derived from qty: a line left at its defaults has a quantity of 1000 and a total of 0.
    int64_t lineTotal = 0;
    int64_t taxRate = 0;
    int64_t discount = 0;
};

// A document written by the fixture: only what the reports read.
struct DocSpec {
    QString kind = QStringLiteral("receipt");
    int64_t total = 0;
    // Left unset, the date is invalid and document uses the store's clock instead.
    QDateTime date;
    QString status = QStringLiteral("final");
    int64_t tax = 0;
    int64_t discount = 0;
    int64_t stamp = 0;
    std::optional<QString> partyId;
    std::optional<QString> userId;
    bool deleted = false;
    std::vector<LineSpec> lines;
};

// Each test gets a new object, so numbers and rows never carry over from one test to the next.
class CashMoneyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        *now = local(2025, 3, 12, 10, 0, 0).toUTC();
        // The database comes after the clock has its time and before the services, which all take
        // a reference to it.
        db = std::make_unique<db::AppDatabase>(QStringLiteral("backoffice"), dir.path(), clock());
        cash = std::make_unique<CashService>(*db, QStringLiteral("dev-1"));
        money = std::make_unique<MoneyService>(*db, QStringLiteral("dev-1"));
        // This clock is a second function over the same QDateTime as the database's, so one setNow
        // moves both.
        workers = std::make_unique<WorkersService>(*db, QStringLiteral("dev-1"), clock());
        reports = std::make_unique<ReportService>(*db);
        more = std::make_unique<MoreReports>(*db);
    }
    void TearDown() override {
        // The check covers a SetUp that ended before the database was made.
        if (db) await(db->close());
    }

    // Captures the shared pointer, not the fixture, and reads the time at each call, so later
    // changes through setNow are seen.
    Clock clock() const {
        return [n = now] { return *n; };
    }
    // Converts to UTC, so callers may pass a local time: 10:00 in a zone one hour ahead is kept as
    // 09:00.
    void setNow(const QDateTime& t) { *now = t.toUTC(); }

    // Waits for the worker to finish f, which is why the helpers below can capture their arguments
    // by reference.
    template <class F>
    auto sync(F f) {
        return await(db->run(std::move(f)));
    }

    // Counts soft-deleted rows too, unless the condition leaves them out.
    int64_t count(const QString& table, const QString& where = QStringLiteral("1")) {
        return sync([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + where)
                ->integer(QStringLiteral("n"));
        });
    }

    // Inserts only the product row, with its cost and category. No service is involved, so nothing
    // here records opening stock.
    QString product(const QString& name, int64_t cost, std::optional<QString> categoryId = std::nullopt) {
        return sync([&](db::Session& s) {
            db::ProductsCompanion p = db::ProductsCompanion::insert(name);
            p.cost = cost;
            p.categoryId = categoryId;
            return s.products().insertReturning(p).id;
        });
    }

    QString party(const QString& kind, const QString& name = QStringLiteral("Party")) {
        return sync([&](db::Session& s) {
            return s.parties().insertReturning(db::PartiesCompanion::insert(kind, name)).id;
        });
    }

    QString document(const DocSpec& spec) {
        return sync([&](db::Session& s) {
            // Numbers run N-1, N-2 and so on across all kinds, so they do not tell a receipt from
            // an invoice.
            db::DocumentsCompanion d =
                db::DocumentsCompanion::insert(spec.kind, QStringLiteral("N-%1").arg(++numbers_));
            // The amounts are copied from the spec without any cross-check, so total, tax,
            // discount and stamp agree with the lines only if the test makes them agree.
            d.total = spec.total;
            d.date = spec.date.isValid() ? spec.date : s.now();
            d.status = spec.status;
            d.tax = spec.tax;
            d.discount = spec.discount;
            d.stamp = spec.stamp;
            d.partyId = spec.partyId;
            d.userId = spec.userId;
            // Deleted rows are still written with all their lines, which lets a test show whether
            // a report leaves them out.
            if (spec.deleted) d.deletedAt = std::optional<QDateTime>(s.now());
            const QString id = s.documents().insertReturning(d).id;
            for (const LineSpec& l : spec.lines) {
                db::DocumentLinesCompanion line =
                    db::DocumentLinesCompanion::insert(id, l.label, l.qty, 0, l.lineTotal);
                line.productId = l.productId;
                line.taxRate = l.taxRate;
                line.discount = l.discount;
                s.documentLines().insert(line);
            }
            return id;
        });
    }

    // The defaults describe a cleared cash payment coming in, tied to no party or document. As
    // with documents, an unset date means the store's current time.
    struct PaySpec {
        int64_t amount = 0;
        QString method = QStringLiteral("cash");
        QString direction = QStringLiteral("in");
        QDateTime date;
        std::optional<QString> partyId;
        std::optional<QString> documentId;
        bool cleared = true;
        std::optional<QString> note;
    };
    QString payment(const PaySpec& spec) {
        return sync([&](db::Session& s) {
            db::PaymentsCompanion p = db::PaymentsCompanion::insert(spec.amount);
            p.method = spec.method;
            p.direction = spec.direction;
            p.date = spec.date.isValid() ? spec.date : s.now();
            p.partyId = spec.partyId;
            p.documentId = spec.documentId;
            p.cleared = spec.cleared;
            p.note = spec.note;
            return s.payments().insertReturning(p).id;
        });
    }

    // Mind the argument order: rate comes before salary, and both are plain int64_t, so a swap
    // compiles without complaint.
    QString employee(const QString& name, const QString& payType = QStringLiteral("month"), int64_t rate = 0,
                     int64_t salary = 0) {
        return await(money->saveEmployee(std::nullopt, name, payType, std::nullopt, rate, salary));
    }
    // The id must belong to an existing row, since the result is dereferenced unchecked.
    db::Employee employeeRow(const QString& id) {
        return *sync([&](db::Session& s) { return s.employees().byId(id); });
    }

    // A shift written directly, between two local times (no clock-out: still running).
    void shift(const QString& employeeId, const QDateTime& in, std::optional<QDateTime> out = std::nullopt,
               bool deleted = false) {
        // Both ends are converted to UTC: 08:00 to 16:00 in a zone one hour ahead is stored as
        // 07:00 to 15:00. Writing the row directly lets a test place a shift at times of its
        // choosing without moving the clock.
        sync([&](db::Session& s) {
            db::AttendanceCompanion a = db::AttendanceCompanion::insert(employeeId, in.toUTC());
            if (out) a.clockOut = std::optional<QDateTime>(out->toUTC());
            if (deleted) a.deletedAt = std::optional<QDateTime>(s.now());
            s.attendance().insert(a);
        });
    }

    // The refusal code of a failed future, or none when it did not fail with a refusal.
    template <class T>
    static std::optional<Refusal> refusalOf(QFuture<T> f) {
        // No value means either success or a failure of another type, so expecting nullopt does
        // not prove that the call succeeded.
        try {
            await(std::move(f));
        } catch (const RefusedException& e) {
            return e.code();
        } catch (...) {
        }
        return std::nullopt;
    }

    // The message of a StateException that a future failed with, else the empty text.
    template <class T>
    static QString stateErrorOf(QFuture<T> f) {
        // Works the same way for StateException: the empty text stands for success and for other
        // exceptions alike, so compare with a non-empty message.
        try {
            await(std::move(f));
        } catch (const StateException& e) {
            return QString::fromStdString(e.what());
        } catch (...) {
        }
        return QString();
    }

    // Declaration order matters: the services are destroyed before the database, and the folder is
    // removed last.
    QTemporaryDir dir;
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>();
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<CashService> cash;
    std::unique_ptr<MoneyService> money;
    std::unique_ptr<WorkersService> workers;
    std::unique_ptr<ReportService> reports;
    std::unique_ptr<MoreReports> more;

private:
    // Raised inside the worker's function, which is fine because document waits for it before
    // another call can start.
    int numbers_ = 0;
};

}  // namespace vantrel::test
