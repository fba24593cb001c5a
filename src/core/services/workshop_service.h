#pragma once
// The service of a repair workshop: jobs received from customers with their deposit, the
// workshop's statuses, the parts used, delivery against an invoice, the warranty that follows
// it, and the repairs per technician. Nothing it writes leaves an audit row.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker. Times come
// from the service's clock (the program's when the scope builds it), else the store's.

#include "core/db/clocked_database.h"
#include "core/db/tables/job_parts.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/payments.h"
#include "core/db/tables/products.h"
#include "core/services/count_and_total.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// A job as the reception dialog hands it over.
struct NewJob {
    QString partyId;                      // the customer
    QString device;                       // trimmed; 1 to 120 characters
    std::optional<QString> serial;        // serial number or IMEI
    QString issue;                        // the fault as told, trimmed
    int64_t estimate = 0;                 // hundredths
    int64_t deposit = 0;                  // hundredths, taken in cash at reception
    std::optional<QDateTime> dueDate;     // the promised date
    std::optional<QString> technician;
    std::optional<QString> userId;        // who received the job
};

// A part's amount: qty × unit price / 1000 with the fraction dropped (parts are not rounded).
int64_t jobPartAmount(const db::JobPart& part);
// The sum of the parts' amounts.
int64_t jobPartsTotal(const std::vector<db::JobPart>& parts);

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class WorkshopService {
public:
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    WorkshopService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    const QString& deviceId() const { return deviceId_; }

    // The status keys, in the order the job dialog offers them.
    static const std::vector<QString>& statuses();

    // Live: the 500 newest jobs not deleted, newest first.
    db::LiveQuery<std::vector<db::Job>>* watchJobs(QObject* parent);

    // Numbers the job in the "RP" series and records it with its cash deposit payment (the job's
    // number as the payment's note), all or nothing.
    QFuture<db::Job> createJob(NewJob job);
    db::Job createJobIn(db::Session& s, const NewJob& job);
    // Writes the columns present in `changes` (never the id) and `updated_at`.
    // `read`: the diagnosis, estimate and technician present in it as the form read them; when the
    // store holds others by now (a restore, a replicated change), StaleFormException and nothing written.
    QFuture<void> update(QString jobId, db::JobsCompanion changes,
                         std::optional<db::JobsCompanion> read = std::nullopt);
    // The job's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::Job>> job(QString jobId);
    void updateIn(db::Session& s, const QString& jobId, const db::JobsCompanion& changes);
    // One of the six status keys, else refused ("unknown status " + the text) with nothing written.
    // Stamps neither the delivery time nor the invoice: that is deliver's.
    QFuture<void> setStatus(QString jobId, QString status);
    // Delivered now, against the invoice (none clears it); the warranty runs from now. The deposit
    // paid at reception goes onto that invoice, which it pays in part or whole (more than the
    // invoice stays the customer's credit, as the balance already has it); on an invoice of another
    // customer, or none, it stays on the customer's account. The payment keeps its date, amount and
    // method, so balances, the drawer and the day's takings stay as they were.
    QFuture<void> deliver(QString jobId, std::optional<QString> documentId);
    void deliverIn(db::Session& s, const QString& jobId, const std::optional<QString>& documentId);

    // The job's deposit as the customer paid it at reception (its cash payment, the job's number as
    // note) while it is on no document or on the job's invoice; none without one (no deposit, or
    // the payment removed since).
    QFuture<std::optional<db::Payment>> depositPayment(QString jobId);
    static std::optional<db::Payment> depositPaymentIn(db::Session& s, const db::Job& job);
    // The invoice is cancelled: the deposits of the jobs delivered against it go back to their
    // customers' accounts (on no document) instead of being undone with the invoice's own payments.
    static void releaseDepositsIn(db::Session& s, const QString& documentId);

    QFuture<std::vector<db::JobPart>> parts(QString jobId);
    // One unit of the product at its selling price; the same product twice gives two parts. "unit
    // price too large" (named by the product), nothing written, for a price past kMaxUnitPrice.
    QFuture<void> addPart(QString jobId, db::Product product);
    QFuture<void> removePart(QString partId);

    // The delivered job with this serial whose warranty still runs, the latest delivered first.
    QFuture<std::optional<db::Job>> underWarranty(QString serial);
    std::optional<db::Job> underWarrantyIn(db::Session& s, const QString& serial);

    // Per technician (the empty text for none): the jobs delivered in [from, to) and the total of
    // their invoices still final; largest total first.
    QFuture<CountsAndTotals> byTechnician(QDateTime from, QDateTime to);

private:
    // Puts the deposit payment onto `documentId` (none: onto no document).
    static void moveDepositIn(db::Session& s, const db::Payment& deposit, const std::optional<QString>& documentId);

    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
