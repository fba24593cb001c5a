/*
 * Carries repair jobs from intake to delivery, with their parts and the cash deposit, which is
 * stored as an ordinary payment. That payment is found again by customer, job number, direction
 * and device, so createJobIn and depositPaymentIn must stay in step. Delivery links the deposit to
 * the customer's invoice, and releaseDepositsIn takes the link off again. Form edits, status
 * changes and delivery all write through updateIn, which stamps the time and throws when no row
 * matched. Calls that return a future run a closure on the store, and those that write check the
 * sign-in first.
 */
#include "core/services/signed_in.h"
#include "core/services/workshop_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/payments.h"
#include "core/money/money_math.h"
#include "core/services/line_bounds_check.h"
#include "core/services/service_errors.h"
#include "core/services/sql_conditions.h"
#include "core/services/stale_form.h"

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

// Caps watchJobs at the newest jobs; older ones are still reachable by id.
constexpr int kListedJobs = 500;
// Turns warranty_days into seconds, the unit in which underWarrantyIn compares times.
constexpr int64_t kSecsPerDay = 86400;

}  // namespace

// Quantities are in thousandths of a unit: 1500 at a price of 200 gives 300000 / 1000 = 300. The
// division comes last and drops the fraction, so 333 at 100 gives 33.
int64_t jobPartAmount(const JobPart& part) { return checkedMul(part.qty, part.unitPrice) / 1000; }

// Each part is cut to a whole amount before it is added: two parts of 333 at 100 total 66. Summing
// first and dividing once could give a different total from the lines.
int64_t jobPartsTotal(const std::vector<JobPart>& parts) {
    int64_t sum = 0;
    for (const JobPart& p : parts) sum = checkedAdd(sum, jobPartAmount(p));
    return sum;
}

WorkshopService::WorkshopService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

// setStatus accepts exactly these keys, so a new status must be added here before it can be set.
// The reference stays valid because the list is static.
const std::vector<QString>& WorkshopService::statuses() {
    static const std::vector<QString> keys{jobStatuses::received, jobStatuses::inProgress, jobStatuses::waitingParts,
                                           jobStatuses::ready,    jobStatuses::delivered,  jobStatuses::cancelled};
    return keys;
}

LiveQuery<std::vector<Job>>* WorkshopService::watchJobs(QObject* parent) {
    return db_.watch<std::vector<Job>>(
        {QStringLiteral("jobs")},
        [](Session& s) {
            return s.jobs().select(QStringLiteral("\"deleted_at\" IS NULL"), {},
                                   QStringLiteral("\"created_at\" DESC, \"id\" DESC"), kListedJobs);
        },
        parent);
}

Job WorkshopService::createJobIn(Session& outer, const NewJob& job) {
    // Refused before a number is taken; the column's own rule would name every field of the row.
    if (job.device.trimmed().isEmpty()) throw RefusedException(Refusal::JobDeviceMissing);
    refusePaymentBeyondBound(job.deposit);
    // Number, job row and deposit payment are written in one transaction, so a failure in a later
    // step does not leave a job without its deposit.
    return outer.transaction([&](Session& s) {
        const QString number = s.nextNumber(jobNumberPrefix);
        JobsCompanion row = JobsCompanion::insert(number, job.partyId, job.device.trimmed(), job.issue.trimmed());
        row.serial = job.serial;
        row.technician = job.technician;
        row.userId = job.userId;
        row.estimate = job.estimate;
        row.deposit = job.deposit;
        row.dueDate = job.dueDate ? std::optional<QDateTime>(job.dueDate->toUTC()) : std::nullopt;
        row.deviceId = deviceId_;
        const Job created = s.jobs().insertReturning(row);
        // depositPaymentIn uses the same limit: a job whose deposit is not above zero has no
        // payment to look for.
        if (job.deposit > 0) {
            // Taken in cash at the counter: it lowers the customer's balance and counts in the drawer.
            PaymentsCompanion pay = PaymentsCompanion::insert(job.deposit);
            pay.method = paymentMethods::cash;
            pay.partyId = std::optional<QString>(job.partyId);
            // The job number in the note is what leads back from the job to this payment. Changing
            // the note, party or device written here would keep depositPaymentIn from finding it.
            pay.note = std::optional<QString>(number);
            pay.deviceId = deviceId_;
            s.payments().insert(pay);
        }
        return created;
    });
}

QFuture<Job> WorkshopService::createJob(NewJob job) {
    return db_.transaction(
        [self = *this, job = std::move(job)](Session& s) mutable {
            requireSignedIn(self.db_);
            return self.createJobIn(s, job);
        });
}

void WorkshopService::updateIn(Session& s, const QString& jobId, const JobsCompanion& changes) {
    JobsCompanion write = changes;
    // The row is chosen by jobId alone: an id or rowid that came along in the changes must not
    // give the job another identity. A caller's own updatedAt is likewise replaced below.
    write.id = {};
    write.rowid = {};
    write.updatedAt = s.now();
    if (s.jobs().update(write, kById, {jobId}) == 0) throw StateException(QStringLiteral("job not found"));
}

QFuture<void> WorkshopService::update(QString jobId, JobsCompanion changes, std::optional<JobsCompanion> read) {
    return db_.transaction([self = *this, jobId = std::move(jobId), changes = std::move(changes),
                            read = std::move(read)](Session& s) mutable {
        requireSignedIn(self.db_);
        // Without a snapshot the changes are written unconditionally. A missing job passes this
        // block and is reported by updateIn. Check and write share the transaction, so no other
        // change can slip in between.
        if (read) {
            // The job's other columns change under the form by its own actions (status, parts): only
            // what the form writes back must still be what it read.
            if (const std::optional<Job> stored = s.jobs().byId(jobId)) {
                // Only fields present in the snapshot are compared. If the form read an estimate
                // of 5000 and 6000 is stored by now, the save is refused; a changed status alone
                // does not stop it. A job deleted meanwhile is always refused.
                if ((read->diagnosis.present() && read->diagnosis.value() != stored->diagnosis) ||
                    (read->estimate.present() && read->estimate.value() != stored->estimate) ||
                    (read->technician.present() && read->technician.value() != stored->technician) ||
                    stored->deletedAt)
                    throw StaleFormException();
            }
        }
        self.updateIn(s, jobId, changes);
    });
}

QFuture<std::optional<Job>> WorkshopService::job(QString jobId) {
    return db_.run([jobId = std::move(jobId)](Session& s) -> std::optional<Job> {
        std::optional<Job> row = s.jobs().byId(jobId);
        // byId also returns deleted rows, so they are filtered out here.
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

QFuture<void> WorkshopService::setStatus(QString jobId, QString status) {
    return db_.transaction([self = *this, jobId = std::move(jobId), status = std::move(status)](Session& s) mutable {
        requireSignedIn(self.db_);
        const auto& keys = statuses();
        if (std::find(keys.begin(), keys.end(), status) == keys.end())
            throw RefusedException(Refusal::UnknownJobStatus, QStringLiteral("unknown status ") + status);
        JobsCompanion write;
        write.status = status;
        self.updateIn(s, jobId, write);
    });
}

QFuture<void> WorkshopService::deliver(QString jobId, std::optional<QString> documentId) {
    return db_.transaction(
        [self = *this, jobId = std::move(jobId), documentId = std::move(documentId)](Session& s) mutable {
            requireSignedIn(self.db_);
            self.deliverIn(s, jobId, documentId);
        });
}

void WorkshopService::deliverIn(Session& s, const QString& jobId, const std::optional<QString>& documentId) {
    // Read before the update because depositPaymentIn needs the old invoice link. If a job on
    // invoice A is delivered again on B, its deposit still hangs on A and would not be found
    // through the new row.
    const std::optional<Job> before = s.jobs().byId(jobId);
    JobsCompanion write;
    write.status = jobStatuses::delivered;
    write.documentId = documentId;
    // Starts the warranty in underWarrantyIn and decides the period in which byTechnician counts
    // the job.
    write.deliveredAt = std::optional<QDateTime>(s.now());
    updateIn(s, jobId, write);
    if (!before) return;
    const std::optional<Payment> deposit = depositPaymentIn(s, *before);
    if (!deposit) return;
    // The deposit pays toward the customer's own invoice only: on another party's document it
    // would settle a debt its party_id does not carry.
    std::optional<QString> onto = documentId;
    // The document must be a live, final invoice of the party that paid the deposit. Otherwise the
    // target becomes none, which also takes the deposit off an earlier invoice; the job itself
    // keeps the document it was given.
    if (onto) {
        const std::optional<Document> invoice = s.documents().byId(*onto);
        if (!invoice || invoice->kind != documentKinds::invoice || invoice->deletedAt ||
            invoice->status != documentStatuses::final || invoice->partyId != deposit->partyId)
            onto = std::nullopt;
    }
    moveDepositIn(s, *deposit, onto);
}

void WorkshopService::moveDepositIn(Session& s, const Payment& deposit, const std::optional<QString>& documentId) {
    // An unchanged link writes nothing, so updated_at does not move and the payment is not
    // replicated for no reason.
    if (deposit.documentId == documentId) return;
    // Only the link changes (and the time that replicates it): the party, amount, date and method
    // that the balances, the drawer and the day's figures read stay as they were.
    PaymentsCompanion write;
    write.documentId = documentId;
    write.updatedAt = s.now();
    s.payments().update(write, kById, {deposit.id});
}

std::optional<Payment> WorkshopService::depositPaymentIn(Session& s, const Job& job) {
    if (job.deposit <= 0) return std::nullopt;
    // As createJob writes it: the job's customer, money in, the job's number as note, by the PC that
    // took the job. On no document yet, or on the job's invoice.
    const SqlValue invoice = job.documentId ? SqlValue(*job.documentId) : SqlValue();
    return s.payments().selectOne(
        QStringLiteral("\"party_id\" = ? AND \"note\" = ? AND \"direction\" = ? AND \"device_id\" = ? AND "
                       "\"deleted_at\" IS NULL AND (\"document_id\" IS NULL OR \"document_id\" IS ?)"),
        {job.partyId, job.number, paymentDirections::in, job.deviceId, invoice},
        QStringLiteral("\"created_at\", \"id\""));
}

QFuture<std::optional<Payment>> WorkshopService::depositPayment(QString jobId) {
    return db_.run([jobId = std::move(jobId)](Session& s) -> std::optional<Payment> {
        const std::optional<Job> job = s.jobs().byId(jobId);
        if (!job || job->deletedAt) return std::nullopt;
        return depositPaymentIn(s, *job);
    });
}

// Undoes the link made at delivery for each job on the document. The payments stay, tied to no
// document, and the jobs keep their document_id.
void WorkshopService::releaseDepositsIn(Session& s, const QString& documentId) {
    for (const Job& job : s.jobs().select(QStringLiteral("\"document_id\" = ?"), {documentId})) {
        const std::optional<Payment> deposit = depositPaymentIn(s, job);
        // depositPaymentIn also returns a deposit that is on no document; only one that really
        // sits on this document is moved.
        if (deposit && deposit->documentId == documentId) moveDepositIn(s, *deposit, std::nullopt);
    }
}

QFuture<std::vector<JobPart>> WorkshopService::parts(QString jobId) {
    return db_.run([jobId = std::move(jobId)](Session& s) {
        return s.jobParts().select(QStringLiteral("\"job_id\" = ? AND \"deleted_at\" IS NULL"), {jobId},
                                   QStringLiteral("\"created_at\", \"id\""));
    });
}

QFuture<void> WorkshopService::addPart(QString jobId, Product product) {
    return db_.transaction([self = *this, jobId = std::move(jobId), product = std::move(product)](Session& s) {
        requireSignedIn(self.db_);
        // A part priced past what a price takes (an older PC's figure) could never be invoiced:
        // refused as it is added, not at the invoice.
        refuseLineBeyondBounds(product.name, 1000, product.price);
        // The quantity 1000 is one whole unit. Name and price are copied into the part, so a later
        // change to the product leaves the job's figures alone. Adding the same product twice
        // makes two rows.
        JobPartsCompanion part = JobPartsCompanion::insert(jobId, product.name, 1000, product.price);
        part.productId = std::optional<QString>(product.id);
        part.deviceId = self.deviceId_;
        s.jobParts().insert(part);
    });
}

QFuture<void> WorkshopService::removePart(QString partId) {
    // Only the database reference is needed here, so the service is not copied; the database must
    // outlive the call.
    return db_.transaction([&db = db_.database(), partId = std::move(partId)](Session& s) {
        requireSignedIn(db);
        // The part is marked deleted rather than erased, and parts() then leaves it out. No
        // matching row is an error.
        if (s.jobParts().setDeleted(kById, {partId}, true) == 0)
            throw StateException(QStringLiteral("job part not found"));
    });
}

// Cover ends strictly: 30 days add 30 × 86400 = 2592000 seconds to the delivery time, and at that
// very second the job is no longer under warranty.
std::optional<Job> WorkshopService::underWarrantyIn(Session& s, const QString& serial) {
    const QString wanted = serial.trimmed();
    // A blank serial identifies no device and would otherwise match jobs stored with an empty one.
    if (wanted.isEmpty()) return std::nullopt;
    // The latest delivery is the one whose warranty the customer means; ties by the newest job.
    return s.jobs().selectOne(
        QStringLiteral("\"serial\" = ? AND \"delivered_at\" IS NOT NULL AND \"deleted_at\" IS NULL"
                       " AND \"delivered_at\" + \"warranty_days\" * ? > ?"),
        {wanted, kSecsPerDay, s.now().toSecsSinceEpoch()},
        QStringLiteral("\"delivered_at\" DESC, \"created_at\" DESC, \"id\" DESC"));
}

QFuture<std::optional<Job>> WorkshopService::underWarranty(QString serial) {
    return db_.run(
        [self = *this, serial = std::move(serial)](Session& s) mutable { return self.underWarrantyIn(s, serial); });
}

QFuture<CountsAndTotals> WorkshopService::byTechnician(QDateTime from, QDateTime to) {
    // The period is half open: a job delivered exactly at the end belongs to the next one, so
    // adjoining periods never count it twice.
    const int64_t start = from.toSecsSinceEpoch();
    const int64_t end = to.toSecsSinceEpoch();
    return db_.run([start, end](Session& s) {
        // An invoice cancelled afterwards adds nothing, as in every report; the job still counts.
        const auto rows = s.query(
            QStringLiteral("SELECT COALESCE(j.technician, '') AS who, COUNT(*) AS n,"
                           " COALESCE(SUM(CASE WHEN d.status = ? AND d.deleted_at IS NULL THEN d.total ELSE 0 END), 0)"
                           " AS total"
                           " FROM jobs j LEFT JOIN documents d ON d.id = j.document_id"
                           " WHERE j.deleted_at IS NULL AND j.status = ? AND j.delivered_at >= ? AND j.delivered_at < ?"
                           " GROUP BY who ORDER BY total DESC, who"),
            {documentStatuses::final, jobStatuses::delivered, start, end});
        // Jobs without a technician share the empty name. Three delivered jobs with a final
        // invoice of 5000, a cancelled one of 3000 and no invoice give a count of 3 and a total of
        // 5000; the LEFT JOIN keeps the last.
        return countsAndTotalsOf(rows);
    });
}

}  // namespace vantrel
