// Repair jobs: reception with deposit, statuses, parts, delivery, warranty, technician report.
#include "restaurant_workshop_fixture.h"

#include "core/db/db_errors.h"
#include "core/db/live_query.h"
#include "core/services/service_errors.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Gives each test one customer and a ready repair request; the tests call the service, then read
// the stored rows back to check what was really written.
class WorkshopJobs : public RestaurantWorkshopFixture {
protected:
    // The customer is created after the base set-up has run, because customer() works on what that
    // set-up prepares.
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        client = customer();
    }

    // The blanks around device and issue are deliberate: a stored "Phone X" shows that createJob
    // trims them. A deposit of 0 stands for no deposit, and the fixed user and due date give the
    // tests known values to compare.
    NewJob phone(int64_t deposit = 0, std::optional<QString> serial = std::nullopt,
                 std::optional<QString> technician = std::nullopt) {
        NewJob j;
        j.partyId = client;
        j.device = QStringLiteral("  Phone X  ");
        j.issue = QStringLiteral(" screen broken ");
        j.deposit = deposit;
        j.estimate = 120000;
        j.serial = std::move(serial);
        j.technician = std::move(technician);
        j.userId = QStringLiteral("u-1");
        j.dueDate = local(2025, 3, 10, 18, 0);
        return j;
    }

    // The result is dereferenced unchecked, so pass only the id of a job that exists.
    db::Job job(const QString& id) {
        return *sync([&](db::Session& s) { return s.jobs().byId(id); });
    }

    // Pads to four digits, so 1 gives RP-2025-0001. The year is fixed: use it only while the test
    // clock stands in 2025.
    static QString number(int n) { return QStringLiteral("RP-2025-%1").arg(n, 4, 10, QLatin1Char('0')); }

    QString client;
};

TEST_F(WorkshopJobs, AJobIsNumberedAndItsDepositPaidInCash) {
    const db::Job first = await(workshop->createJob(phone()));
    EXPECT_EQ(first.number, number(1));
    EXPECT_EQ(first.device, QStringLiteral("Phone X"));
    EXPECT_EQ(first.issue, QStringLiteral("screen broken"));
    EXPECT_EQ(first.status, QStringLiteral("received"));
    EXPECT_EQ(first.estimate, 120000);
    EXPECT_EQ(first.warrantyDays, 90);
    EXPECT_EQ(first.dueDate, local(2025, 3, 10, 18, 0));
    EXPECT_EQ(first.deviceId, QStringLiteral("dev-1"));
    EXPECT_EQ(first.userId, QStringLiteral("u-1"));
    // No deposit, no payment row. The single row found further down can therefore only come from
    // the second job.
    EXPECT_EQ(count(QStringLiteral("payments")), 0);

    const db::Job second = await(workshop->createJob(phone(50000)));
    EXPECT_EQ(second.number, number(2));
    const auto pays = sync([&](db::Session& s) { return s.payments().select(); });
    // Stops the test here on a wrong size, since the lines below index the first row.
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].amount, 50000);
    EXPECT_EQ(pays[0].method, QStringLiteral("cash"));
    EXPECT_EQ(pays[0].direction, QStringLiteral("in"));
    EXPECT_EQ(pays[0].partyId, client);
    // The payment names its job by carrying the job's number as its note; documentId stays null
    // because no document was made.
    EXPECT_EQ(pays[0].note, second.number);
    EXPECT_EQ(pays[0].documentId, std::nullopt);
    EXPECT_EQ(pays[0].deviceId, QStringLiteral("dev-1"));
}

TEST_F(WorkshopJobs, ARefusedJobWritesNothingAndLeavesItsNumberUnused) {
    // Empty, spaces only, and tabs with a line break all count as a missing device.
    for (const QString& device : {QString(), QStringLiteral("   "), QStringLiteral("\t\n ")}) {
        NewJob blank = phone(50000);
        blank.device = device;
        // Caught by hand rather than with EXPECT_THROW, because both the code and the text of the
        // refusal are checked.
        try {
            await(workshop->createJob(blank));
            ADD_FAILURE() << "accepted";
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::JobDeviceMissing);
            EXPECT_STREQ(e.what(), "device missing");  // its own words, not the row
        }
    }
    NewJob tooLong = phone(50000);
    tooLong.device = QString(121, QLatin1Char('x'));
    EXPECT_THROW(await(workshop->createJob(tooLong)), db::InvalidDataException);
    // The device is valid here, so the refusal comes from SQLite when the unknown party is
    // written. With a deposit asked for as well, neither the job nor its payment may stay behind.
    NewJob stranger = phone(50000);
    stranger.partyId = QStringLiteral("no-such-party");
    EXPECT_THROW(await(workshop->createJob(stranger)), db::SqliteException);
    EXPECT_EQ(count(QStringLiteral("jobs")), 0);
    EXPECT_EQ(count(QStringLiteral("payments")), 0);
    // Had any refused try used up a number, this job would get 0002 or higher.
    EXPECT_EQ(await(workshop->createJob(phone())).number, number(1));
}

TEST_F(WorkshopJobs, TheFirstJobOfANewYearStartsAgainAtOne) {
    setNow(local(2025, 12, 31, 23, 0));
    await(workshop->createJob(phone()));
    // Reaching 0002 in the old year first makes the 0001 ten hours later a real restart of the
    // count.
    EXPECT_EQ(await(workshop->createJob(phone())).number, number(2));
    setNow(local(2026, 1, 1, 9, 0));
    EXPECT_EQ(await(workshop->createJob(phone())).number, QStringLiteral("RP-2026-0001"));
}

TEST_F(WorkshopJobs, SetStatusTakesOnlyTheSixKeys) {
    const db::Job j = await(workshop->createJob(phone()));
    for (const QString& key : WorkshopService::statuses()) {
        await(workshop->setStatus(j.id, key));
        EXPECT_EQ(job(j.id).status, key);
    }
    await(workshop->setStatus(j.id, QStringLiteral("ready")));
    const db::Job before = job(j.id);
    // Moves the clock so that a refused call which still touched updatedAt would make the row
    // differ from the one read before.
    advance(60);
    try {
        await(workshop->setStatus(j.id, QStringLiteral("done")));
        ADD_FAILURE() << "accepted";
    } catch (const RefusedException& e) {
        EXPECT_EQ(e.code(), Refusal::UnknownJobStatus);
        EXPECT_STREQ(e.what(), "unknown status done");
    }
    EXPECT_EQ(job(j.id), before);
    // The status is a valid one, so only the unknown job can cause this exception.
    EXPECT_THROW(await(workshop->setStatus(QStringLiteral("nope"), QStringLiteral("ready"))), StateException);
}

TEST_F(WorkshopJobs, UpdateWritesThePresentColumnsOnly) {
    const db::Job j = await(workshop->createJob(phone()));
    advance(60);
    db::JobsCompanion changes;
    changes.diagnosis = std::optional<QString>(QStringLiteral("connector"));
    changes.estimate = 90000;
    changes.id = QStringLiteral("hijacked");  // never rewrites the key
    await(workshop->update(j.id, changes));
    // Reading by the old id also proves the key was kept: with a rewritten id, no row would be
    // found here.
    const db::Job after = job(j.id);
    EXPECT_EQ(after.diagnosis, QStringLiteral("connector"));
    EXPECT_EQ(after.estimate, 90000);
    EXPECT_EQ(after.technician, std::nullopt);
    EXPECT_EQ(after.device, j.device);
    // The changes hold no updatedAt; update sets it itself, 60 seconds after the creation.
    EXPECT_EQ(after.updatedAt, now());
    EXPECT_THROW(await(workshop->update(QStringLiteral("nope"), changes)), StateException);
}

TEST_F(WorkshopJobs, PartsAreOneUnitAtTheSellingPriceAndTruncatedInTheirTotal) {
    const db::Job j = await(workshop->createJob(phone()));
    const db::Product screen = product(QStringLiteral("Screen"), 333);
    await(workshop->addPart(j.id, screen));
    advance(1);
    await(workshop->addPart(j.id, screen));
    auto parts = await(workshop->parts(j.id));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].label, QStringLiteral("Screen"));
    EXPECT_EQ(parts[0].productId, screen.id);
    // Quantities count thousandths, so 1000 is one unit. Each part then amounts to 333 × 1000 /
    // 1000 = 333, and the two together to 666.
    EXPECT_EQ(parts[0].qty, 1000);
    EXPECT_EQ(parts[0].unitPrice, 333);
    EXPECT_EQ(parts[0].deviceId, QStringLiteral("dev-1"));
    EXPECT_EQ(jobPartsTotal(parts), 666);

    // Changes the local copy only; the stored part keeps its 1000. The amount is 333 × 1500 /
    // 1000.
    parts[0].qty = 1500;  // 499.5 drops its fraction
    EXPECT_EQ(jobPartAmount(parts[0]), 499);

    await(workshop->removePart(parts[1].id));
    EXPECT_EQ(await(workshop->parts(j.id)).size(), 1u);
    EXPECT_THROW(await(workshop->removePart(QStringLiteral("nope"))), StateException);
}

TEST_F(WorkshopJobs, AWarrantyRunsFromTheDeliveryForItsDays) {
    const db::Job j = await(workshop->createJob(phone(0, QStringLiteral("IMEI-1"))));
    await(workshop->setStatus(j.id, QStringLiteral("delivered")));  // no delivery time: no warranty
    EXPECT_EQ(await(workshop->underWarranty(QStringLiteral("IMEI-1"))), std::nullopt);

    const QDateTime handedBack = now();
    // The job already has the status "delivered"; deliver still records the time, and that time is
    // what starts the warranty.
    await(workshop->deliver(j.id, std::nullopt));
    const db::Job delivered = job(j.id);
    EXPECT_EQ(delivered.status, QStringLiteral("delivered"));
    EXPECT_EQ(delivered.deliveredAt, handedBack);

    struct Case {
        int64_t days;
        const char* serial;
        bool under;
    };
    // With 90 days of warranty, day 89 is covered and day 91 is not. The serial asked for is
    // trimmed, and a blank one finds nothing even on the day of delivery.
    for (const Case& c : {Case{89, "IMEI-1", true}, Case{89, "  IMEI-1 ", true}, Case{89, "IMEI-2", false},
                          Case{91, "IMEI-1", false}, Case{0, "   ", false}}) {
        // Counted from the delivery each time, so the cases don't add up.
        setNow(handedBack.addSecs(c.days * 86400));
        const auto found = await(workshop->underWarranty(QString::fromLatin1(c.serial)));
        EXPECT_EQ(found.has_value(), c.under) << c.days << " " << c.serial;
        if (found) {
            EXPECT_EQ(found->id, j.id);
        }
    }
}

TEST_F(WorkshopJobs, TheLatestDeliveryAnswersForASerialRepairedTwice) {
    const db::Job old = await(workshop->createJob(phone(0, QStringLiteral("SN"))));
    await(workshop->deliver(old.id, std::nullopt));
    // Ten days apart, both deliveries are still within their 90 days, so only the later delivery
    // time can decide between them.
    advance(10 * 86400);
    const db::Job again = await(workshop->createJob(phone(0, QStringLiteral("SN"))));
    await(workshop->deliver(again.id, std::nullopt));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(await(workshop->underWarranty(QStringLiteral("SN")))->id, again.id);
}

TEST_F(WorkshopJobs, WatchJobsListsTheFiveHundredNewest) {
    // Inserts the rows directly, past createJob, so that each number is the plain loop index and
    // each creation time is one second after the last.
    sync([&](db::Session& s) {
        s.transaction([&](db::Session& tx) {
            for (int i = 0; i < 600; ++i) {
                db::JobsCompanion j = db::JobsCompanion::insert(QString::number(i), client, QStringLiteral("Phone"),
                                                                QStringLiteral("x"));
                j.createdAt = now().addSecs(i);
                tx.jobs().insert(j);
            }
        });
    });
    // Created without a parent, so the test has to delete it.
    auto* live = workshop->watchJobs(nullptr);
    const auto jobs = await(live->first());
    delete live;
    ASSERT_EQ(jobs.size(), 500u);
    // Newest first: 599 down to 100 makes 500 rows, and the 100 oldest are cut off.
    EXPECT_EQ(jobs.front().number, QStringLiteral("599"));
    EXPECT_EQ(jobs.back().number, QStringLiteral("100"));
}

TEST_F(WorkshopJobs, ByTechnicianAddsOnlyFinalInvoicesOfJobsDeliveredInThePeriod) {
    const db::Product repair = product(QStringLiteral("Repair"), 0, 0, 0, false);
    // Creates a job, sells one unit at the invoiced price if there is one, and delivers the job
    // with that document. The document's id is returned so that the invoice can be cancelled
    // later.
    auto deliverWith = [&](const std::optional<QString>& tech, std::optional<int64_t> invoiced) {
        const db::Job j = await(workshop->createJob(phone(0, std::nullopt, tech)));
        std::optional<QString> doc;
        if (invoiced) doc = await(shop->checkout(Sale{.cart = {CartLine{repair, 1000, *invoiced, 0}}})).id;
        await(workshop->deliver(j.id, doc));
        return doc;
    };
    const QDateTime monthStart = local(2025, 3, 1, 0, 0);
    setNow(local(2025, 2, 28, 23, 0));
    deliverWith(QStringLiteral("Yacine"), 99999);  // last month
    setNow(local(2025, 3, 7, 12, 0));
    deliverWith(QStringLiteral("Yacine"), 3000);
    const auto cancelled = deliverWith(QStringLiteral("Yacine"), 7000);
    deliverWith(QStringLiteral("Nadia"), 5000);
    deliverWith(QStringLiteral("Nadia"), std::nullopt);  // delivered without invoice: counts with 0
    deliverWith(std::nullopt, 100);
    const db::Job notDelivered = await(workshop->createJob(phone(0, std::nullopt, QStringLiteral("Nadia"))));
    await(workshop->setStatus(notDelivered.id, QStringLiteral("delivered")));  // no delivery time
    // Cancels the invoice after the delivery: the job still counts for Yacine, but its 7000 does
    // not.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {*cancelled});
    });

    const CountsAndTotals report = await(workshop->byTechnician(monthStart, local(2025, 4, 1, 0, 0)));
    // Nadia has 5000 + 0 from two jobs and Yacine 3000 + 0, without February's 99999. The job with
    // no technician stands under a null name, and the one without a delivery time is left out.
    EXPECT_EQ(report, (CountsAndTotals{{QStringLiteral("Nadia"), 2, 5000},
                                       {QStringLiteral("Yacine"), 2, 3000},
                                       {QString(), 1, 100}}));
}

}  // namespace
