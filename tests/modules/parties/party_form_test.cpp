// The party form on a real store: what it stores (money as typed, cleared fields as NULL, a
// supplier's hidden values kept), its refusals under the fields, the dialog-or-page host, delete
// with undo, and the global search's party hits.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "app/widgets/money_field.h"
#include "app/widgets/page_host.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "modules/parties/parties_screen.h"
#include "modules/parties/party_form.h"
#include "parties_fixture.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

// Opens the form as the application does, through showPartyForm, and leaves the test to find it
// wherever it was placed. The future that call returns is how the tests learn that the form has
// closed, and with what outcome.
class PartyFormTest : public PartiesTest {
protected:
    PartyForm* openForm(const QString& kind, const std::optional<db::Party>& party = std::nullopt, int width = 1280) {
        // The window is kept while the width stays the same, so a second form can open over the
        // same one. Another width replaces the window and deletes whatever stood in it.
        if (!window || window->width() != width) openWindow(width, 720);
        result = showPartyForm(window.get(), scope.get(), kind, party);
        QApplication::processEvents();
        PartyForm* form = nullptr;
        // The form may be a page inside the window or the content of a dialog, so both places are
        // searched on each try. Only visible forms count in the window, since one that has just
        // closed can still be among its children. The caller gets null on a timeout and must
        // assert.
        waitUntil([&] {
            for (PartyForm* f : window->findChildren<PartyForm*>())
                if (f->isVisible()) form = f;
            if (auto* d = dialogNamed(QStringLiteral("formDialog"))) form = d->findChild<PartyForm*>();
            return form != nullptr;
        });
        return form;
    }

    // The form's window: its dialog, or the page over the main window.
    static bool inDialog(PartyForm* form) { return qobject_cast<QDialog*>(form->window()) != nullptr; }

    // Reads the row as stored, with the values the store filled in. The id must exist, as the
    // result is dereferenced unchecked.
    db::Party row(const QString& id) {
        return *await(db->run([id](db::Session& s) { return s.parties().byId(id); }));
    }

    // Unfinished while the form is open, then 1 after a save, 2 after a delete and 0 when it
    // closed without either. Each openForm overwrites it, so a test waits for one form to finish
    // before it opens the next.
    QFuture<int> result;
};

TEST_F(PartyFormTest, NewCustomerStoresMoneyAsTypedTrimmedTextsAndNoEmptyTexts) {
    PartyForm* form = openForm(db::partyKinds::customer);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->levelBox()->currentText(), "Retail");
    EXPECT_TRUE(form->limitField()->isVisible());
    QTest::keyClicks(form->nameField(), QStringLiteral("  Karim Benali  "));
    QTest::keyClicks(form->phoneField(), QStringLiteral("0550 11 22 33"));
    // Blank between thousands, comma before the cents: 1 500,50 DA is stored as 150050 hundredths.
    QTest::keyClicks(form->openingField()->edit(), QStringLiteral("1 500,50"));
    // A dot before three digits is read as a thousands separator, not as a decimal point: 20 000
    // DA, stored as 2000000. Read as a decimal it would be a limit of 20 DA.
    QTest::keyClicks(form->limitField()->edit(), QStringLiteral("20.000"));
    // The box counts from 0 and the stored levels from 1, so index 2 is saved as price level 3.
    form->levelBox()->setCurrentIndex(2);
    // Kept as text: as a number it would lose its leading zeros.
    QTest::keyClicks(form->nifField(), QStringLiteral("000016001234567"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 1);
    EXPECT_EQ(toastText(), "Saved");
    // IS NULL is asked in SQL because the tool's output would not tell a NULL from an empty text.
    // The fields left untouched (address, nis, rc) must be NULL, and the blanks around the name
    // are gone.
    EXPECT_EQ(sqlite("SELECT kind, name, phone, address IS NULL, opening_balance, credit_limit, price_level, nif, "
                     "nis IS NULL, rc IS NULL FROM parties"),
              "customer|Karim Benali|0550 11 22 33|1|150050|2000000|3|000016001234567|1|1");
    EXPECT_EQ(sqlite("SELECT entity, action FROM audit_log"), "party|create");
}

TEST_F(PartyFormTest, EditingShowsTheStoredValuesAndAClearedPhoneStoresNull) {
    db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Ali"));
    c.phone = std::optional<QString>(QStringLiteral("0550 12 34 56"));
    c.openingBalance = -2050;  // the shop owed Ali, from before
    c.creditLimit = 0;
    c.priceLevel = 2;
    // Read back after the save, so the form is opened with the row as the store holds it and not
    // with the values handed in.
    const db::Party ali = row(await(scope->shopService().saveParty(c)));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->window()->windowTitle(), "Ali");
    // The field shows dinars with a comma and no currency: -2050 hundredths is -20,50. Saving
    // reads that text back, so the unchanged -2050 at the end also proves that the way there and
    // back loses nothing.
    EXPECT_EQ(form->openingField()->text(), "-20,50");
    EXPECT_EQ(form->limitField()->text(), QString());  // 0 shows empty
    EXPECT_EQ(form->levelBox()->currentText(), "Semi-wholesale");
    form->phoneField()->clear();
    // Blanks alone are trimmed to nothing and stored as NULL, the same as the cleared phone.
    QTest::keyClicks(form->addressField(), QStringLiteral("  "));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(sqlite("SELECT phone IS NULL, address IS NULL, opening_balance, price_level FROM parties"), "1|1|-2050|2");
}

// Fault: a minus sign typed in the previous debt was dropped, so "-5" saved a debt of 5 DA owed to
// the shop. A previous debt may be below 0 (what the shop owed the party, as a stored one shows):
// it is typed with its sign and saved so.
TEST_F(PartyFormTest, APreviousDebtBelowZeroIsTypedWithItsSign) {
    PartyForm* form = openForm(db::partyKinds::customer);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField(), QStringLiteral("Ali"));
    QLineEdit* edit = form->openingField()->edit();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("-5"));
    // Checked before saving, so a sign lost while typing is told apart from one lost when the
    // amount is read.
    EXPECT_EQ(edit->text(), "-5");
    EXPECT_EQ(form->openingField()->errorText(), "");
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(sqlite("SELECT opening_balance FROM parties"), "-500");
}

TEST_F(PartyFormTest, RefusalsShowUnderTheFieldsAndStoreNothing) {
    PartyForm* form = openForm(db::partyKinds::customer);
    ASSERT_NE(form, nullptr);
    // An empty error means that the field must show none. The same form goes through all the
    // cases, so each one also checks that the message of the case before has gone: the third has a
    // good name and must no longer complain of its length.
    struct Case {
        QString name;
        QString opening;
        QString nameError;
        QString openingError;
    } cases[] = {
        {"   ", "", "This field is required", ""},
        {QString(121, QLatin1Char('x')), "", "The name is too long (120 characters at most)", ""},
        {"Ali", ",", "", "Enter a valid number"},
        // Past the bound it is no typing slip: said as too large, not as unreadable. A balance's
        // bound is a small business's dealings.
        {"Ali", "100000000000000", "",
         QStringLiteral("Value too large for “Previous debt”: at most\u00A0") + moneyInText(100'000'000'000) +
             QLatin1Char('.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(10).toStdString());
        form->nameField()->setText(c.name);
        form->openingField()->setText(c.opening);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QApplication::processEvents();
        // A hidden label counts as no error, whatever text it still holds.
        EXPECT_EQ(form->nameError()->isVisible() ? form->nameError()->text() : QString(), c.nameError);
        EXPECT_EQ(form->openingField()->errorText(), c.openingError);
        EXPECT_TRUE(form->isVisible());
    }
    drain(*db);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM parties"), "0");
    // 120 characters are fine.
    form->nameField()->setText(QString(120, QLatin1Char('x')));
    // The form that refused four times must still save once its fields are right. A blank debt is
    // stored as 0, and so is the limit, which was never filled in.
    form->openingField()->setText(QString());
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(sqlite("SELECT length(name), opening_balance, credit_limit FROM parties"), "120|0|0");
}

// The previous debt and the credit limit are read (PartyForm::companion) only once the form's
// validate passed: "1-2" (no number), a value past the bound and, in the credit limit, which takes
// no sign, "-5" are said under the field whichever way Save is asked (its button, Enter in the
// field or in the name), the form stays open and the stored customer keeps its values. A letter
// never enters; blank is 0, the stored meaning of no debt and no limit.
TEST_F(PartyFormTest, AnAmountThatCannotBeReadOrKeptIsSaidAndTheCustomerKept) {
    db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Ali"));
    c.openingBalance = 120000;
    c.creditLimit = 500000;
    const db::Party ali = row(await(scope->shopService().saveParty(c)));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    // One text of the three values, so that each check below compares the whole customer at once.
    const QString stored = QStringLiteral("SELECT name || '|' || opening_balance || '|' || credit_limit FROM parties");
    ASSERT_EQ(sqlite(stored), "Ali|120000|500000");
    // %1 is left open here and filled with each field's label below, as the message names the
    // field it is about.
    const QString bound = QStringLiteral("Value too large for “%1”: at most\u00A0") + moneyInText(100'000'000'000) +
                          QLatin1Char('.');
    const struct Field {
        MoneyField* field;
        const char* label;
        bool takesSign;
    } fields[] = {{form->openingField(), "Previous debt", true}, {form->limitField(), "Credit limit (0 = no limit)", false}};
    for (const Field& f : fields) {
        SCOPED_TRACE(f.label);
        // Put back at the end of the loop. Without that, the previous debt would still be
        // unreadable when the credit limit's turn comes, and its Saves would be refused for the
        // wrong field.
        const QString shown = f.field->text();
        f.field->edit()->clear();
        QTest::keyClicks(f.field->edit(), QStringLiteral("12a4"));
        EXPECT_EQ(f.field->text(), "124");
        // In "1-2" each key is accepted and only the whole is no number. The twenty nines do not
        // even fit a 64-bit integer, whose largest value has 19 digits, and must still be called
        // too large, not unreadable. A lone minus sign is a fault only where the field takes none.
        const std::pair<const char*, QString> texts[] = {
            {"1-2", QStringLiteral("Enter a valid number")},
            {"99999999999999999999", bound.arg(QString::fromLatin1(f.label))},
            {"-5", f.takesSign ? QString() : QStringLiteral("The amount cannot be negative.")},
        };
        for (const auto& [typed, said] : texts) {
            // Nothing is refused here, so Save would close the form and end the test. That a
            // negative debt is stored is checked in the test above.
            if (said.isEmpty()) continue;  // a debt below 0 is one the shop owes
            SCOPED_TRACE(typed);
            f.field->edit()->clear();
            QTest::keyClicks(f.field->edit(), QString::fromLatin1(typed));
            const std::pair<const char*, std::function<void()>> doors[] = {
                {"Save", [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }},
                // A person's Enter, after a pause: at once, it would end a scanner's burst.
                {"Enter in the field",
                 [&] {
                     QTest::qWait(kPersonsPauseMs);
                     QTest::keyClick(f.field->edit(), Qt::Key_Return);
                 }},
                {"Enter in the name", [&] { QTest::keyClick(form->nameField(), Qt::Key_Return); }},
            };
            // All three ways must go through the same validation; one that skipped it would store
            // the customer or close the form.
            for (const auto& [door, use] : doors) {
                SCOPED_TRACE(door);
                use();
                // A Save let through by mistake needs a moment to reach the store, and checking at
                // once could miss it. The assertion after it is fatal because a finished form may
                // be deleted, and the field pointers with it.
                QTest::qWait(50);
                ASSERT_FALSE(result.isFinished());
                EXPECT_EQ(f.field->errorText(), said);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(sqlite(stored), "Ali|120000|500000");
            }
        }
        f.field->setText(shown);
    }
}

TEST_F(PartyFormTest, ASupplierFormHidesLimitAndPricesAndKeepsTheirStoredValues) {
    db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    // Put in through the service, since the supplier's form offers no way to enter a limit.
    c.creditLimit = 500000;  // left from a time it was a customer
    c.priceLevel = 3;
    const db::Party atlas = row(await(scope->shopService().saveParty(c)));
    PartyForm* form = openForm(db::partyKinds::supplier, atlas);
    ASSERT_NE(form, nullptr);
    // The fields exist and are only hidden, so the tests can still ask for them.
    EXPECT_FALSE(form->limitField()->isVisible());
    EXPECT_FALSE(form->levelBox()->isVisible());
    // Typed at the end of the name already there. The leading blank ends up inside the text, so
    // trimming leaves it: "Sarl Atlas SPA".
    QTest::keyClicks(form->nameField(), QStringLiteral(" SPA"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    // Saving a supplier must not write the hidden fields' defaults, 0 and 1, over the stored
    // 500000 and 3.
    EXPECT_EQ(sqlite("SELECT name, credit_limit, price_level FROM parties"), "Sarl Atlas SPA|500000|3");

    // A new supplier starts with no limit, retail.
    form = openForm(db::partyKinds::supplier);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->window()->windowTitle(), "New supplier");
    QTest::keyClicks(form->nameField(), QStringLiteral("Sonelgaz"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    // Picked by name, as the first supplier is still in the table.
    EXPECT_EQ(sqlite("SELECT credit_limit, price_level FROM parties WHERE name = 'Sonelgaz'"), "0|1");
}

TEST_F(PartyFormTest, ASaveTheStoreRefusesKeepsTheFormOpenAndSaysSo) {
    // A party that was never stored, yet has an id, so the form opens to edit it and the store has
    // no row to save to. This is a plain failure, unlike a row deleted meanwhile, for which the
    // form closes.
    db::Party ghost;
    ghost.id = QStringLiteral("no-such-party");
    ghost.kind = db::partyKinds::customer;
    ghost.name = QStringLiteral("Ghost");
    ghost.priceLevel = 1;
    PartyForm* form = openForm(db::partyKinds::customer, ghost);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->phoneField(), QStringLiteral("0550"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    // The form must be left ready for another try: still open, the typed phone in place and the
    // button enabled again.
    EXPECT_FALSE(result.isFinished());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->phoneField()->text(), "0550");
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(PartyFormTest, TheNewItemKeyOpensTheFormOfTheScreensKind) {
    openWindow();
    auto* screen = new PartiesScreen(scope.get(), db::partyKinds::supplier, window.get());
    screen->resize(window->size());
    screen->show();
    // Qt matches a window's shortcuts only while that window is active, so it is activated before
    // the key is sent.
    window->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(screen->searchField(), Qt::Key_N, Qt::ControlModifier);
    QDialog* host = waitDialog(QStringLiteral("formDialog"));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->windowTitle(), "New supplier");
    // The kind comes from the screen the key was pressed in; the same key on the customers screen
    // has to open a customer.
    EXPECT_FALSE(host->findChild<PartyForm*>()->isCustomer());
}

TEST_F(PartyFormTest, OpensAsAPageBelow700PixelsAndAsADialogFrom700) {
    // 699 and 700 are the two sides of the limit. The form looks at the window's width when it
    // opens, and since the widths differ openForm makes a new window for each.
    PartyForm* narrow = openForm(db::partyKinds::customer, std::nullopt, 699);
    ASSERT_NE(narrow, nullptr);
    EXPECT_FALSE(inDialog(narrow));
    EXPECT_TRUE(pageOpenOver(window.get()));
    // Closes the page with the outcome 0, which must reach the future unchanged. It is awaited
    // because the next openForm overwrites result.
    closeHost(narrow, 0);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 0);
    PartyForm* wide = openForm(db::partyKinds::customer, std::nullopt, 700);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(inDialog(wide));
    EXPECT_LE(wide->window()->width(), kFormDialogMaxWidth);
    EXPECT_LE(wide->window()->height(), kFormDialogMaxHeight);
}

TEST_F(PartyFormTest, DeleteAsksThenUndoBringsThePartyBackWithItsBalance) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->deleteButton(), nullptr);
    EXPECT_EQ(form->deleteButton()->toolTip(), "Delete");

    // Cancelling the question deletes nothing.
    QTest::mouseClick(form->deleteButton(), Qt::LeftButton);
    QDialog* ask = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text(), "Delete this item?");
    // Rejecting the question must leave both the row and the form alone, and the same form is then
    // used to ask again.
    ask->reject();
    drain(*db);
    EXPECT_EQ(sqlite("SELECT deleted_at IS NULL FROM parties"), "1");
    EXPECT_TRUE(form->isVisible());

    QTest::mouseClick(form->deleteButton(), Qt::LeftButton);
    ask = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 2);
    // A delete only marks the row with deleted_at, and the lists and the balances drop it each in
    // their own time, so each is awaited.
    ASSERT_TRUE(waitUntil([&] { return scope->parties(db::partyKinds::customer).value().empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !scope->balances().value().contains(ali.id); }));
    ASSERT_EQ(toastText(), "Deleted");
    // The form has closed by now, so the toast alone carries the way back.
    ASSERT_NE(Toast::current()->actionButton(), nullptr);
    EXPECT_EQ(Toast::current()->actionButton()->text(), "Undo");
    Toast::current()->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return scope->parties(db::partyKinds::customer).value().size() == 1; }));
    // value() gives 0 for a party that is missing, so 150000 shows both that the balance is back
    // and that it is the old one.
    ASSERT_TRUE(waitUntil([&] { return scope->balances().value().value(ali.id) == 150000; }));
}

// Fault: "Delete this item?" asked from the form took Enter as Confirm: a scan's Enter (or a
// person's) deleted the party and dropped what was typed in its form. Enter now keeps both; only a
// click on Confirm deletes. Typed key by key and as a scanner does (all keys at once).
TEST_F(PartyFormTest, EnterInTheDeleteQuestionKeepsThePartyAndWhatWasTyped) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    // Both rounds use the same form, which is possible only because the first round closed nothing
    // but the question.
    for (const bool scanner : {false, true}) {
        SCOPED_TRACE(scanner ? "scanned" : "key by key");
        form->phoneField()->clear();
        QTest::keyClicks(form->phoneField(), QStringLiteral("0550 11 22 33"));
        QTest::mouseClick(form->deleteButton(), Qt::LeftButton);
        QDialog* ask = waitDialog(QStringLiteral("confirmDialog"));
        ASSERT_NE(ask, nullptr);
        // The keys must reach the question. Sent before it is the active modal window, they could
        // go elsewhere and the test would pass without testing anything.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == ask; }));
        ASSERT_TRUE(scanInto(ask, QStringLiteral("6130000000024"), scanner));
        // The question has to close as if cancelled: staying open would be wrong too, and so would
        // deleting.
        ASSERT_TRUE(waitUntil([&] { return dialogNamed(QStringLiteral("confirmDialog")) == nullptr; }));
        drain(*db);
        // Time for a delete started by mistake to be carried out, before the checks that nothing
        // happened.
        QTest::qWait(100);
        EXPECT_FALSE(result.isFinished());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->phoneField()->text(), "0550 11 22 33");
        EXPECT_EQ(sqlite("SELECT deleted_at IS NULL FROM parties"), "1");
    }
}

TEST_F(PartyFormTest, AClerkWithoutTheRightSeesThePartyButCannotSaveOrDeleteIt) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"));
    // The owner stores the party first, then the clerk signs in on the same scope, so the form is
    // built with the clerk's rights.
    signInAs(QStringLiteral("clerk"));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), "Ali");
    auto* viewOnly = form->findChild<QLabel*>(QStringLiteral("partyViewOnly"));
    ASSERT_NE(viewOnly, nullptr);
    EXPECT_TRUE(viewOnly->isVisible());
    EXPECT_FALSE(form->saveButton()->isVisible());
    // The button exists, as the form has a party, but stays hidden; on a form for a new party it
    // is null. It is clicked all the same: neither the delete question nor a request for approval
    // may come of it.
    ASSERT_NE(form->deleteButton(), nullptr);
    EXPECT_FALSE(form->deleteButton()->isVisible());
    QTest::mouseClick(form->deleteButton(), Qt::LeftButton);
    drain(*db);
    EXPECT_EQ(dialogNamed(QStringLiteral("approvalDialog")), nullptr);
    EXPECT_EQ(dialogNamed(QStringLiteral("confirmDialog")), nullptr);
    EXPECT_EQ(sqlite("SELECT deleted_at IS NULL FROM parties"), "1");
}

TEST_F(PartyFormTest, TheGlobalSearchsPartyHitOpensItsForm) {
    const db::Party atlas = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    openWindow();
    auto* screen = new PartiesScreen(scope.get(), db::partyKinds::supplier, window.get());
    screen->show();
    // Checked first, since calling an empty std::function throws.
    ASSERT_TRUE(static_cast<bool>(scope->partyFormOpener));
    // The search hands over only an id, so the name in the form shows that the party was looked up
    // and not passed along.
    scope->partyFormOpener(window.get(), db::partyKinds::supplier, atlas.id);
    QDialog* host = waitDialog(QStringLiteral("formDialog"));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->findChild<PartyForm*>()->nameField()->text(), "Sarl Atlas");
}

TEST_F(PartyFormTest, IdentifierLabelsCarryTheirArabicNamesAndTheFormLooksRight) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000, QStringLiteral("0550 12 34 56"));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        // At the default width of 1280 the first form is a dialog, and openForm keeps this window.
        // The second asks for 600, which replaces the window and gives a page.
        openWindow();
        PartyForm* form = openForm(db::partyKinds::customer, ali);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->nifLabel()->text(),
                  lang == Lang::Ar ? QStringLiteral("رقم التعريف الجبائي (NIF)") : QStringLiteral("NIF"));
        shoot(form->window(), QStringLiteral("parties_form_%1").arg(langCode(lang)));
        // The dialog is closed while its window still exists, as openForm is about to replace that
        // window.
        closeDialogs();
        PartyForm* page = openForm(db::partyKinds::customer, std::nullopt, 600);
        ASSERT_NE(page, nullptr);
        // A page is part of the main window, so that is what is pictured, where the dialog above
        // is pictured by itself.
        shoot(window.get(), QStringLiteral("parties_form_page_%1").arg(langCode(lang)));
        closeHost(page, 0);
        QApplication::processEvents();
        window.reset();
    }
}

// Fault: a form open while its row was replaced underneath (a restore, another PC's change applied
// by replication) wrote the values it had read over the new row. Save now writes nothing, the form
// shows the stored row and says so; the next Save writes over what it shows.
TEST_F(PartyFormTest, ASaveOverARowReplacedMeanwhileWritesNothingAndShowsTheStoredRow) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 0, QStringLiteral("0550 11 22 33"));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    // Typed but not saved: the Save below is refused and this text is dropped with it.
    QTest::keyClicks(form->addressField(), QStringLiteral("Oran"));
    // As replication applies another PC's row: written whole, with its later updated_at.
    await(db->transaction([id = ali.id, later = ali.updatedAt.addSecs(600)](db::Session& s) {
        // Written straight to the table, past the shop service, so the stored row now has another
        // updated_at than the one the form was opened with. Address is not set here and stays
        // NULL, which later shows whether the form's text slipped in.
        db::PartiesCompanion other;
        other.name = QStringLiteral("Ali Benali");
        other.phone = std::optional<QString>(QStringLiteral("0661 00 00 00"));
        other.creditLimit = 500000;
        other.updatedAt = later;
        s.parties().update(other, QStringLiteral("\"id\" = ?"), {id});
    }));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
    // Not one value of the form may have been stored: the name, phone and limit are the other
    // PC's, and the address is still NULL, spelled out by ifnull so that it shows in the output.
    EXPECT_EQ(sqlite(QStringLiteral(
                         "SELECT name, phone, ifnull(address, 'NULL'), credit_limit FROM parties WHERE id = '%1'")
                         .arg(ali.id)),
              "Ali Benali|0661 00 00 00|NULL|500000");
    EXPECT_FALSE(result.isFinished());
    // The fields are read only once the button can be used again, when the stored row is in the
    // form.
    ASSERT_TRUE(waitUntil([&] { return form->saveButton()->isEnabled(); }));
    EXPECT_EQ(form->nameField()->text(), "Ali Benali");
    EXPECT_EQ(form->phoneField()->text(), "0661 00 00 00");
    // The typed address is gone as well: the form shows the stored row alone, not a mixture of
    // both.
    EXPECT_EQ(form->addressField()->text(), "");
    EXPECT_EQ(form->limitField()->amount(), std::optional<int64_t>(500000));

    // This Save starts from the row just shown, so it is accepted. It changes the address and
    // keeps the other PC's name and its limit of 500000.
    QTest::keyClicks(form->addressField(), QStringLiteral("Oran"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 1);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT name, address, credit_limit FROM parties WHERE id = '%1'").arg(ali.id)),
              "Ali Benali|Oran|500000");
}

// A row deleted meanwhile (by another PC) is not brought back by a Save: the form closes and says so.
TEST_F(PartyFormTest, ASaveOverARowDeletedMeanwhileWritesNothingAndClosesTheForm) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"));
    PartyForm* form = openForm(db::partyKinds::customer, ali);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->phoneField(), QStringLiteral("0550"));
    // Deleted behind the open form's back. The row stays in the table with deleted_at set, so an
    // update by id would still find it.
    await(scope->shopService().deleteParty(ali.id));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    // The form closes, as there is nothing left to edit, but with 0, so that whoever opened it
    // does not take it for a save.
    EXPECT_EQ(result.result(), 0);
    EXPECT_TRUE(toastText().startsWith("These details changed meanwhile")) << toastText().toStdString();
    // The phone typed in the form was not written and the deletion mark is still there, so the
    // Save neither changed the row nor revived it.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT ifnull(phone, 'NULL'), deleted_at IS NOT NULL FROM parties WHERE id = '%1'")
                         .arg(ali.id)),
              "NULL|1");
}

}  // namespace
}  // namespace vantrel
