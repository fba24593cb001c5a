// The store the previous version wrote (tests/data/old_store) holds a credit note with an empty
// note that two of Karim's sales could have brought back. Once this version opens it, the notices
// count it, and their list names the credit note and both sales, in the user's language, with one
// button per sale: the owner's click links it, the toast says so and the notice leaves. The same shop's store once the
// schema-14 version had upgraded it (tests/data/upgraded_store): the buttons follow the returns
// made at the till since, down to none, which the notice then says.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/widgets/toast.h"
#include "core/db/session.h"
#include "core/services/credit_note_question.h"
#include "core/services/document_service.h"
#include "l10n/return_case_texts.h"
#include "support/case_list_pointer.h"
#include "support/old_shop.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class OldCreditNoteNotice : public FrameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyStoreFile(storeFile(), dir.path(), QStringLiteral("frame")));
        FrameTest::SetUp();
    }
    virtual QString storeFile() const { return old_shop::store(); }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        FrameTest::TearDown();
    }

    bool told() {
        for (const Notice& n : NoticesModel::of(scope.get()).notices().value())
            if (n.key.startsWith(QLatin1String("returnCases:"))) return true;
        return false;
    }

    // The list of credit notes to link, as the owner opens it: from the one notice that counts them.
    ReturnCasesDialog* openList() {
        auto* sheet = showNotices(scope.get(), nullptr);
        sheet->resize(1248, 400);
        auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        EXPECT_TRUE(open);
        if (!open) return nullptr;
        open->click();
        ReturnCasesDialog* list = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<ReturnCasesDialog*>(w); d && d->isVisible() && d->panel()->isLoaded())
                    list = d;
            return list != nullptr;
        }));
        if (list) list->resize(1248, 600);
        return list;
    }
    // The buttons of a row of the list (the first by default), without "Handled".
    static std::vector<ReturnCaseList::ShownButton> links(ReturnCasesDialog* list, int row = 0) {
        auto buttons = list->panel()->list()->buttonsOf(row);
        if (!buttons.empty()) buttons.pop_back();
        return buttons;
    }
    static void click(ReturnCasesDialog* list, const ReturnCaseList::ShownButton& b) {
        ASSERT_TRUE(clickWhenStill(list->panel()->list(), b.rect.center()));
    }

    // The credit note as the list shows it (the one naming `note`, when given): its sentence, then
    // its buttons' texts.
    QStringList shown(const QString& note = {}) {
        ReturnCasesDialog* list = openList();
        QStringList out;
        if (list) {
            QAbstractItemModel* model = list->panel()->model();
            int found = -1, matches = 0;
            for (int row = 0; row < model->rowCount(); ++row)
                if (note.isEmpty() || model->data(model->index(row, 0)).toString().contains(note)) {
                    found = row;
                    ++matches;
                }
            if (matches == 1) {
                out << model->data(model->index(found, 0)).toString();
                for (const auto& b : links(list, found)) out << b.text;
            }
        }
        if (list) list->close();
        return out;
    }
};

TEST_F(OldCreditNoteNotice, TheOwnerLinksTheCreditNoteToOneOfTheSalesItNames) {
    const db::User cashier = addUser(QStringLiteral("Sami"), QStringLiteral("cashier"));
    scope->signIn(cashier);
    ASSERT_TRUE(waitUntil([&] { return told(); }));

    const QString av = isolate(QStringLiteral("AV-2026-0004"));
    const QString tk2 = isolate(QStringLiteral("TK-2026-0002")), tk4 = isolate(QStringLiteral("TK-2026-0004"));
    const struct {
        Lang lang;
        QString sentence;
        QStringList buttons;
    } languages[] = {
        {Lang::En,
         QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and could belong to sale ") + tk4 +
             QStringLiteral(" or ") + tk2 +
             QStringLiteral(": it counts against none of them until it is linked. Link it to the sale it was made for."),
         {QStringLiteral("Link to ") + tk4, QStringLiteral("Link to ") + tk2}},
        {Lang::Fr,
         QStringLiteral("L'avoir ") + av + QStringLiteral(" ne nomme aucune vente et pourrait appartenir à la vente ") +
             tk4 + QStringLiteral(" ou ") + tk2 +
             QStringLiteral(" : il ne compte sur aucune d'elles tant qu'il n'y est pas lié. Liez-le à la vente pour "
                            "laquelle il a été fait."),
         {QStringLiteral("Lier à ") + tk4, QStringLiteral("Lier à ") + tk2}},
        {Lang::Ar,
         QStringLiteral("المرتجع ") + av + QStringLiteral(" لا يذكر أي بيع وقد يعود إلى البيع ") + tk4 +
             QStringLiteral(" أو ") + tk2 +
             QStringLiteral(": لا يُحسب على أيٍّ منها حتى يُربط ببيعه. اربطه بالبيع الذي صدر له."),
         {QStringLiteral("اربطه بـ") + tk4, QStringLiteral("اربطه بـ") + tk2}},
    };
    for (const auto& language : languages) {
        useLook(language.lang);
        ReturnCasesDialog* list = openList();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->panel()->model()->rowCount(), 1);
        EXPECT_EQ(list->panel()->model()->data(list->panel()->model()->index(0, 0)).toString(), language.sentence);
        QStringList buttons;
        for (const auto& b : links(list)) buttons << b.text;
        EXPECT_EQ(buttons, language.buttons);
        if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QTest::qWait(100);
            list->grab().save(QString::fromUtf8(shots) +
                              QStringLiteral("/notice_old_credit_note_%1.png").arg(L(language.lang).code()));
        }
        list->close();
    }
    useLook(Lang::En);

    // It was Karim's second packet: TK-2026-0004. A cashier's click asks for the approval of one
    // who may cancel sales (the shop's owner, Amina); refused, nothing is linked.
    ReturnCasesDialog* list = openList();
    ASSERT_TRUE(list);
    ReturnCaseModel* model = list->panel()->list()->caseModel();
    ASSERT_EQ(links(list).size(), 2u);
    click(list, links(list)[0]);
    QWidget* approval = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("approvalDialog") && w->isVisible()) approval = w;
        return approval != nullptr;
    }));
    QTest::keyClick(approval, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !model->isBusy(0); }));
    EXPECT_TRUE(told());

    // The owner links it.
    db::User owner;
    await(db->run([&owner](db::Session& s) {
        owner = s.users().select(QStringLiteral("role = 'owner'")).at(0);
    }));
    scope->signIn(owner);
    click(list, links(list)[0]);
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && !told(); }));
    EXPECT_EQ(Toast::current()->message(),
              QStringLiteral("Credit note ") + av + QStringLiteral(" now counts against sale ") + tk4 + QLatin1Char('.'));
    EXPECT_TRUE(model->isSettled(0));
    EXPECT_TRUE(links(list).empty());
    list->close();
    EXPECT_EQ(await(db->run([](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT COALESCE((SELECT s.number FROM documents c JOIN documents s "
                                                   "ON s.id = c.sale_id WHERE c.number = 'AV-2026-0004'), '') AS n"))
                      ->text(QStringLiteral("n"));
              })),
              QStringLiteral("TK-2026-0004"));
}

// The same shop once the schema-14 version had upgraded it (tests/data/upgraded_store): opened by
// this version, AV-2026-0003 (Karim's biscuit, its note empty) is listed with his two sales.
class UpgradedCreditNoteNotice : public OldCreditNoteNotice {
protected:
    QString storeFile() const override { return upgraded_shop::store14(); }

    // A till return made where nobody was asked about the credit note (a PC of an earlier version).
    void tillReturnUnasked(const QString& number, int64_t pieces) {
        DocumentService docs = scope->documentService();
        const db::Document sale = await(docs.findByNumber(number)).value();
        const QString note = await(docs.findByNumber(QStringLiteral("AV-2026-0003"))).value().id;
        await(docs.creditNoteForReturn(sale.id, {{await(docs.linesOf(sale.id)).back().id, pieces * 1000}},
                                       QStringLiteral("cash"), std::nullopt, false,
                                       {{note, CreditNoteAnswer::madeForAnotherSale}}));
        await(db->run([note](db::Session& s) {
            s.execute(QStringLiteral("DELETE FROM audit_log WHERE entity_id = ?"), {note});
            s.announce({QStringLiteral("audit_log")});
        }));
    }
};

// Fault: once TK-2026-0004's biscuit came back at the till, the notice still offered "Link to
// TK-2026-0004", which answered with the till's "That is more than is left of the sale to return";
// and a return under the credit note was never told as money that may have been paid twice.
TEST_F(UpgradedCreditNoteNotice, OnlyTheSalesThatCanStillHoldItAreOfferedAndAReturnUnderItIsTold) {
    ASSERT_TRUE(waitUntil([&] { return told(); }));
    const QString av = isolate(QStringLiteral("AV-2026-0003"));
    const QString tk2 = isolate(QStringLiteral("TK-2026-0002")), tk4 = isolate(QStringLiteral("TK-2026-0004"));
    EXPECT_EQ(shown(av), (QStringList{QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and could belong to sale ") +
                                          tk4 + QStringLiteral(" or ") + tk2 +
                                          QStringLiteral(": it counts against none of them until it is linked. Link it to "
                                                         "the sale it was made for."),
                                      QStringLiteral("Link to ") + tk4, QStringLiteral("Link to ") + tk2}));

    tillReturnUnasked(QStringLiteral("TK-2026-0004"), 1);
    const QStringList maybeTwice{
        QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and may have been made for sale ") + tk4 +
            QStringLiteral(", whose goods already came back through another credit note: if so, they were paid back "
                           "twice. It could also belong to sale ") +
            tk2 +
            QStringLiteral(", which can still hold it: link it there if it was made for that sale; otherwise cancel it "
                           "and take back from the customer what it paid out."),
        QStringLiteral("Link to ") + tk2};
    ASSERT_TRUE(waitUntil([&] { return shown(av) == maybeTwice; })) << shown(av).join(QLatin1Char('|')).toStdString();

    // Karim's two biscuits of TK-2026-0002 came back too: no sale can hold it any more. It stays
    // named, with what to do, in the user's language; there is nothing to link it to.
    tillReturnUnasked(QStringLiteral("TK-2026-0002"), 2);
    const QString both = tk4 + QStringLiteral(" or ") + tk2;
    const struct {
        Lang lang;
        QString sentence;
    } languages[] = {
        {Lang::En, QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and may have been made for sale ") +
                       both +
                       QStringLiteral(", whose goods already came back through another credit note: if so, they were "
                                      "paid back twice. No other sale can hold it, and it counts against no sale. If it "
                                      "was paid back twice, cancel it and take back from the customer what it paid out.")},
        {Lang::Fr, QStringLiteral("L'avoir ") + av + QStringLiteral(" ne nomme aucune vente et a pu être fait pour la vente ") +
                       tk4 + QStringLiteral(" ou ") + tk2 +
                       QStringLiteral(", dont les articles sont déjà revenus par un autre avoir : si c'est le cas, ils ont "
                                      "été remboursés deux fois. Aucune autre vente ne peut le contenir, et il ne compte "
                                      "sur aucune vente. S'il a été remboursé deux fois, annulez-le et reprenez au client ce "
                                      "qu'il a remboursé.")},
    };
    ASSERT_TRUE(waitUntil([&] { return shown(av) == QStringList{languages[0].sentence}; }))
        << shown(av).join(QLatin1Char('|')).toStdString();
    for (const auto& language : languages) {
        useLook(language.lang);
        EXPECT_EQ(shown(av), QStringList{language.sentence}) << shown(av).join(QLatin1Char('|')).toStdString();
    }
    useLook(Lang::Ar);
    EXPECT_EQ(shown(av).size(), 1);
    EXPECT_TRUE(shown(av).value(0).contains(tk4) && shown(av).value(0).contains(tk2));
    useLook(Lang::En);
}

// The Corner Deli shop as the schema-15 version left it: Tom's milk credit note (AV-2026-0005)
// could be his own TK-2026-0004 or the walk-in TK-2026-0008, so nothing ties it by itself. The list
// offers the owner to tie each credit note to its own customer's sale at once, only as a choice
// read and confirmed: a cancelled question changes nothing, a confirmed one ties Tom's milk to his
// sale and says how many were tied.
class DeliCreditNoteNotice : public OldCreditNoteNotice {
protected:
    QString storeFile() const override { return corner_deli::of("15").store; }
    QString saleOf(const QString& number) {
        return await(db->run([number](db::Session& s) {
            const auto row = s.queryOne(QStringLiteral("SELECT coalesce(sale.number, '') AS sale FROM documents AS cn "
                                                       "LEFT JOIN documents AS sale ON sale.id = cn.sale_id "
                                                       "WHERE cn.number = ?"),
                                        {number});
            return row ? row->text(QStringLiteral("sale")) : QString();
        }));
    }
    QDialog* confirmation() {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("confirmDialog") && w->isVisible()) found = qobject_cast<QDialog*>(w);
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(DeliCreditNoteNotice, TheOwnerTiesEachToItsOwnCustomersSaleOnlyByAConfirmedChoice) {
    db::User owner;
    await(db->run([&](db::Session& s) { owner = s.users().select(QStringLiteral("role = 'owner'")).at(0); }));
    scope->signIn(owner);
    ASSERT_TRUE(waitUntil([&] { return told(); }));
    ASSERT_EQ(saleOf(QStringLiteral("AV-2026-0005")), QString());

    ReturnCasesDialog* list = openList();
    ASSERT_TRUE(list);
    auto* tie = list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale"));
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->text(), QStringLiteral("Tie each to its own customer's sale"));

    QTest::mouseClick(tie, Qt::LeftButton);
    QDialog* asked = confirmation();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text(),
              texts::tieEachToOwnCustomersSaleHint(L(Lang::En)));
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tie->isEnabled(); }));
    EXPECT_EQ(saleOf(QStringLiteral("AV-2026-0005")), QString());

    QTest::mouseClick(tie, Qt::LeftButton);
    asked = confirmation();
    ASSERT_TRUE(asked);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(Toast::current()->message(), QStringLiteral("1 credit note tied to its customer's sale."));
    EXPECT_EQ(saleOf(QStringLiteral("AV-2026-0005")), QStringLiteral("TK-2026-0004"));
    // Nadia's coffee has no sale of hers: it stays for the owner to choose.
    EXPECT_EQ(saleOf(QStringLiteral("AV-2026-0003")), QString());
    list->close();
}

// Who approved is who answered: a cashier's choice in the list let through by the owner's PIN is
// recorded as the owner's. `choose` makes the choice in the open list; then the approval is given.
class ApprovedDeliChoice : public DeliCreditNoteNotice {
protected:
    QString recordedAs(const std::function<void(ReturnCasesDialog* list)>& choose) {
        scope->signIn(addUser(QStringLiteral("Sami"), QStringLiteral("cashier")));
        EXPECT_TRUE(waitUntil([&] { return told(); }));
        ReturnCasesDialog* list = openList();
        if (!list) return QStringLiteral("no list");
        choose(list);
        QWidget* approval = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("approvalDialog") && w->isVisible()) approval = w;
            return approval != nullptr;
        }));
        if (!approval) return QStringLiteral("no approval asked");
        EXPECT_EQ(approval->findChild<QComboBox*>(QStringLiteral("approvalApprover"))->currentText(), QStringLiteral("Sam"));
        auto* pin = approval->findChild<QLineEdit*>(QStringLiteral("approvalPin"));
        QTest::keyClicks(pin, QStringLiteral("2468"));
        QTest::keyClick(pin, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return saleOf(QStringLiteral("AV-2026-0005")) == QStringLiteral("TK-2026-0004"); }));
        list->close();
        return await(db->run([](db::Session& s) {
            const auto row = s.queryOne(
                QStringLiteral("SELECT COALESCE(u.name, '(nobody)') AS who FROM audit_log a LEFT JOIN users u ON u.id = "
                               "a.user_id JOIN documents c ON c.id = a.entity_id WHERE c.number = 'AV-2026-0005' AND "
                               "a.action = 'credit_note_linked'"));
            return row ? row->text(QStringLiteral("who")) : QStringLiteral("no audit row");
        }));
    }
};

// Fault: "Link to …" recorded the link with no user.
TEST_F(ApprovedDeliChoice, ALinkFromTheListIsRecordedAsTheApprovers) {
    EXPECT_EQ(recordedAs([](ReturnCasesDialog* list) {
                  QAbstractItemModel* model = list->panel()->model();
                  for (int row = 0; row < model->rowCount(); ++row) {
                      if (!model->data(model->index(row, 0)).toString().contains(isolate(QStringLiteral("AV-2026-0005"))))
                          continue;
                      const auto buttons = links(list, row);
                      ASSERT_FALSE(buttons.empty());
                      EXPECT_EQ(buttons.front().text, QStringLiteral("Link to ") + isolate(QStringLiteral("TK-2026-0004")));
                      click(list, buttons.front());
                      return;
                  }
                  ADD_FAILURE() << "AV-2026-0005 is not listed";
              }),
              QStringLiteral("Sam"));
}

// Fault: "Tie each to its own customer's sale" recorded the ties as the signed-in cashier's.
TEST_F(ApprovedDeliChoice, TiesOfTheOwnersButtonAreRecordedAsTheApprovers) {
    EXPECT_EQ(recordedAs([this](ReturnCasesDialog* list) {
                  QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale")),
                                    Qt::LeftButton);
                  QDialog* asked = confirmation();
                  ASSERT_TRUE(asked);
                  QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
              }),
              QStringLiteral("Sam"));
}

}  // namespace
