// This PC's number letter against the numbers the other devices of the shop have issued: each
// case on a store of its own, with rows as replication would have brought them.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/device_letter.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

const QString kMe = QStringLiteral("this-pc");
const QString kOther = QStringLiteral("other-pc");

struct Row {
    const char* table;  // "documents" or "jobs"
    const char* number;
    QString device;
    bool deleted = false;
};

struct Case {
    const char* name;
    const char* role;
    std::optional<const char*> letter;  // none: `number_suffix` absent
    std::vector<Row> rows;
    std::vector<const char*> ownSeries;  // counters this PC already holds
    std::optional<LetterChange> expected;
};

TEST(DeviceLetter, ATakenLetterMovesToTheFirstFreeOneBeforeThisPcsFirstNumber) {
    const auto change = [](const char* from, const char* to) {
        return std::optional(LetterChange{QString::fromLatin1(from), QString::fromLatin1(to)});
    };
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

    QTemporaryDir dir;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::AppDatabase db(QStringLiteral("store%1").arg(++i), dir.path());
        await(db.transaction([&c](db::Session& s) {
            s.setSetting(QStringLiteral("sync_role"), QString::fromLatin1(c.role));
            s.setSetting(QStringLiteral("device_id"), kMe);
            if (c.letter) s.setSetting(QStringLiteral("number_suffix"), QString::fromLatin1(*c.letter));
            const QString party = s.parties()
                                      .insertReturning(db::PartiesCompanion::insert(QStringLiteral("customer"),
                                                                                   QStringLiteral("Karim")))
                                      .id;
            for (const Row& r : c.rows) {
                const QString number = QString::fromLatin1(r.number);
                const std::optional<QDateTime> deleted =
                    r.deleted ? std::optional(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)) : std::nullopt;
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
            for (const char* series : c.ownSeries)
                s.sequences().insertOrUpdate(db::SequencesCompanion::insert(QString::fromLatin1(series), 2026));
        }));

        EXPECT_EQ(await(DeviceLetterService(db).keepApart()), c.expected);
        const QString letter = await(db.setting(QStringLiteral("number_suffix"))).value_or(QString());
        EXPECT_EQ(letter, c.expected ? c.expected->to : QString::fromLatin1(c.letter.value_or("")));
        // Asked again, nothing more moves: the new letter is free.
        EXPECT_EQ(await(DeviceLetterService(db).keepApart()), std::nullopt);
        if (c.expected) {
            const QString number = await(db.nextNumber(QStringLiteral("TK")));
            EXPECT_TRUE(number.startsWith(QStringLiteral("TK") + c.expected->to + QLatin1Char('-'))) << number.toStdString();
        }
        await(db.close());
    }
}

}  // namespace
}  // namespace vantrel::test
