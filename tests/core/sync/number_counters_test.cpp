// The next number of every series a PC numbers in follows the highest number the shop holds in
// it, as replication brings the other devices' documents and repair jobs: whether or not this PC
// has numbered in that series or year yet, and whatever its letter (or none) is.
#include "sync_fixture.h"

#include "core/db/tables/documents.h"
#include "core/db/tables/jobs.h"
#include "core/services/device_letter.h"

namespace vantrel::counters_test {
namespace {

using test::SyncStore;

QJsonObject documentRecord(const QString& id, const QString& kind, const QString& number, const QString& device) {
    return test::record(QStringLiteral("documents"), QJsonObject{{QStringLiteral("id"), id},
                                                                 {QStringLiteral("created_at"), 100},
                                                                 {QStringLiteral("updated_at"), 100},
                                                                 {QStringLiteral("device_id"), device},
                                                                 {QStringLiteral("kind"), kind},
                                                                 {QStringLiteral("number"), number},
                                                                 {QStringLiteral("date"), 100}});
}

QJsonArray jobRecords(const QString& id, const QString& number, const QString& device) {
    const QString party = id + QStringLiteral("-customer");
    return {test::record(QStringLiteral("parties"), QJsonObject{{QStringLiteral("id"), party},
                                                                {QStringLiteral("created_at"), 100},
                                                                {QStringLiteral("updated_at"), 100},
                                                                {QStringLiteral("device_id"), device},
                                                                {QStringLiteral("kind"), QStringLiteral("customer")},
                                                                {QStringLiteral("name"), QStringLiteral("Karim")}}),
            test::record(QStringLiteral("jobs"), QJsonObject{{QStringLiteral("id"), id},
                                                             {QStringLiteral("created_at"), 100},
                                                             {QStringLiteral("updated_at"), 100},
                                                             {QStringLiteral("device_id"), device},
                                                             {QStringLiteral("number"), number},
                                                             {QStringLiteral("party_id"), party},
                                                             {QStringLiteral("device"), QStringLiteral("Phone")},
                                                             {QStringLiteral("issue"), QStringLiteral("Screen")}})};
}

// What the other PCs of the shop issued, as one batch: under D (a client's letter) in 2026 and
// 2027, under E (another client's) and without a letter (the main PC's).
QJsonArray othersNumbers() {
    const QString other = QStringLiteral("other-pc");
    QJsonArray rows;
    int n = 0;
    const auto doc = [&](const QString& kind, const QString& number) {
        rows.append(documentRecord(QStringLiteral("doc-%1").arg(++n), kind, number, other));
    };
    doc(db::documentKinds::receipt, QStringLiteral("TKD-2026-0009"));
    doc(db::documentKinds::invoice, QStringLiteral("FAD-2026-0003"));
    doc(db::documentKinds::creditNote, QStringLiteral("AVD-2026-0002"));
    doc(db::documentKinds::purchase, QStringLiteral("BAD-2026-0004"));
    doc(db::documentKinds::receipt, QStringLiteral("TKD-2027-0004"));
    // Not 12 000 where the counter is 9: more digits than four sort below "9" as text.
    doc(db::documentKinds::delivery, QStringLiteral("BLD-2026-0009"));
    doc(db::documentKinds::delivery, QStringLiteral("BLD-2026-12000"));
    // Damaged: a counter no shop reaches, and one that is not a number.
    doc(db::documentKinds::quote, QStringLiteral("DVD-2026-99999999999999"));
    doc(db::documentKinds::quote, QStringLiteral("DVD-2026-12x"));
    doc(db::documentKinds::invoice, QStringLiteral("FAE-2026-0007"));
    doc(db::documentKinds::invoice, QStringLiteral("FA-2026-0011"));
    doc(db::documentKinds::receipt, QStringLiteral("TK-2027-0002"));
    for (const QJsonValue& v : jobRecords(QStringLiteral("job-d"), QStringLiteral("RPD-2026-0005"), other)) rows.append(v);
    for (const QJsonValue& v : jobRecords(QStringLiteral("job-main"), QStringLiteral("RP-2026-0003"), other))
        rows.append(v);
    return rows;
}

// Fault: a counter was raised only where this PC already had one (or for its own documents
// coming back), so a PC under D that had issued only receipts gave FAD-2026-0001 as its next
// invoice although the shop held FAD-2026-0003, and its first receipt of a new year repeated the
// other PC's. Each series and year now starts past the highest number held in it; the series of
// other letters, and the unlettered ones of the main PC, stay apart.
TEST(NumberCounters, EverySeriesAndYearUnderThisPcsLetterFollowsTheHighestNumberTheShopHolds) {
    struct Case {
        const char* letter;  // this PC's
        const char* prefix;
        int year;
        const char* next;  // the number it issues next
    };
    const Case cases[] = {
        {"D", "TK", 2026, "TKD-2026-0010"},    // the one series it had numbered in
        {"D", "FA", 2026, "FAD-2026-0004"},    // series it never numbered in
        {"D", "AV", 2026, "AVD-2026-0003"},
        {"D", "BA", 2026, "BAD-2026-0005"},
        {"D", "RP", 2026, "RPD-2026-0006"},    // repair jobs
        {"D", "BL", 2026, "BLD-2026-12001"},
        {"D", "TK", 2027, "TKD-2027-0005"},    // a new year
        {"D", "DV", 2026, "DVD-2026-0001"},    // nothing usable held in it
        {"", "TK", 2026, "TK-2026-0002"},      // the main PC without a letter: D's numbers are not its
        {"", "FA", 2026, "FA-2026-0012"},
        {"", "TK", 2027, "TK-2027-0003"},
        {"", "RP", 2026, "RP-2026-0004"},
    };
    for (const Case& c : cases) {
        const QString letter = QString::fromLatin1(c.letter);
        SCOPED_TRACE(std::string(c.letter) + " " + c.prefix + " " + std::to_string(c.year));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        SyncStore pc(QStringLiteral("pc"), dir.path(), [&now] { return now; });
        setSettings(pc, {{QStringLiteral("device_id"), QStringLiteral("this-pc")},
                         {QStringLiteral("number_suffix"), letter},
                         {QStringLiteral("sync_role"), letter.isEmpty() ? QStringLiteral("hub") : QStringLiteral("device")}});
        pc.setup();
        // This PC has sold once, before the other PCs' rows arrive.
        ASSERT_EQ(test::await(pc.db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TK") + letter + QStringLiteral("-2026-0001"));

        ASSERT_EQ(pc.apply(othersNumbers(), false), 0);
        now = QDateTime(QDate(c.year, 6, 1), QTime(10, 0), Qt::UTC);
        EXPECT_EQ(test::await(pc.db->nextNumber(QString::fromLatin1(c.prefix))).toStdString(), c.next);
    }
}

// A client that has numbered nothing under its letter yet, when another device's numbers under it
// arrive: a document it makes before the next look at its letter follows the shop's numbers;
// otherwise it leaves the letter at once for a free one, as no counter of its own holds it there.
TEST(NumberCounters, AClientThatNumberedNothingUnderItsLetterFollowsTheShopOrLeavesTheLetter) {
    for (const bool sellsFirst : {true, false}) {
        SCOPED_TRACE(sellsFirst ? "an invoice before the look" : "the look first");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SyncStore pc(QStringLiteral("pc"), dir.path(), [] { return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC); });
        setSettings(pc, {{QStringLiteral("device_id"), QStringLiteral("this-pc")},
                         {QStringLiteral("number_suffix"), QStringLiteral("D")},
                         {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
        pc.setup();
        ASSERT_EQ(pc.apply(othersNumbers(), false), 0);
        if (sellsFirst) {
            EXPECT_EQ(test::await(pc.db->nextNumber(QStringLiteral("FA"))).toStdString(), "FAD-2026-0004");
            EXPECT_EQ(test::await(DeviceLetterService(*pc.db).keepApart()), std::nullopt);  // its series stays whole
        } else {
            EXPECT_EQ(test::await(DeviceLetterService(*pc.db).keepApart()),
                      std::optional(LetterChange{QStringLiteral("D"), QStringLiteral("B")}));
            EXPECT_EQ(test::await(pc.db->nextNumber(QStringLiteral("FA"))).toStdString(), "FAB-2026-0001");
        }
    }
}

}  // namespace
}  // namespace vantrel::counters_test
