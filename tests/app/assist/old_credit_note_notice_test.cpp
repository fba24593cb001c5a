// The store the previous version wrote (tests/data/old_store) holds a credit note with an empty
// note that two of Karim's sales could have brought back. Once this version opens it, the notices
// count it, and their list names the credit note and both sales, in the user's language, with one
// button per sale: the owner's click links it, the toast says so and the notice leaves. The same shop's store once the
// schema-14 version had upgraded it (tests/data/upgraded_store): the buttons follow the returns
// made at the till since, down to none, which the notice then says.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/widgets/toast.h"
#include "core/db/session.h"
#include "core/services/document_service.h"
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
    // The buttons of the list's first row, without "Handled".
    static std::vector<ReturnCaseList::ShownButton> links(ReturnCasesDialog* list) {
        auto buttons = list->panel()->list()->buttonsOf(0);
        if (!buttons.empty()) buttons.pop_back();
        return buttons;
    }
    static void click(ReturnCasesDialog* list, const ReturnCaseList::ShownButton& b) {
        QTest::mouseClick(list->panel()->list()->viewport(), Qt::LeftButton, {}, b.rect.center());
    }

    // The credit note as the list shows it: its sentence, then its buttons' texts.
    QStringList shown() {
        ReturnCasesDialog* list = openList();
        QStringList out;
        if (list && list->panel()->model()->rowCount() == 1) {
            out << list->panel()->model()->data(list->panel()->model()->index(0, 0)).toString();
            for (const auto& b : links(list)) out << b.text;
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
         QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and could belong to sale ") + tk2 +
             QStringLiteral(" or ") + tk4 +
             QStringLiteral(": it counts against none of them until it is linked. Link it to the sale it was made for."),
         {QStringLiteral("Link to ") + tk2, QStringLiteral("Link to ") + tk4}},
        {Lang::Fr,
         QStringLiteral("L'avoir ") + av + QStringLiteral(" ne nomme aucune vente et pourrait appartenir à la vente ") +
             tk2 + QStringLiteral(" ou ") + tk4 +
             QStringLiteral(" : il ne compte sur aucune d'elles tant qu'il n'y est pas lié. Liez-le à la vente pour "
                            "laquelle il a été fait."),
         {QStringLiteral("Lier à ") + tk2, QStringLiteral("Lier à ") + tk4}},
        {Lang::Ar,
         QStringLiteral("المرتجع ") + av + QStringLiteral(" لا يذكر أي بيع وقد يعود إلى البيع ") + tk2 +
             QStringLiteral(" أو ") + tk4 +
             QStringLiteral(": لا يُحسب على أيٍّ منها حتى يُربط ببيعه. اربطه بالبيع الذي صدر له."),
         {QStringLiteral("اربطه بـ") + tk2, QStringLiteral("اربطه بـ") + tk4}},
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
    click(list, links(list)[1]);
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
    click(list, links(list)[1]);
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && !told(); }));
    EXPECT_EQ(Toast::current()->message(),
              QStringLiteral("Credit note ") + av + QStringLiteral(" now counts against sale ") + tk4 + QLatin1Char('.'));
    EXPECT_EQ(model->rowCount(), 0);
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

    void tillReturn(const QString& number, int64_t pieces) {
        DocumentService docs = scope->documentService();
        const db::Document sale = await(docs.findByNumber(number)).value();
        await(docs.creditNoteForReturn(sale.id, {{await(docs.linesOf(sale.id)).back().id, pieces * 1000}},
                                       QStringLiteral("cash"), std::nullopt));
    }
};

// Fault: once TK-2026-0004's biscuit came back at the till, the notice still offered "Link to
// TK-2026-0004", which answered with the till's "That is more than is left of the sale to return".
TEST_F(UpgradedCreditNoteNotice, OnlyTheSalesThatCanStillHoldItAreOfferedAndNoneIsSaid) {
    ASSERT_TRUE(waitUntil([&] { return told(); }));
    const QString av = isolate(QStringLiteral("AV-2026-0003"));
    const QString tk2 = isolate(QStringLiteral("TK-2026-0002")), tk4 = isolate(QStringLiteral("TK-2026-0004"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Credit note ") + av + QStringLiteral(" names no sale and could belong to sale ") +
                                        tk2 + QStringLiteral(" or ") + tk4 +
                                        QStringLiteral(": it counts against none of them until it is linked. Link it to "
                                                       "the sale it was made for."),
                                    QStringLiteral("Link to ") + tk2, QStringLiteral("Link to ") + tk4}));

    tillReturn(QStringLiteral("TK-2026-0004"), 1);
    const QStringList onlyOne{QStringLiteral("Credit note ") + av +
                                  QStringLiteral(" names no sale, and of the sales it could belong to only ") + tk2 +
                                  QStringLiteral(" can still hold it: it counts against no sale until it is linked. Link "
                                                 "it to ") +
                                  tk2 + QStringLiteral(" if it was made for that sale."),
                              QStringLiteral("Link to ") + tk2};
    ASSERT_TRUE(waitUntil([&] { return shown() == onlyOne; })) << shown().join(QLatin1Char('|')).toStdString();

    // Karim's two biscuits of TK-2026-0002 came back too: no sale can hold it any more. It stays
    // named, with what to do, in the user's language; there is nothing to link it to.
    tillReturn(QStringLiteral("TK-2026-0002"), 2);
    const struct {
        Lang lang;
        QString sentence;
    } languages[] = {
        {Lang::En, QStringLiteral("Credit note ") + av +
                       QStringLiteral(" names no sale, and no sale it could belong to can hold it any more: their goods "
                                      "came back since. It counts against no sale. If its goods came back twice, cancel "
                                      "it and take back from the customer what it paid out.")},
        {Lang::Fr, QStringLiteral("L'avoir ") + av +
                       QStringLiteral(" ne nomme aucune vente, et aucune des ventes auxquelles il pourrait appartenir ne "
                                      "peut plus le contenir : leurs articles sont revenus depuis. Il ne compte sur aucune "
                                      "vente. Si ses articles sont revenus deux fois, annulez-le et reprenez au client ce "
                                      "qu'il a remboursé.")},
        {Lang::Ar, QStringLiteral("المرتجع ") + av +
                       QStringLiteral(" لا يذكر أي بيع، ولم يعد أيٌّ من المبيعات التي قد يعود إليها يتّسع له: عادت سلعها "
                                      "منذ ذلك الحين. لا يُحسب على أي بيع. إن كانت سلعه قد عادت مرتين فألغِه واسترجع من "
                                      "الزبون ما دُفع له.")},
    };
    ASSERT_TRUE(waitUntil([&] { return shown().size() == 1; })) << shown().join(QLatin1Char('|')).toStdString();
    for (const auto& language : languages) {
        useLook(language.lang);
        EXPECT_EQ(shown(), QStringList{language.sentence});
    }
    useLook(Lang::En);
}

}  // namespace
