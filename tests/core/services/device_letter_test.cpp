// This PC's number letter against the numbers the other devices of the shop have issued: each
// case on a store of its own, with rows as replication would have brought them.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/device_letter.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

// The two ids are more than labels: "other-pc" sorts before "this-pc", so when both devices
// created a number in the same minute, the lower id is kOther's. The tie case in the grant test
// expects C because of that order, and renaming either id could turn it round.
const QString kMe = QStringLiteral("this-pc");
const QString kOther = QStringLiteral("other-pc");

// One number already issued by some device. The defaults let a case give just table, number and
// device. The tests read different parts of it: the first turns `deleted` into a deletion time,
// the grant test turns `minute` into a creation time, and the last test uses neither.
struct Row {
    // The seeding loops compare this with "jobs" alone, so any other text ends up as a receipt in
    // documents.
    const char* table;  // "documents" or "jobs"
    const char* number;
    QString device;
    bool deleted = false;
    int minute = 0;  // created at 9:00 on 5 January 2026 and this many minutes
};

// Fixed in UTC so that the order of two rows doesn't depend on the time zone of the machine:
// minute 20 gives 9:20, minute 60 gives 10:00.
QDateTime createdAt(const Row& r) { return QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).addSecs(60 * r.minute); }

// A store as this PC would find it after replication, and the move that keepApart must report for
// it.
struct Case {
    const char* name;
    const char* role;
    std::optional<const char*> letter;  // none: `number_suffix` absent
    std::vector<Row> rows;
    // Series names without year or dash, such as "TKB"; the seeding stores each with the year
    // 2026. Holding one is what keeps B for this PC even though another device's TKB number is in
    // the store.
    std::vector<const char*> ownSeries;  // counters this PC already holds
    // No value means that the letter stays as it was; otherwise the letter left and the letter
    // taken, where an empty text stands for numbering without a letter.
    std::optional<LetterChange> expected;
};

// Each store is asked twice. The first keepApart must report the expected move and store the new
// letter, the second must find nothing left to do; after a move, a number is drawn to see that the
// new letter reaches the numbering itself.
TEST(DeviceLetter, ATakenLetterMovesToTheFirstFreeOneBeforeThisPcsFirstNumber) {
    const auto change = [](const char* from, const char* to) {
        return std::optional(LetterChange{QString::fromLatin1(from), QString::fromLatin1(to)});
    };
    // The letter of a number is all that stands between its two-character prefix and the first
    // dash: TKB-2026-0001 holds B, TK-2026-0001 holds the empty letter, and TKDX-2026-0001 holds
    // DX but not D. So with TKB and FACB's like taken by others, the search goes on from B to the
    // first letter that no other device's number carries.
    const std::vector<Case> cases = {
        {"another client's receipt holds B", "device", "B", {{"documents", "TKB-2026-0001", kOther}}, {}, change("B", "C")},
        {"B and C taken; a two-letter series DX leaves D free",
         "device",
         "B",
         {{"documents", "TKB-2026-0001", kOther}, {"documents", "FAC-2026-0003", kOther}, {"documents", "TKDX-2026-0001", kOther}},
         {},
         change("B", "D")},
        {"a repair job's number counts too", "cloud", "B", {{"jobs", "RPB-2026-0007", kOther}}, {}, change("B", "C")},
        {"a deleted document's number was issued all the same",
         "device",
         "B",
         {{"documents", "TKB-2025-0012", kOther, true}},
         {},
         change("B", "C")},
        {"the main PC numbers without a letter and the client kept none",
         "device",
         "",
         {{"documents", "TK-2026-0001", kOther}},
         {},
         change("", "B")},
        {"no letter stored is no letter", "device", std::nullopt, {{"documents", "TK-2026-0001", kOther}}, {}, change("", "B")},
        {"this PC's own numbers under B", "device", "B", {{"documents", "TKB-2026-0001", kMe}}, {}, std::nullopt},
        {"other letters only", "device", "B", {{"documents", "TKC-2026-0001", kOther}, {"documents", "TK-2026-0001", kOther}}, {}, std::nullopt},
        {"numbers without a letter do not hold B, nor B's numbers the empty letter",
         "device",
         "",
         {{"documents", "TKB-2026-0001", kOther}},
         {},
         std::nullopt},
        {"this PC has numbered under B already: its series stays whole",
         "device",
         "B",
         {{"documents", "TKB-2026-0001", kOther}},
         {"TKB"},
         std::nullopt},
        {"the main PC keeps its letter", "hub", "", {{"documents", "TK-2026-0001", kOther}}, {}, std::nullopt},
        {"a PC that does not replicate keeps its letter", "", "B", {{"documents", "TKB-2026-0001", kOther}}, {}, std::nullopt},
    };

    // Declared outside the loop, so all the stores share one directory, which is removed when the
    // test ends; the counter in the store's name keeps a case from opening the rows of the one
    // before.
    QTemporaryDir dir;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::AppDatabase db(QStringLiteral("store%1").arg(++i), dir.path());
        await(db.transaction([&c](db::Session& s) {
            s.setSetting(QStringLiteral("sync_role"), QString::fromLatin1(c.role));
            s.setSetting(QStringLiteral("device_id"), kMe);
            // An absent setting and a stored empty text are different states of the store, so the
            // absent one is left out here, not written as "". The two cases that differ in just
            // this expect the same move to B.
            if (c.letter) s.setSetting(QStringLiteral("number_suffix"), QString::fromLatin1(*c.letter));
            // A repair job can't be built without its customer's id, so a party is there before
            // the rows; cases with documents alone don't use it.
            const QString party = s.parties()
                                      .insertReturning(db::PartiesCompanion::insert(QStringLiteral("customer"),
                                                                                   QStringLiteral("Karim")))
                                      .id;
            for (const Row& r : c.rows) {
                const QString number = QString::fromLatin1(r.number);
                // A deleted row stays in its table with a deletion time set, so its number can
                // still be found. That is what the case of TKB-2025-0012 rests on.
                const std::optional<QDateTime> deleted =
                    r.deleted ? std::optional(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)) : std::nullopt;
                // Wrapped in QLatin1String to compare the text; two bare char pointers would
                // compare addresses.
                if (QLatin1String(r.table) == QLatin1String("jobs")) {
                    db::JobsCompanion job = db::JobsCompanion::insert(number, party, QStringLiteral("Phone"),
                                                                      QStringLiteral("Screen"));
                    job.deviceId = r.device;
                    job.deletedAt = deleted;
                    s.jobs().insert(job);
                } else {
                    db::DocumentsCompanion doc = db::DocumentsCompanion::insert(QStringLiteral("receipt"), number);
                    doc.deviceId = r.device;
                    doc.deletedAt = deleted;
                    s.documents().insert(doc);
                }
            }
            // These counters belong to this PC and are separate from the rows above, which say
            // what was issued and by which device.
            for (const char* series : c.ownSeries)
                s.sequences().insertOrUpdate(db::SequencesCompanion::insert(QString::fromLatin1(series), 2026));
        }));

        EXPECT_EQ(await(DeviceLetterService(db).keepApart()), c.expected);
        const QString letter = await(db.setting(QStringLiteral("number_suffix"))).value_or(QString());
        // Without a move the letter must be the one seeded. An absent setting and an empty one
        // both read as an empty string here, so the same comparison serves both.
        EXPECT_EQ(letter, c.expected ? c.expected->to : QString::fromLatin1(c.letter.value_or("")));
        // Asked again, nothing more moves: the new letter is free.
        EXPECT_EQ(await(DeviceLetterService(db).keepApart()), std::nullopt);
        // For a move from B to C the next receipt number must begin with "TKC-". The dash is part
        // of the check: without it a two-letter series such as TKCX would pass as well.
        if (c.expected) {
            const QString number = await(db.nextNumber(QStringLiteral("TK")));
            EXPECT_TRUE(number.startsWith(QStringLiteral("TK") + c.expected->to + QLatin1Char('-'))) << number.toStdString();
        }
        await(db.close());
    }
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// The store here is the main PC's, and the client asking is kMe. `expected` is a plain letter and
// not an optional, since each of these cases ends with a letter given.
struct GrantCase {
    const char* name;
    const char* asked;
    // Who holds what by the shop's own record, apart from any numbers issued: {"B", "pc-1"} blocks
    // B for this client, while {"F", "this-pc"} makes F the letter to give back.
    std::vector<std::pair<const char*, const char*>> holders;  // letter, device
    std::vector<Row> rows;
    // The main PC's own number_suffix; empty when it numbers without a letter. With "B" here, a
    // client asking for B gets C though no number carries B.
    const char* mainLetter;
    const char* expected;
};

TEST(DeviceLetter, TheMainPcGivesTheLetterAskedWhenFreeElseOneTheClientHoldsElseTheFirstFree) {
    // With B held by pc-1 and F by this client, F is given and not C, the first free one: a letter
    // already held comes before a new one. Numbers outweigh the record in both directions: minutes
    // 1 and 2 give this client B although other-pc is its recorded holder, while minutes 10 and 20
    // the other way round take B from this client although it is recorded as its own.
    const std::vector<GrantCase> cases = {
        {"a free letter is given as asked", "B", {}, {}, "", "B"},
        {"a letter another device holds", "B", {{"B", "pc-1"}}, {}, "", "C"},
        {"a letter another device's numbers carry", "B", {}, {{"documents", "TKB-2026-0004", kOther}}, "", "C"},
        {"the main PC's own letter", "B", {}, {}, "B", "C"},
        {"B and C held, D numbered by another device", "B", {{"B", "pc-1"}, {"C", "pc-2"}},
         {{"jobs", "RPD-2026-0001", kOther}}, "", "E"},
        {"a letter this client already holds is given back", "B", {{"B", "pc-1"}, {"F", "this-pc"}}, {}, "", "F"},
        {"asking again for its own letter", "F", {{"F", "this-pc"}}, {{"documents", "TKF-2026-0002", kMe}}, "", "F"},
        // A letter numbers carry belongs to the device that numbered under it first, whatever
        // the shop's letters say and whoever issued a given number first.
        {"this client numbered under B first; B is kept for a device that came later", "B", {{"B", "other-pc"}},
         {{"documents", "TKB-2026-0001", kMe, false, 1}, {"documents", "TKB-2026-0001", kOther, false, 2}}, "", "B"},
        {"numbered in turns, this client first", "B", {},
         {{"documents", "TKB-2026-0001", kMe, false, 10}, {"documents", "TKB-2026-0001", kOther, false, 20},
          {"documents", "TKB-2026-0002", kOther, false, 30}, {"documents", "TKB-2026-0002", kMe, false, 60}},
         "", "B"},
        {"numbered in turns, the other device first", "B", {{"B", "this-pc"}},
         {{"documents", "TKB-2026-0001", kOther, false, 10}, {"documents", "TKB-2026-0001", kMe, false, 20},
          {"documents", "TKB-2026-0002", kMe, false, 30}, {"documents", "TKB-2026-0002", kOther, false, 60}},
         "", "C"},
        {"the same minute: the lower device id first", "B", {},
         {{"documents", "TKB-2026-0001", kOther, false, 5}, {"documents", "TKB-2026-0001", kMe, false, 5}}, "", "C"},
        {"no letter asked", "", {}, {}, "", "B"},
        {"a letter no number may carry", "b-", {}, {}, "", "B"},
    };
    QTemporaryDir dir;
    int i = 0;
    for (const GrantCase& c : cases) {
        SCOPED_TRACE(c.name);
        db::AppDatabase db(QStringLiteral("grant%1").arg(++i), dir.path());
        // The grant runs in the transaction that seeds the store and works on the same session, so
        // it sees the rows just written, and the letter comes back as the transaction's result.
        const QString given = await(db.transaction([&c](db::Session& s) {
            // An id that no row or holder in the cases uses, so the main PC's claim to a letter
            // comes from its number_suffix alone.
            s.setSetting(QStringLiteral("device_id"), QStringLiteral("main-pc"));
            s.setSetting(QStringLiteral("number_suffix"), QString::fromLatin1(c.mainLetter));
            for (const auto& [letter, device] : c.holders)
                s.setSetting(DeviceLetterService::holderKey(QString::fromLatin1(letter)), QString::fromLatin1(device));
            const QString party = s.parties()
                                      .insertReturning(db::PartiesCompanion::insert(QStringLiteral("customer"),
                                                                                   QStringLiteral("Karim")))
                                      .id;
            for (const Row& r : c.rows) {
                if (QLatin1String(r.table) == QLatin1String("jobs")) {
                    db::JobsCompanion job = db::JobsCompanion::insert(QString::fromLatin1(r.number), party,
                                                                      QStringLiteral("Phone"), QStringLiteral("Screen"));
                    job.deviceId = r.device;
                    s.jobs().insert(job);
                } else {
                    db::DocumentsCompanion doc =
                        db::DocumentsCompanion::insert(QStringLiteral("receipt"), QString::fromLatin1(r.number));
                    doc.deviceId = r.device;
                    // The cases of numbering in turns depend on this time. Left to a default, it
                    // would not carry the order that the minutes set out.
                    doc.createdAt = createdAt(r);
                    s.documents().insert(doc);
                }
            }
            return DeviceLetterService::grantIn(s, kMe, QString::fromLatin1(c.asked));
        }));
        EXPECT_EQ(given, QString::fromLatin1(c.expected));
        // The letter given is recorded as the client's, and a second ask gives it again.
        const QString holder = await(db.setting(DeviceLetterService::holderKey(given))).value_or(QString());
        // This holds also where the record named another device before the grant: in the case
        // where B was kept for other-pc, B's holder must now be this client.
        EXPECT_EQ(holder, kMe);
        // The second ask is for the letter given, not the one first asked: a client that asked for
        // B and got C now asks for C. Its own record must not count as the letter being taken.
        EXPECT_EQ(await(db.run([&](db::Session& s) { return DeviceLetterService::grantIn(s, kMe, given); })), given);
        await(db.close());
    }
}

// A PC waiting for its letter (a copy of a shop's PC, or a PC that asked for one) after a sync
// went through with no main PC's answer to give it one (online, or from a main PC of an older
// version): the wait ends once this PC numbers under a letter settled against the shop's rows,
// never while it would number under none, the main PC's series.
TEST(DeviceLetter, AWaitForALetterEndsOnlyUnderALetterSettledAgainstTheShop) {
    const auto change = [](const char* from, const char* to) {
        return std::optional(LetterChange{QString::fromLatin1(from), QString::fromLatin1(to)});
    };
    // number_suffix is not seeded in these cases. Even so, the online cases where B is another
    // PC's expect a move from B, the letter asked, while the copy through an older main PC expects
    // one from the empty letter.
    const struct {
        const char* name;
        const char* role;
        // Marks the store as a copy by naming kOther under the shop copy key.
        bool shopCopy;
        std::optional<const char*> asked;
        std::vector<Row> rows;
        std::optional<LetterChange> expected;
        // What is still awaited depends on how the PC came to wait: a copy with a letter asked
        // waits on as MainPcLetter, a copy that asked for none as ShopCopy, and an online PC as
        // OnlineLetter.
        db::LetterWait waits;  // after the look
        // Last and with a default, so that the other cases can leave it out.
        bool everyLetterTaken = false;
    } cases[] = {
        {"online, B asked and free", "cloud", false, "B", {{"documents", "TK-2026-0001", kOther}}, change("", "B"),
         db::LetterWait::None},
        {"online, B asked and another PC's", "cloud", false, "B",
         {{"documents", "TK-2026-0001", kOther}, {"documents", "TKB-2026-0001", kOther}}, change("B", "C"),
         db::LetterWait::None},
        {"online, a copy asking B", "cloud", true, "B", {{"documents", "TKB-2026-0001", kOther}}, change("B", "C"),
         db::LetterWait::None},
        {"online, the creator's copy asking for nothing", "cloud", true, std::nullopt, {}, std::nullopt,
         db::LetterWait::None},
        {"a copy through an older main PC that numbers without a letter", "device", true, "B",
         {{"documents", "TK-2026-0001", kOther}, {"documents", "TKB-2026-0001", kOther}}, change("", "C"),
         db::LetterWait::None},
        {"a copy through an older main PC that never numbered: no letter, it waits on", "device", true, "B", {},
         std::nullopt, db::LetterWait::MainPcLetter},
        {"a copy that never asked, the shop's numbers all lettered", "device", true, std::nullopt,
         {{"documents", "TKB-2026-0001", kOther}}, std::nullopt, db::LetterWait::ShopCopy},
        {"online, every letter another PC's: it waits on", "cloud", false, "B", {}, std::nullopt,
         db::LetterWait::OnlineLetter, true},
    };
    QTemporaryDir dir;
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::AppDatabase db(QStringLiteral("waits%1").arg(++i), dir.path());
        await(db.transaction([&c](db::Session& s) {
            s.setSetting(QStringLiteral("sync_role"), QString::fromLatin1(c.role));
            s.setSetting(QStringLiteral("device_id"), kMe);
            if (c.shopCopy) s.setSetting(QString::fromLatin1(db::kShopCopyKey), kOther);
            if (c.asked) s.setSetting(QString::fromLatin1(db::kLetterAskedKey), QString::fromLatin1(*c.asked));
            if (c.everyLetterTaken) {
                // Uses up the whole range of one and two letters: A to Z is 26, AA to ZZ is 676,
                // together 702 holder records. They are settings and not numbers, so this case
                // also shows that letters held by record alone are enough to keep the wait going.
                QStringList letters{QStringLiteral("A")};
                for (char x = 'B'; x <= 'Z'; ++x) letters << QString(QLatin1Char(x));
                for (char x = 'A'; x <= 'Z'; ++x)
                    for (char y = 'A'; y <= 'Z'; ++y) letters << QString(QLatin1Char(x)) + QLatin1Char(y);
                for (const QString& letter : letters) s.setSetting(DeviceLetterService::holderKey(letter), kOther);
            }
            for (const Row& r : c.rows) {
                db::DocumentsCompanion doc = db::DocumentsCompanion::insert(QStringLiteral("receipt"), QString::fromLatin1(r.number));
                doc.deviceId = r.device;
                s.documents().insert(doc);
            }
        }));
        // The look has to come before the wait is read, since `waits` describes the state it
        // leaves behind.
        EXPECT_EQ(await(DeviceLetterService(db).keepApart()), c.expected);
        EXPECT_EQ(await(db.run([](db::Session& s) { return db::letterWaitIn(s); })), c.waits);
        const QString letter = await(db.setting(QStringLiteral("number_suffix"))).value_or(QString());
        // With no letter seeded, a case without a move must still have none, not even the letter
        // it asked for.
        EXPECT_EQ(letter, c.expected ? c.expected->to : QString());
        // A number is drawn just where the wait is over and a letter was settled. The creator's
        // copy ends its wait with an empty letter, so it has no letter to look for in a number.
        if (c.waits == db::LetterWait::None && !letter.isEmpty()) {
            const QString number = await(db.nextNumber(QStringLiteral("TK")));
            EXPECT_TRUE(number.startsWith(QStringLiteral("TK") + letter + QLatin1Char('-'))) << number.toStdString();
        }
        await(db.close());
    }
}

}  // namespace
}  // namespace vantrel::test
