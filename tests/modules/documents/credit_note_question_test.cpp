// The sale view's "Cancel document" on the Corner Deli as 40086fc left it (tests/data/upgraded_store):
// a sale that an old credit note of no sale may belong to asks, after the cancel's own question,
// where that credit note was made, and the cancel follows the answer. Fault: TK-2026-0002 cancelled
// with only "Cancel this document? Stock and payments will be reversed.", and its coffee and 480 DA
// came back a second time.
#include "view_fixture.h"

#include "app/sales/credit_note_question_list.h"
#include "core/auth/pin_hash.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/services/cash_service.h"
#include "core/services/credit_note_question.h"
#include "modules/documents/document_actions.h"
#include "support/old_shop.h"
#include "support/older_credit_note.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class CornerDeliCancel : public DocumentViewTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyStoreFile(corner_deli::of("15").store, dir.path(), QStringLiteral("view")));
        DocumentViewTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }

    db::Document byNumber(const QString& number) { return *await(scope->documentService().findByNumber(number)); }

    // Cancels the sale from its view, confirms, and returns the question about its credit note.
    QDialog* cancelAndConfirm(const QString& number) {
        QPointer<DocumentView> view(open(byNumber(number)));
        QTest::mouseClick(view->actionButton(DocAction::cancel), Qt::LeftButton);
        QDialog* confirm = nullptr;
        if (!waitUntil([&] { return (confirm = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }))
            return nullptr;
        QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
        QDialog* asked = nullptr;
        waitUntil([&] { return (asked = host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion"))) != nullptr; });
        return asked;
    }

    int64_t drawer() {
        CashService cash(*db, QStringLiteral("pc"));
        return await(cash.summary(*await(cash.current()))).expectedCash();
    }
    int64_t stockOf(const QString& name) {
        const QString id = await(db->run([name](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT id FROM products WHERE name = ?"), {name})->text(QStringLiteral("id"));
        }));
        return await(scope->shopService().stockOf(id)) / 1000;
    }
};

// TK-2026-0002 (walk-in coffee), which AV-2026-0003 (Nadia's coffee, its note empty) may be: told
// the credit note was made for another sale, the sale is cancelled, and its 480 DA and coffee come
// back once.
TEST_F(CornerDeliCancel, CancellingTheWalkInCoffeeAsksAboutNadiasCreditNoteFirst) {
    EXPECT_EQ(drawer(), 357000);
    EXPECT_EQ(stockOf(QStringLiteral("Coffee")), 29);
    QDialog* asked = cancelAndConfirm(QStringLiteral("TK-2026-0002"));
    ASSERT_NE(asked, nullptr);
    const QString said = asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"))->text();
    EXPECT_TRUE(said.contains(QStringLiteral("AV-2026-0003")) && said.contains(QStringLiteral("1 × Coffee")) &&
                said.contains(QStringLiteral("Nadia")) && said.contains(QStringLiteral("TK-2026-0002")))
        << said.toStdString();
    EXPECT_EQ(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale"))->text(),
              QStringLiteral("It was made for ") + isolate(QStringLiteral("TK-2026-0002")));
    EXPECT_EQ(reread(byNumber(QStringLiteral("TK-2026-0002")).id).status, db::documentStatuses::final);

    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForAnotherSale")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return reread(byNumber(QStringLiteral("TK-2026-0002")).id).status == db::documentStatuses::cancelled; }));
    EXPECT_EQ(drawer(), 357000 - 48000);
    EXPECT_EQ(stockOf(QStringLiteral("Coffee")), 30);
}

// TK-2026-0008 (walk-in milk), which AV-2026-0005 (on Tom, its note empty) was tied to Tom's sale by
// a guess in 40086fc: asked, and told it was made for this sale, the credit note is tied to it and
// the cancel says its return goes first. Nothing moves: the drawer and the milk stay.
TEST_F(CornerDeliCancel, ToldTheCreditNoteWasMadeForThisSaleTheCancelNamesItsReturn) {
    QDialog* asked = cancelAndConfirm(QStringLiteral("TK-2026-0008"));
    ASSERT_NE(asked, nullptr);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(toastText(), QStringLiteral("Cancel its returns first: AV-2026-0005"));
    const db::Document sale = byNumber(QStringLiteral("TK-2026-0008"));
    EXPECT_EQ(reread(sale.id).status, db::documentStatuses::final);
    EXPECT_EQ(byNumber(QStringLiteral("AV-2026-0005")).saleId, sale.id);
    EXPECT_EQ(drawer(), 357000);
    EXPECT_EQ(stockOf(QStringLiteral("Milk")), 28);
}

// A second old credit note of a coffee at 480, on Lina, its note empty: TK-2026-0002 may be the sale
// of it or of AV-2026-0003. A cashier cancels, a manager approves with his PIN: one question lists
// both; "None of them was made for this sale" cancels the sale, its coffee and 480 DA come back once,
// and both answers are the manager's. Faults: a question per credit note, one after another, and
// the answers recorded as the cashier's.
TEST_F(CornerDeliCancel, TwoCreditNotesAreAskedInOneQuestionAndAnsweredAsTheApprovers) {
    db::UsersCompanion role;
    role.role = QStringLiteral("manager");
    const db::User omar =
        await(db->table<db::UsersTable>().insertReturning(db::UsersCompanion::insert("Omar", hashPin("1111"), role)));
    const db::Document walkIn = byNumber(QStringLiteral("TK-2026-0002"));
    const db::Document lina = byNumber(QStringLiteral("TK-2026-0005"));  // her sale: her party
    const std::vector<DocLine> coffee = await(db->run([&](db::Session& s) {
        DocumentService docs = scope->documentService();
        return docs.linesForIn(s, walkIn.id);
    }));
    const db::Document second = olderCreditNote(scope->documentService(), coffee, 0, std::nullopt, lina.partyId, false);
    await(db->run([&](db::Session& s) {
        // Made the day after the shop's sales, as the old button made them.
        s.execute(QStringLiteral("UPDATE documents SET created_at = ?, date = ? WHERE id = ?"),
                  {walkIn.createdAt.toSecsSinceEpoch() + 86400, walkIn.createdAt.toSecsSinceEpoch() + 86400, second.id});
        linkOlderCreditNotesIn(s);
    }));
    signInAs(QStringLiteral("cashier"));
    const int64_t before = drawer();
    const int64_t shelf = stockOf(QStringLiteral("Coffee"));

    QPointer<DocumentView> view(open(walkIn));
    QTest::mouseClick(view->actionButton(DocAction::cancel), Qt::LeftButton);
    QDialog* approval = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (approval = host->findChild<QDialog*>(QStringLiteral("approvalDialog"))) != nullptr; }));
    auto* approver = approval->findChild<QComboBox*>(QStringLiteral("approvalApprover"));
    approver->setCurrentIndex(approver->findText(QStringLiteral("Omar")));
    auto* pin = approval->findChild<QLineEdit*>(QStringLiteral("approvalPin"));
    QTest::keyClicks(pin, QStringLiteral("1111"));
    QTest::keyClick(pin, Qt::Key_Return);
    QDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    QDialog* asked = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (asked = host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion"))) != nullptr; }));
    auto* list = asked->findChild<CreditNoteQuestionList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->noteModel()->rowCount(), 2);
    EXPECT_TRUE(list->noteModel()->index(0).data().toString().startsWith(QStringLiteral("AV-2026-0003 · 05/03/2026 · Nadia")));
    EXPECT_TRUE(list->noteModel()->index(1).data().toString().startsWith(second.number + QStringLiteral(" · 06/03/2026 · Lina")));
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForAnotherSale")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return reread(walkIn.id).status == db::documentStatuses::cancelled; }));
    for (QDialog* d : host->findChildren<QDialog*>(QStringLiteral("creditNoteQuestion")))
        EXPECT_FALSE(d->isVisible()) << "one question for both";
    EXPECT_EQ(drawer(), before - 48000);
    EXPECT_EQ(stockOf(QStringLiteral("Coffee")), shelf + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM audit_log WHERE action = 'credit_note_not_for_sale' AND "
                                   "details = '%1' AND user_id = '%2'")
                        .arg(walkIn.id, omar.id)),
              2);
}

// Closing the question cancels nothing.
TEST_F(CornerDeliCancel, ClosingTheQuestionCancelsNothing) {
    QDialog* asked = cancelAndConfirm(QStringLiteral("TK-2026-0004"));
    ASSERT_NE(asked, nullptr);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteQuestionCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion")) == nullptr ||
                                       !host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion"))->isVisible(); }));
    EXPECT_EQ(reread(byNumber(QStringLiteral("TK-2026-0004")).id).status, db::documentStatuses::final);
    EXPECT_EQ(drawer(), 357000);
}

// The question in Arabic and French over windows of 1280 × 720 and 1024 × 768, saved when asked.
TEST_F(CornerDeliCancel, ScreenshotsInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "screenshots only when asked";
    for (const Lang lang : {Lang::Ar, Lang::Fr})
        for (const QSize size : {QSize(1280, 720), QSize(1024, 768)}) {
            useLook(lang);
            host->resize(size);
            QDialog* asked = cancelAndConfirm(QStringLiteral("TK-2026-0002"));
            ASSERT_NE(asked, nullptr);
            QCoreApplication::processEvents();
            asked->grab().save(QString::fromLocal8Bit(shots) +
                               QStringLiteral("/credit_note_question_%1_%2.png").arg(langCode(lang)).arg(size.width()));
            asked->reject();
            QCoreApplication::processEvents();
        }
}

}  // namespace
