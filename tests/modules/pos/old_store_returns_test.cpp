// The return dialog on the stores earlier versions wrote (tests/data/old_store, and
// tests/data/upgraded_store as schema 13 and the schema-14 version left it), opened by this version
// as they were left or restored from their backup into a new shop: each line offers only what its
// old credit notes did not already bring back, so a full return pays back the rest of the sale and
// never the same goods twice.
#include "modules/pos/returns/return_dialog.h"
#include "pos_fixture.h"
#include "support/old_shop.h"
#include "support/painted_text.h"

#include "app/widgets/money_text.h"
#include "core/services/backup_service.h"

#include <QApplication>
#include <QDialog>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

namespace {

enum class Opened { AsLeft, Restored };

// The till's return dialog on an old shop's store.
class OldShopTill : public PosTest {
protected:
    // For each sale, what the dialog shows left to return of each line.
    void expectLeftToReturn(const std::vector<std::pair<QString, QStringList>>& sales) {
        for (const auto& [number, left] : sales) {
            SCOPED_TRACE(number.toStdString());
            auto d = openReturn(number);
            ASSERT_TRUE(d->sale().has_value());
            QStringList shown;
            for (const auto& row : d->lineRows()) shown << row.left->text();
            EXPECT_EQ(shown, left);
        }
    }
};

class OldStoreReturns : public OldShopTill, public ::testing::WithParamInterface<Opened> {
protected:
    void SetUp() override {
        // The old file is the store this PC opens: upgraded at opening.
        if (GetParam() == Opened::AsLeft) ASSERT_TRUE(old_shop::copyStore(dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        if (GetParam() == Opened::Restored) await(BackupService(*db, dir.path()).restoreFile(old_shop::backup()));
    }
};

TEST_P(OldStoreReturns, EachLineOffersWhatItsOldCreditNotesLeft) {
    expectLeftToReturn({
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("/ 1")}},                       // one soap of two came back
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("/ 0"), QStringLiteral("/ 2")}},  // the shampoo came back
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("/ 0")}},                       // the oil came back, on Lina
    });

    // Everything TK-2026-0002 still holds: the two biscuits, 100 DA; the shampoo cannot be chosen.
    auto d = openReturn(QStringLiteral("TK-2026-0002"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    EXPECT_FALSE(d->lineRows()[0].plus->isEnabled());
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(d->lineRows()[0].qty->text(), QStringLiteral("0"));
    EXPECT_EQ(d->totalText()->amount(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Old, OldStoreReturns, ::testing::Values(Opened::AsLeft, Opened::Restored),
                         [](const ::testing::TestParamInfo<Opened>& info) {
                             return info.param == Opened::AsLeft ? std::string("Upgraded") : std::string("Restored");
                         });

// The shop of tests/data/upgraded_store: its schema-13 store, the same store once the schema-14
// version had upgraded it, and the backup that version wrote, restored into a new shop.
struct UpgradedStore {
    const char* name;
    QString file;
    bool backup;
};

void PrintTo(const UpgradedStore& s, std::ostream* out) { *out << s.name; }

class UpgradedStoreReturns : public OldShopTill, public ::testing::WithParamInterface<UpgradedStore> {
protected:
    void SetUp() override {
        if (!GetParam().backup) ASSERT_TRUE(copyStoreFile(GetParam().file, dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        if (GetParam().backup) await(BackupService(*db, dir.path()).restoreFile(GetParam().file));
    }
};

// Fault: opened from what the schema-14 version left, TK-2026-0001's oil read "/ 1" and
// TK-2026-0002's shampoo "/ 1", though their old credit notes stood.
TEST_P(UpgradedStoreReturns, EachLineOffersWhatItsOldCreditNotesLeft) {
    expectLeftToReturn({
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("/ 0")}},                       // walk-in; back on Lina, noted
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("/ 0"), QStringLiteral("/ 2")}},  // the shampoo, note empty
        // walk-in; an oil came back on Lina, note empty, which TK-2026-0001's oil could be too: it
        // is listed, counted nowhere, and the return asks about it first
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("/ 1")}},
        {QStringLiteral("TK-2026-0004"), {QStringLiteral("/ 1")}},  // its biscuit's credit note is listed, counted nowhere
        {QStringLiteral("TK-2026-0005"), {QStringLiteral("/ 1")}},  // one soap of two came back at the till
    });
    // A full return of TK-2026-0002 pays back its two biscuits, 100 DA, not the shampoo again.
    auto d = openReturn(QStringLiteral("TK-2026-0002"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    for (int i = 0; i < 3; ++i)
        for (const auto& row : d->lineRows()) QTest::mouseClick(row.plus, Qt::LeftButton);
    EXPECT_EQ(d->lineRows()[0].qty->text(), QStringLiteral("0"));
    EXPECT_EQ(d->totalText()->amount(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Old, UpgradedStoreReturns,
                         ::testing::Values(UpgradedStore{"Store13", upgraded_shop::store13(), false},
                                           UpgradedStore{"Store14", upgraded_shop::store14(), false},
                                           UpgradedStore{"Backup14", upgraded_shop::backup14(), true}),
                         [](const ::testing::TestParamInfo<UpgradedStore>& info) { return std::string(info.param.name); });

// --- the Corner Deli, as 40086fc left it (tests/data/upgraded_store) -------------------------

class CornerDeliTill : public OldShopTill {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyStoreFile(corner_deli::of("15").store, dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }
    // The question the dialog asks, once it is shown.
    QDialog* question() {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("creditNoteQuestion"))
                    found = qobject_cast<QDialog*>(w);
            return found != nullptr;
        });
        return found;
    }
    QString saleOf(const QString& creditNote) {
        return sqlite(QStringLiteral("SELECT s.number FROM documents c LEFT JOIN documents s ON s.id = c.sale_id "
                                     "WHERE c.number = '%1'")
                          .arg(creditNote))
            .trimmed();
    }
    // One piece of each line chosen, and Confirm.
    void returnOne(ReturnDialog& d) {
        for (const auto& row : d.lineRows()) QTest::mouseClick(row.plus, Qt::LeftButton);
        QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
    }
};

// Walk-in TK-2026-0007's oil, which Lina's second oil (AV-2026-0004, its note empty) may be: the
// dialog names that credit note and its goods. Told it was made for another sale, the oil comes
// back and its 650 DA are paid out, once. Fault: AV-2026-0004 was tied to this sale without a word,
// and the sale's real return was refused with "more than is left to return".
TEST_F(CornerDeliTill, TheWalkInSalesReturnAsksAboutTheCreditNoteItMayHoldAndGoesOnWhenToldItIsAnothers) {
    auto d = openReturn(QStringLiteral("TK-2026-0007"));
    ASSERT_TRUE(d->sale().has_value());
    EXPECT_EQ(d->lineRows().at(0).left->text(), QStringLiteral("/ 1"));
    returnOne(*d);
    QDialog* asked = question();
    ASSERT_NE(asked, nullptr);
    const QString said = asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"))->text();
    EXPECT_TRUE(said.contains(QStringLiteral("AV-2026-0004")) && said.contains(QStringLiteral("1 × Oil")) &&
                said.contains(QStringLiteral("Lina")) && said.contains(QStringLiteral("TK-2026-0007")))
        << said.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'credit_note'")), 6);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForAnotherSale")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT total FROM documents WHERE kind = 'credit_note' AND note = 'TK-2026-0007'"))
                  .trimmed(),
              QStringLiteral("65000"));
    EXPECT_EQ(saleOf(QStringLiteral("AV-2026-0004")), QString());
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM audit_log WHERE action = 'credit_note_not_for_sale'")).trimmed(),
              QStringLiteral("1"));
}

// Told that AV-2026-0005 was made for TK-2026-0008 itself: it is tied there, the dialog shows the
// sale again with its milk back already ("/ 0"), and nothing is paid out.
TEST_F(CornerDeliTill, ToldTheCreditNoteWasMadeForThisSaleTheDialogShowsWhatIsLeft) {
    auto d = openReturn(QStringLiteral("TK-2026-0008"));
    ASSERT_TRUE(d->sale().has_value());
    returnOne(*d);
    QDialog* asked = question();
    ASSERT_NE(asked, nullptr);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return saleOf(QStringLiteral("AV-2026-0005")) == QLatin1String("TK-2026-0008"); }));
    ASSERT_TRUE(waitUntil([&] { return !d->lineRows().empty() && d->lineRows()[0].left->text() == QLatin1String("/ 0"); }));
    EXPECT_FALSE(d->lineRows()[0].plus->isEnabled());
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'credit_note'")), 6);
}

// Tom's TK-2026-0004 (2 Jam 260 + Milk 120), which AV-2026-0005 (a Milk 120, its note empty) may
// belong to: a jar of jam comes back at once, 260 DA paid out, with no question, since no credit
// note could have brought jam back; his milk asks about AV-2026-0005 first. Fault: the jam's return
// asked about the milk's credit note.
TEST_F(CornerDeliTill, TomsJamComesBackWithoutAQuestionAndHisMilkAsksFirst) {
    const QString tom = QStringLiteral("TK-2026-0004");
    auto d = openReturn(tom);
    ASSERT_TRUE(d->sale().has_value());
    ASSERT_EQ(d->lineRows().size(), 2u);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);  // a jar of jam
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT total || ' paid ' || (SELECT SUM(amount) FROM payments p WHERE p.document_id = "
                                    "d.id AND p.direction = 'out') FROM documents d WHERE kind = 'credit_note' AND note = '%1'")
                         .arg(tom))
                  .trimmed(),
              QStringLiteral("26000 paid 26000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM audit_log WHERE action LIKE 'credit_note_%'")), 0);

    Toast::current()->dismiss();  // "Return recorded…"
    d = openReturn(tom);
    ASSERT_TRUE(d->sale().has_value());
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);  // the milk
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    QDialog* asked = question();
    ASSERT_NE(asked, nullptr);
    const QString said = asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"))->text();
    EXPECT_TRUE(said.contains(QStringLiteral("AV-2026-0005")) && said.contains(QStringLiteral("1 × Milk")) &&
                said.contains(QStringLiteral("Tom")) && said.contains(tom))
        << said.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'credit_note'")), 7);
}

// In Arabic the question about AV-2026-0005 stands whole in its paragraph at the size the dialog
// takes: every line inside the label, each starting at its right edge. Fault: each line that broke
// at a space stood a space's width to the left, and the first, "… أعاد Milk × 1", lost the flag of
// its "1" past the label's left edge (read "Milk × I").
TEST_F(CornerDeliTill, InArabicTheQuestionsLinesStandWholeInsideItsParagraph) {
    useLook(Lang::Ar);
    auto d = openReturn(QStringLiteral("TK-2026-0008"));
    ASSERT_TRUE(d->sale().has_value());
    returnOne(*d);
    QDialog* asked = question();
    ASSERT_NE(asked, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(asked));
    QLabel* text = asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"));
    ASSERT_TRUE(text->text().contains(QStringLiteral("1 × Milk")) && text->wordWrap()) << text->text().toStdString();
    PaintedTextDevice device(text->size());
    text->render(&device);
    const std::vector<PaintedLine> lines = paintedLines(device.pieces());
    ASSERT_GE(lines.size(), 3u);
    const QRect room = text->contentsRect();
    for (const PaintedLine& line : lines) {
        EXPECT_GE(line.left, room.left() - 0.5) << line.left << " to " << line.right << " in " << room.width() << " px";
        EXPECT_NEAR(line.right, room.right() + 1, 0.5) << line.left << " to " << line.right << " in " << room.width() << " px";
    }
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("creditNoteQuestionCancel")), Qt::LeftButton);
    useLook(Lang::En);
}

// The return dialog of a cancelled sale says so, and stays so (it was blank after a passing notice).
TEST_F(CornerDeliTill, ACancelledSalesReturnDialogSaysItWasCancelled) {
    const QString saleId = await(scope->documentService().findByNumber(QStringLiteral("TK-2026-0006")))->id;
    const QString note = await(scope->documentService().findByNumber(QStringLiteral("AV-2026-0005")))->id;
    await(scope->documentService().cancel(saleId, std::nullopt, {{note, CreditNoteAnswer::madeForAnotherSale}}));
    auto d = openReturn(QStringLiteral("TK-2026-0006"));
    EXPECT_FALSE(d->sale().has_value());
    ASSERT_TRUE(d->cancelledLabel()->isVisible());
    EXPECT_EQ(d->cancelledLabel()->text(),
              QStringLiteral("Sale ") + isolate(QStringLiteral("TK-2026-0006")) +
                  QStringLiteral(" was cancelled: nothing is left to return."));
    // Another sale looked up next: the words go.
    d->numberEdit()->setText(QStringLiteral("TK-2026-0001"));
    QTest::mouseClick(d->findButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
    EXPECT_FALSE(d->cancelledLabel()->isVisible());
}

}  // namespace
