// The customers and suppliers lists on a real store: the badges of each balance, the search as a
// user types it, the empty text, the registry's two screens and the new-party button.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "app/router/module_table.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/page_host.h"
#include "core/money/money_text.h"
#include "modules/parties/balance_badge.h"
#include "modules/parties/parties_screen.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_list_model.h"
#include "modules/parties/party_row_delegate.h"
#include "parties_fixture.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

// Holds the one screen under test as a plain pointer. The fixture's window is its parent and
// owner, so the pointer is good only until openWindow replaces that window or a test resets it.
class PartiesScreenTest : public PartiesTest {
protected:
    // Each call makes a new window, which deletes the screen of the call before. The explicit show
    // is needed because a child added to a window already on screen stays hidden until it is shown
    // itself.
    PartiesScreen* open(const QString& kind, int width = 1280) {
        QWidget* w = openWindow(width, 720);
        screen = new PartiesScreen(scope.get(), kind, w);
        screen->resize(w->size());
        screen->show();
        QApplication::processEvents();
        return screen;
    }

    // Waits for the number of rows, then reads whatever is there. After a timeout the caller's
    // comparison therefore prints the names really listed instead of a bare failure.
    QStringList shownNames(int count) {
        waitUntil([&] { return screen->model()->rowCount() == count; });
        QStringList out;
        for (int r = 0; r < screen->model()->rowCount(); ++r) out << screen->model()->partyAt(r).name;
        return out;
    }

    // Sent as key presses, so the screen filters on each prefix on the way to the full text. An
    // empty text only clears the field.
    void type(const QString& text) {
        screen->searchField()->clear();
        QTest::keyClicks(screen->searchField(), text);
    }

    PartiesScreen* screen = nullptr;
};

TEST_F(PartiesScreenTest, BadgesSayWhoOwesWhomInTheColourOfTheSign) {
    // The sign alone picks the colour: above zero is the warning colour for both kinds, below zero
    // or zero the ok one. The caption needs the kind as well: 150000 is "owes you" for a customer
    // and "you owe" for a supplier, and a negative balance swaps the two. The amount shown drops
    // the sign, so -2000 is written as 2000.
    struct Case {
        QString kind;
        int64_t balance;
        QString amount;  // empty: the "settled" pill
        QString caption;
        bool warning;
    };
    const Case cases[] = {
        {db::partyKinds::customer, 150000, formatMoney(150000), "owes you", true},
        {db::partyKinds::supplier, 150000, formatMoney(150000), "you owe", true},
        {db::partyKinds::customer, -2000, formatMoney(2000), "you owe", false},
        {db::partyKinds::supplier, -2000, formatMoney(2000), "owes you", false},
        {db::partyKinds::customer, 0, QString(), "settled", false},
    };
    // These two literals pin the format itself, since the cases compare formatMoney with
    // formatMoney: hundredths become dinars, zero cents are left out and the blanks are no-break
    // ones.
    EXPECT_EQ(formatMoney(150000), QStringLiteral("1\u00a0500\u00a0DA"));
    EXPECT_EQ(formatMoney(2000), QStringLiteral("20\u00a0DA"));
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + QString::number(c.balance)).toStdString());
        const db::Party p = addParty(c.kind, QStringLiteral("P %1 %2").arg(c.kind).arg(c.balance), c.balance);
        open(c.kind);
        // Parties of earlier cases stay in the store, so the third customer case lists three rows.
        // The row is looked up by id for that reason.
        const int row = screen->model()->rowOf(p.id);
        ASSERT_GE(row, 0);
        const PartyRowDelegate::Row shown = screen->rowDelegate()->rowAt(row);
        EXPECT_EQ(shown.badge.settled, c.amount.isEmpty());
        if (!c.amount.isEmpty()) { EXPECT_EQ(formatMoney(shown.badge.amount), c.amount); }
        EXPECT_EQ(shown.badge.caption, c.caption);
        EXPECT_EQ(shown.badge.color, c.warning ? appColors().warning : appColors().ok);
        // The sheet's large badge says the same.
        BalanceBadge large(c.kind == db::partyKinds::customer, true);
        // Built alone, without a screen, from the kind and the balance. It reads as amount, blank,
        // caption, or as the caption alone when settled.
        large.setBalance(c.balance);
        EXPECT_EQ(large.shownText(), c.amount.isEmpty() ? c.caption : c.amount + QLatin1Char(' ') + c.caption);
    }
    useLook(Lang::Fr);
    // badgeLook takes its texts as an argument, so the second check can ask for Arabic while the
    // application's look is French.
    EXPECT_EQ(badgeLook(L(Lang::Fr), 150000, true).caption, QStringLiteral("vous doit"));
    EXPECT_EQ(badgeLook(L(Lang::Ar), 0, true).caption, QStringLiteral("لا دين"));
}

TEST_F(PartiesScreenTest, ListPaintsBeforeTheBalancesAndTheBadgesFollow) {
    // Waits on the first scope, so the party is surely stored before that scope is replaced.
    const db::Party owing = addParty(db::partyKinds::customer, QStringLiteral("Owing"), 150000);
    // A shared state as after opening the store, whose parties have arrived and balances not yet.
    scope = std::make_unique<AppScope>(*db, platform);
    signInAs(db::roles::owner);
    ASSERT_TRUE(waitUntil([&] { return scope->parties(db::partyKinds::customer).isLoaded(); }));
    // The test means something only if the balances are still missing here. Up to the first grab
    // nothing below runs the event loop, which could deliver them; that is why the screen is built
    // by hand instead of with open(), which processes events.
    ASSERT_FALSE(scope->balances().isLoaded());
    QWidget* w = openWindow(1280, 720);
    screen = new PartiesScreen(scope.get(), db::partyKinds::customer, w);
    screen->resize(w->size());
    screen->show();
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_FALSE(screen->rowDelegate()->rowAt(0).hasBadge);  // not "settled" while unknown
    const QImage before = screen->view()->viewport()->grab().toImage();

    ASSERT_TRUE(waitUntil([&] { return screen->rowDelegate()->rowAt(0).hasBadge; }));
    const PartyRowDelegate::Row shown = screen->rowDelegate()->rowAt(screen->model()->rowOf(owing.id));
    EXPECT_FALSE(shown.badge.settled);
    EXPECT_EQ(shown.badge.amount, 150000);
    EXPECT_NE(screen->view()->viewport()->grab().toImage(), before);  // the badge painted in place
}

TEST_F(PartiesScreenTest, SearchMatchesNamesInAnyCaseAndPhonesAsTypedUntrimmed) {
    addParty(db::partyKinds::customer, QStringLiteral("Karim BENALI"), 0, QStringLiteral("0550 11 22 33"));
    addParty(db::partyKinds::customer, QStringLiteral("Amine"), 0, QStringLiteral("0661 44 55 66"));
    addParty(db::partyKinds::customer, QStringLiteral("Sara Ali"));
    addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    open(db::partyKinds::customer);
    // Sorted by name, not by the order of adding: Karim was stored first.
    EXPECT_EQ(shownNames(3), (QStringList{"Amine", "Karim BENALI", "Sara Ali"}));
    struct Case {
        QString typed;
        QStringList names;
    } cases[] = {
        {"benali", {"Karim BENALI"}},
        {"A", {"Amine", "Karim BENALI", "Sara Ali"}},
        {"55", {"Amine", "Karim BENALI"}},
        {"0661", {"Amine"}},
        {"ali ", {}},          // a trailing blank is kept: only "… ali …" would match
        {"sara ", {"Sara Ali"}},
        {"atlas", {}},         // a supplier is not in the customers' list
    };
    // Each case's count differs from that of the list before it (3, then 1, 3, 2, 1, 0, 1, 0), so
    // shownNames cannot be satisfied by the rows of the previous search. Keep this when adding a
    // case. "55" finds two customers by phone, in 0550 and in the third group of 0661 44 55 66.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(c.typed);
        EXPECT_EQ(shownNames(static_cast<int>(c.names.size())), c.names);
        EXPECT_EQ(screen->showsEmptyState(), c.names.isEmpty());
        if (c.names.isEmpty()) { EXPECT_EQ(screen->emptyState()->text(), "No customers yet."); }
    }
    type(QString());
    EXPECT_EQ(shownNames(3).size(), 3);
}

TEST_F(PartiesScreenTest, ListFollowsWritesAndTheRegistryBuildsBothKinds) {
    // Owns the two screens the registry builds and is not shown itself; the list's behaviour is
    // then tested on a third screen in a real window.
    QWidget host;
    auto* customers = qobject_cast<PartiesScreen*>(findModule(QStringLiteral("customers"))->screen(scope.get(), &host));
    auto* suppliers = qobject_cast<PartiesScreen*>(findModule(QStringLiteral("suppliers"))->screen(scope.get(), &host));
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(customers->titleLabel()->text(), "Customers");
    EXPECT_EQ(suppliers->titleLabel()->text(), "Suppliers");
    EXPECT_EQ(suppliers->addButton()->text(), "New supplier");
    EXPECT_TRUE(suppliers->showsEmptyState());
    EXPECT_EQ(suppliers->emptyState()->text(), "No suppliers yet.");

    open(db::partyKinds::customer);
    EXPECT_TRUE(screen->showsEmptyState());
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 0);
    EXPECT_EQ(shownNames(1), QStringList{"Ali"});
    EXPECT_FALSE(screen->showsEmptyState());
    // A payment recorded anywhere moves the badge.
    await(scope->shopService().recordPayment(ali.id, 5000, std::nullopt, QStringLiteral("cash"), std::nullopt,
                                             std::nullopt));
    // The opening balance is 0, so a payment of 5000 leaves -5000: the customer has paid ahead and
    // the shop owes him.
    ASSERT_TRUE(waitUntil([&] { return screen->model()->balanceAt(0) == -5000; }));
    EXPECT_EQ(screen->rowDelegate()->rowAt(0).badge.caption, "you owe");

    // Enter on the focused row opens its sheet, as a tap does.
    screen->view()->setFocus();
    screen->view()->setCurrentIndex(screen->model()->index(0));
    QTest::keyClick(screen->view(), Qt::Key_Return);
    auto* sheet = waitDialog(QStringLiteral("partySheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Ali");
    // Closed before the tap below, otherwise waitDialog would find this sheet again and the tap
    // would prove nothing.
    sheet->reject();
    QApplication::processEvents();
    // So does a tap on the row.
    QTest::mouseClick(screen->view()->viewport(), Qt::LeftButton, {},
                      screen->view()->visualRect(screen->model()->index(0)).center());
    sheet = waitDialog(QStringLiteral("partySheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    QApplication::processEvents();

    // The add button opens the form of the screen's kind, as a dialog in a wide window.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto* dialog = waitDialog(QStringLiteral("formDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* form = dialog->findChild<PartyForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isCustomer());
    // Null, not merely hidden, as there is no party to delete yet.
    EXPECT_EQ(form->deleteButton(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "New customer");
}

TEST_F(PartiesScreenTest, InitialsKeepWholeLettersAndTheListLooksRightInArabicAndFrench) {
    // The initial is the first whole letter in upper case. An e followed by the combining accent
    // U+0301 is two code units, and taking just the first would lose the accent.
    EXPECT_EQ(avatarInitial(QStringLiteral("élodie")), QStringLiteral("É"));
    EXPECT_EQ(avatarInitial(QStringLiteral("e\u0301lodie")), QStringLiteral("E\u0301"));
    EXPECT_EQ(avatarInitial(QStringLiteral("علي")), QStringLiteral("ع"));
    EXPECT_EQ(avatarInitial(QString()), QString());

    // The three rows give the screenshots one of each: a debt, a long name with a negative
    // balance, and a settled party without a phone.
    addParty(db::partyKinds::customer, QStringLiteral("علي حداد"), 150000, QStringLiteral("0550 12 34 56"));
    addParty(db::partyKinds::customer, QStringLiteral("Karim Benali, grossiste en produits laitiers et boissons de la wilaya"),
             -2000, QStringLiteral("0661 44 55 66"));
    addParty(db::partyKinds::customer, QStringLiteral("Sara"));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        open(db::partyKinds::customer);
        shownNames(3);
        EXPECT_EQ(screen->titleLabel()->text(), lang == Lang::Ar ? QStringLiteral("الزبائن") : QStringLiteral("Clients"));
        // The add button stands at the end side: left in Arabic, right in French.
        const int addX = screen->addButton()->geometry().center().x();
        EXPECT_EQ(addX < screen->width() / 2, lang == Lang::Ar);
        shoot(screen, QStringLiteral("parties_list_%1").arg(langCode(lang)));
        // Deletes the screen before the next language is set, so each look starts with a newly
        // built one.
        window.reset();
    }
}

}  // namespace
}  // namespace vantrel
