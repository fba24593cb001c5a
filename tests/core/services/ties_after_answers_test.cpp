// A store the schema-16 version wrote, where a PC tied an old credit note on its own after a user's
// answer: C, Lina's old Milk credit note, could belong to walk-in sale A or B; A was cancelled, its
// user answering that C was made for another sale, and the PC that took those rows tied C to B
// (unstamped, with no audit row) while the PC that answered kept it undecided. Whatever door the
// store comes in by (the file opened, its backup restored), that tie is looked at again: undone, C
// listed with B, and B's cancel asks. A tie a user made is kept: D, an old Jam credit note a user
// said was made for walk-in sale Q.
#include "document_fixture.h"

#include "core/services/backup_service.h"
#include "core/services/credit_note_question.h"
#include "core/services/return_cases.h"
#include "core/services/undecided_credit_notes.h"
#include "support/older_credit_note.h"
#include "support/sqlite_tool.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

enum class EarlierStoreDoor { StoreOpened, BackupRestored };

class TiesAfterAnswers : public DocumentFixture, public ::testing::WithParamInterface<EarlierStoreDoor> {
protected:
    void later() { *clock = clock->addSecs(60); }

    db::Document sellOne(const db::Product& p) {
        later();
        return save(QStringLiteral("receipt"), {line(p, 1000, p.price)}, std::nullopt);
    }

    db::Document olderCreditNoteOf(const db::Product& p, const QString& party) {
        later();
        return olderCreditNote(*docs, {line(p, 1000, p.price)}, p.price, std::nullopt, party);
    }

    // The store as a PC of schema 16 left it: C tied to B by that PC after the answer about A.
    void writeTheEarlierStore() {
        const db::Product milk = product(QStringLiteral("Milk"), 12000, 100000);
        const db::Product jam = product(QStringLiteral("Jam"), 26000, 100000);
        const QString lina = party(QStringLiteral("customer"), QStringLiteral("Lina"));
        a = sellOne(milk);
        b = sellOne(milk);
        p = sellOne(jam);
        q = sellOne(jam);
        c = olderCreditNoteOf(milk, lina);
        d = olderCreditNoteOf(jam, lina);
        later();
        await(docs->cancel(a.id, std::nullopt, {{c.id, CreditNoteAnswer::madeForAnotherSale}}));
        await(docs->answerCreditNoteQuestions(q.id, {{d.id, CreditNoteAnswer::madeForThisSale}}, std::nullopt));
        sync([this](db::Session& s) {
            s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {b.id, c.id});
            s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = (SELECT id FROM document_lines WHERE "
                                     "document_id = ?) WHERE document_id = ?"),
                      {b.id, c.id});
            s.execute(QStringLiteral("UPDATE settings SET value = '[]' WHERE key = 'credit_notes_to_link'"));
        });
    }

    // The store written above reaching this version through `door`.
    void comeInThrough(EarlierStoreDoor door) {
        QByteArray backup;
        if (door == EarlierStoreDoor::BackupRestored) {
            backup = await(BackupService(*db, dir.path()).exportBackup());
            backup.replace("\"schema\":17,", "\"schema\":16,");
        }
        const QString file = db->filePath();
        await(db->close());
        db.reset();
        if (door == EarlierStoreDoor::StoreOpened) {
            sqliteTool(file, QStringLiteral("PRAGMA user_version = 16;"));
            db = std::make_unique<db::AppDatabase>(QStringLiteral("docs"), dir.path(), [c = clock] { return *c; });
        } else {
            db = std::make_unique<db::AppDatabase>(QStringLiteral("new-shop"), dir.path(), [c = clock] { return *c; });
            await(BackupService(*db, dir.path()).restore(backup));
        }
        docs = std::make_unique<DocumentService>(*db, QStringLiteral("dev-1"));
    }

    QString standing(const db::Document& creditNote) {
        return sync([id = creditNote.id](db::Session& s) {
            const auto tied = s.queryOne(
                QStringLiteral("SELECT sd.number AS n FROM documents c JOIN documents sd ON sd.id = c.sale_id WHERE c.id = ?"),
                {id});
            if (tied) return QStringLiteral("=") + tied->text(QStringLiteral("n"));
            for (const ReturnCase& rc : returnCasesIn(s, std::nullopt))
                if (rc.creditNoteIds.contains(id)) return rc.candidateSales.join(QLatin1Char(','));
            return QStringLiteral("not listed");
        });
    }

    db::Document a, b, p, q, c, d;
};

// Fault: the tie a PC made on its own stayed after the upgrade, so this PC let B's cancel refuse
// ("cancel its returns first") where the PC that answered asked.
TEST_P(TiesAfterAnswers, ATieAPcMadeOnItsOwnAfterAnAnswerIsUndoneAndAUsersTieIsKept) {
    writeTheEarlierStore();
    ASSERT_EQ(standing(c), QStringLiteral("=") + b.number);
    comeInThrough(GetParam());
    EXPECT_EQ(standing(c), b.number);
    EXPECT_EQ(standing(d), QStringLiteral("=") + q.number);
    EXPECT_EQ(failure([&] { await(docs->cancel(b.id, std::nullopt)); }),
              QStringLiteral("a credit note that names no sale may belong to ") + b.number + QStringLiteral(": ") +
                  c.number);
}

INSTANTIATE_TEST_SUITE_P(Doors, TiesAfterAnswers, ::testing::Values(EarlierStoreDoor::StoreOpened, EarlierStoreDoor::BackupRestored),
                         [](const ::testing::TestParamInfo<EarlierStoreDoor>& info) {
                             return std::string(info.param == EarlierStoreDoor::StoreOpened ? "StoreOfSchema16Opened"
                                                                                : "BackupOfSchema16Restored");
                         });

}  // namespace
