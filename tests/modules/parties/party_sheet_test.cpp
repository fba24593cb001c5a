// The details sheet on a real store: the live balance, a customer's history, the WhatsApp
// reminder's link, recording payments (cheques included) and the printed statement of account,
// read back with poppler's tools.
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QUrlQuery>

#include "app/widgets/elided_text.h"
#include "app/widgets/money_field.h"
#include "core/money/money_text.h"
#include "modules/parties/balance_badge.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_history.h"
#include "modules/parties/party_sheet.h"
#include "modules/parties/party_statement.h"
#include "modules/parties/payment_reminder.h"
#include "modules/parties/record_payment_dialog.h"
#include "parties_fixture.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

// Fixture for the details sheet on top of the store, scope and window that PartiesTest supplies. A
// test adds its party first, calls openSheet, and then openPayment if it needs the payment dialog,
// because openPayment clicks a button of the sheet held in the field below. Amounts passed to
// these tests are in hundredths of a dinar: 150000 is shown as 1 500 DA.
class PartySheetTest : public PartiesTest {
protected:
    // Opens a window only when the test has not made one, so a test that needs a given size calls
    // openWindow first. The events are processed before returning so that visibility can be
    // checked straight away; the customer's history arrives later and has to be waited for through
    // isLoaded.
    PartySheet* openSheet(const db::Party& party) {
        if (!window) openWindow();
        sheet = showPartySheet(window.get(), scope.get(), party);
        QApplication::processEvents();
        return sheet;
    }

    // Needs an open sheet and a signed-in user who may record payments; for others the same click
    // brings up the approval dialog instead. Callers check the result against null before using
    // it.
    RecordPaymentDialog* openPayment() {
        QTest::mouseClick(sheet->paymentButton(), Qt::LeftButton);
        return waitDialog<RecordPaymentDialog>(QStringLiteral("recordPaymentDialog"));
    }

    // Picks by the stored key and not by the shown text, so it works in every language. An unknown
    // key makes findData return -1, which leaves the box with no method selected.
    void chooseMethod(RecordPaymentDialog* d, const QString& key) {
        d->methodBox()->setCurrentIndex(d->methodBox()->findData(key));
    }

    // What a run of a tool prints, or fails the test.
    static QString tool(const QString& program, const QStringList& args) {
        // The checks here are EXPECT and not ASSERT because a fatal gtest assertion can only be
        // used in a function returning void. After a failure the caller therefore still gets a
        // string, possibly empty, and its own checks fail too.
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Turns null by itself when the sheet is destroyed. Tests rely on this to see that a sheet is
    // really gone, and to avoid closing one that no longer exists.
    QPointer<PartySheet> sheet;
};

// Follows one reminder from the button to the link handed to the platform, then calls the two
// functions behind it directly for other spellings, languages and hostile text. The local number
// 0550 12 34 56 loses its spaces and its leading 0 becomes 213, giving 213550123456.
TEST_F(PartySheetTest, ReminderLinkCarriesTheNumbersDigitsAndTheEncodedMessage) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Test Shop"));
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000, QStringLiteral("0550 12 34 56"));
    openSheet(ali);
    ASSERT_TRUE(sheet->remindButton()->isVisible());
    QTest::mouseClick(sheet->remindButton(), Qt::LeftButton);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    const QUrl url = platform.openedUrls[0];
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "wa.me");
    EXPECT_EQ(url.path(), "/213550123456");
    // Compared in encoded form so that the escapes themselves are checked. The %C2%A0 pairs are
    // the no-break spaces of the amount 1 500 DA, which keep the figure and its currency on one
    // line.
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              "text=Hello%20Ali%2C%20a%20friendly%20reminder%20from%20Test%20Shop%3A%20your%20balance%20is%201%C2%A0500%C2%A0DA."
              "%20Thank%20you!");

    // The same number written internationally; French and Arabic wordings.
    EXPECT_EQ(reminderUrl(QStringLiteral("https://wa.me"), QStringLiteral("+213 550 12 34 56"), QStringLiteral("x"))->path(),
              "/213550123456");
    // The message builder takes the balance in hundredths, as the store does: 150000 must read 1
    // 500 DA.
    EXPECT_EQ(reminderMessage(L(Lang::Fr), QStringLiteral("Ali"), QStringLiteral("Test Shop"), 150000),
              QStringLiteral("Bonjour Ali, petit rappel de Test Shop : votre solde est de 1\u00a0500\u00a0DA. Merci !"));
    // Only the opening is compared, which is enough to show that the Arabic wording is used with
    // the customer's and the shop's names in place.
    EXPECT_TRUE(reminderMessage(L(Lang::Ar), QStringLiteral("علي"), QStringLiteral("Test Shop"), 150000)
                    .startsWith(QStringLiteral("السلام عليكم علي، تذكير من Test Shop")));

    // Typed text never reaches the host or the path: a name full of URL syntax stays in the text.
    const auto tricky = reminderUrl(QStringLiteral("https://wa.me"), QStringLiteral("0550 12 34 56"),
                                    QStringLiteral("a/../@evil.example?x=1#y & z"));
    // Fatal, because the result is dereferenced below and may be empty.
    ASSERT_TRUE(tricky);
    EXPECT_EQ(tricky->host(), "wa.me");
    EXPECT_EQ(tricky->path(), "/213550123456");
    // Left raw, the & would end the text parameter at "y " and the # would cut the query short.
    // Getting the whole string back after decoding shows that both were escaped.
    EXPECT_EQ(QUrlQuery(*tricky).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
              QStringLiteral("a/../@evil.example?x=1#y & z"));
    // A raw # would have started a fragment, so this catches the one character the host and path
    // checks would miss.
    EXPECT_FALSE(tricky->hasFragment());
}

// One row that shows the button, then rows that each break a single condition: the kind of party,
// the sign of the balance, the phone number or the base address. A new condition on the button
// needs its own row here.
TEST_F(PartySheetTest, ReminderOnlyForACustomerWhoOwesWithANumberUnderAConfiguredBase) {
    struct Case {
        QString what;
        QString kind;
        // In hundredths. For a customer a positive figure is owed to the shop and a negative one
        // is credit, so 100, a single dinar, is already enough to offer the reminder.
        int64_t balance;
        // Empty means no phone is stored, which is a different case from a number too short to
        // use.
        std::optional<QString> phone;
        QString base;
        bool shown;
    } cases[] = {
        {"owing customer", db::partyKinds::customer, 100, QStringLiteral("0550123456"), "https://wa.me", true},
        {"supplier", db::partyKinds::supplier, 150000, QStringLiteral("0550123456"), "https://wa.me", false},
        {"settled", db::partyKinds::customer, 0, QStringLiteral("0550123456"), "https://wa.me", false},
        {"in credit", db::partyKinds::customer, -500, QStringLiteral("0550123456"), "https://wa.me", false},
        {"no phone", db::partyKinds::customer, 150000, std::nullopt, "https://wa.me", false},
        {"8 digits", db::partyKinds::customer, 150000, QStringLiteral("0550 1234"), "https://wa.me", false},
        {"no base", db::partyKinds::customer, 150000, QStringLiteral("0550123456"), "", false},
        {"not a web base", db::partyKinds::customer, 150000, QStringLiteral("0550123456"), "file:///etc", false},
    };
    // The description doubles as the party's name and as the trace, so a failing row names itself
    // in the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const db::Party p = addParty(c.kind, c.what, c.balance, c.phone);
        openSheet(p);
        // The base is replaced on a sheet that is already open, so the button has to follow the
        // change at once and not only when the sheet is built.
        sheet->setWhatsappBase(c.base);
        EXPECT_EQ(sheet->remindButton()->isVisible(), c.shown);
        sheet->close();
    }
}

// Covers the four states of the history: filled and cut to five, kept from an earlier reading,
// loaded but empty, and absent for a supplier.
TEST_F(PartySheetTest, HistoryShowsFiveOfTheLatestSalesAndTheFavouritesReadOnce) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"));
    // One sale a day from 1 to 20 February, with the number padded to four digits: i = 7 gives
    // TK-2025-0007 dated 07/02/2025. Distinct days make the expected order unambiguous.
    for (int i = 1; i <= 20; ++i)
        addSale(ali, QStringLiteral("TK-2025-%1").arg(i, 4, 10, QLatin1Char('0')), 1000 * i,
                QDateTime(QDate(2025, 2, i), QTime(10, 0), Qt::UTC));
    openSheet(ali);
    // The history is read after the sheet is shown, so nothing in it can be checked before this.
    ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded(); }));
    EXPECT_TRUE(sheet->history()->isVisible());
    // The name isolated from the count, which then reads after it in Arabic too.
    EXPECT_EQ(sheet->history()->chipTexts(), QStringList{isolateName(QStringLiteral("Milk")) + QStringLiteral(" × 40")});
    // Newest first, and only five of the twenty: 20 February down to 16 February.
    EXPECT_EQ(sheet->history()->documentTexts(),
              (QStringList{"20/02/2025 · TK-2025-0020", "19/02/2025 · TK-2025-0019", "18/02/2025 · TK-2025-0018",
                           "17/02/2025 · TK-2025-0017", "16/02/2025 · TK-2025-0016"}));
    sheet->close();
    // A later sale does not show: the history is read once per customer while the store is open.
    addSale(ali, QStringLiteral("TK-2025-0021"), 500, QDateTime(QDate(2025, 2, 21), QTime(10, 0), Qt::UTC));
    // The sheet is a new one, but the sale of 21 February added just above must be missing from
    // it, so the first row is still number 0020.
    openSheet(ali);
    ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded(); }));
    EXPECT_EQ(sheet->history()->documentTexts().first(), "20/02/2025 · TK-2025-0020");
    sheet->close();

    // A customer without sales has a history that loads and then stays hidden, so the wait is on
    // isLoaded and not on visibility.
    const db::Party sara = addParty(db::partyKinds::customer, QStringLiteral("Sara"));
    openSheet(sara);
    ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded(); }));
    EXPECT_FALSE(sheet->history()->isVisible());
    sheet->close();
    // A supplier's sheet has no history widget at all. Code that uses history() must therefore
    // expect null, and there is no loading to wait for here.
    const db::Party atlas = addParty(db::partyKinds::supplier, QStringLiteral("Atlas"));
    openSheet(atlas);
    EXPECT_EQ(sheet->history(), nullptr);
}

// A sale under "Last purchases" opens the document's view over the sheet, as a card of the
// document lists does: by a click, and by Enter on the focused row.
TEST_F(PartySheetTest, ALastPurchaseOpensItsDocumentView) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"));
    addSale(ali, QStringLiteral("TK-2025-0001"), 3000, QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC));
    addSale(ali, QStringLiteral("TK-2025-0002"), 5000, QDateTime(QDate(2025, 2, 2), QTime(10, 0), Qt::UTC));
    openSheet(ali);
    ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded(); }));
    // Rows count from 0 with the newest first. With two sales, rows 0 and 1 exist and row 2 gives
    // null instead of failing.
    EXPECT_EQ(sheet->history()->documentRow(2), nullptr);

    // Row 1 is the older sale and is clicked; row 0 is the newer one and is opened by key. Using
    // different rows also proves that each opens its own document and not always the first.
    struct Case {
        int row;
        bool byKey;
        QString number;
    } cases[] = {{1, false, QStringLiteral("TK-2025-0001")}, {0, true, QStringLiteral("TK-2025-0002")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        QWidget* row = sheet->history()->documentRow(c.row);
        ASSERT_NE(row, nullptr);
        // Clicked where the user sees it: the sheet makes room for its history a turn after it
        // arrives, and on a busy PC that turn may come after the test's next step.
        ASSERT_TRUE(waitUntil([&] { return row->visibleRegion().contains(row->rect().center()); }));
        if (c.byKey) {
            row->setFocus();
            QTest::keyClick(row, Qt::Key_Return);
        } else {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        }
        QDialog* view = waitDialog(QStringLiteral("documentView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->windowTitle().endsWith(c.number)) << view->windowTitle().toStdString();
        EXPECT_EQ(view->parentWidget(), sheet.data());  // over the sheet, which stays open beneath
        EXPECT_TRUE(sheet->isVisible());
        view->reject();
        // The view is looked up by name, so the first one has to be gone before the next pass.
        // Otherwise waitDialog could return it again and the title would be compared with the
        // wrong number.
        ASSERT_TRUE(waitUntil([&] { return dialogNamed(QStringLiteral("documentView")) == nullptr; }));
    }
    sheet->close();
}

// Long favourite names arrive after the sheet is shown: the chips wrap and shorten, the sheet is
// measured and placed again inside its window, and its actions stay in view (Arabic and French).
TEST_F(PartySheetTest, AfterItsHistoryArrivesTheSheetStaysInsideTheWindowWithItsActionsInView) {
    const QStringList names{
        QStringLiteral("Huile d'olive extra vierge première pression à froid bouteille 1 litre"),
        QStringLiteral("حليب كامل الدسم معقم بالحرارة العالية علبة كرتونية لتر واحد"),
        QStringLiteral("Couscous moyen de blé dur sélectionné sachet familial 5 kg"),
        QStringLiteral("Café moulu torréfaction italienne intense paquet 250 g"),
        QStringLiteral("Eau minérale naturelle pack de six bouteilles 1,5 litre")};
    openWindow(1280, 720);
    // Screen coordinates, because the sheet, its buttons and its chips have different parents and
    // their own positions cannot be compared directly. Taken once, so the window must not be moved
    // or resized afterwards.
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        const db::Party party = addParty(db::partyKinds::customer, QStringLiteral("Client %1").arg(int(lang)), 150000,
                                         QStringLiteral("0550 12 34 56"));
        // Written straight to the tables because the lines need these particular names. Ten
        // receipts run through five names by i % 5, so each name is bought twice and all five
        // become favourites. The language is part of the receipt number, which keeps the two
        // passes from using the same numbers.
        await(db->transaction([&](db::Session& s) {
            for (int i = 0; i < 10; ++i) {
                db::DocumentsCompanion d =
                    db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-%1-%2").arg(int(lang)).arg(i));
                d.partyId = party.id;
                d.date = QDateTime(QDate(2025, 2, i + 1), QTime(10, 0), Qt::UTC);
                d.total = 450000;
                d.subtotal = 450000;
                const db::Document doc = s.documents().insertReturning(d);
                s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, names[i % 5], 1000, 450000, 450000));
            }
        }));
        openSheet(party);
        // Both conditions matter: loaded alone is also true for an empty hidden history, which
        // would leave nothing to push the sheet out of place.
        ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded() && sheet->history()->isVisible(); }));
        EXPECT_EQ(sheet->history()->chipTexts().size(), 5);
        // Waited for, since the sheet is placed again only some time after the history arrives.
        // The position and size are printed on failure because the limits depend on the window.
        EXPECT_TRUE(waitUntil([&] { return inside.contains(globalRect(sheet)); }))
            << globalRect(sheet).x() << "," << globalRect(sheet).y() << " " << sheet->width() << "x" << sheet->height();
        // The casts give the list a single element type, which the range loop over a braced list
        // needs.
        for (const QWidget* b : {static_cast<QWidget*>(sheet->statementButton()), static_cast<QWidget*>(sheet->paymentButton()),
                                 static_cast<QWidget*>(sheet->editButton())}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(inside.contains(globalRect(b))) << b->objectName().toStdString();
        }
        // Read after the wait above, once the sheet has its final place; an earlier rectangle
        // could be compared with chips that have since moved.
        const QRect sheetRect = globalRect(sheet);
        for (const QWidget* chip : sheet->findChildren<QWidget*>(QStringLiteral("favouriteChip")))
            EXPECT_TRUE(sheetRect.contains(globalRect(chip))) << "a chip wider than the sheet";
        sheet->close();
    }
}

// Fault: a code scanned into a party's payment was recorded as a payment of 6 130 000 000 024 DA.
// The scan now says it looks like a barcode and the dialog stays open; an amount beyond a small
// business's dealings is refused too; the amount typed by hand is recorded.
TEST_F(PartySheetTest, AScannedOrImplausiblePaymentIsNeverRecorded) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    openSheet(ali);
    RecordPaymentDialog* d = openPayment();
    ASSERT_NE(d, nullptr);
    QLineEdit* edit = d->amountField()->edit();
    edit->setFocus();
    // The field opens with the balance, 1 500, already in it. Without selecting it the new digits
    // would be added to that figure instead of replacing it.
    edit->selectAll();
    typeAsScanner(edit, QStringLiteral("6130000000024"));
    // The thing to prove is that the dialog does not close, and there is no event to wait for, so
    // the test leaves a short time in which a wrong save could show itself.
    QTest::qWait(50);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->amountField()->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
    // Pressing save by hand must be refused as well, not only the submission that came with the
    // scan.
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // Lets work already queued on the store finish, so that a count of 0 means nothing was written
    // and not that the write was still on its way.
    drain(*db);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments")), "0");
    edit->selectAll();
    // Two thousand million dinars, twice the limit named in the message. It is typed at a person's
    // pace, so it is the size that is refused and not the way it was entered.
    typeAsPerson(edit, QStringLiteral("2000000000"));
    drain(*db);
    EXPECT_TRUE(d->isVisible());
    // The field's name is wrapped in invisible direction marks, which are taken out before
    // comparing with plain text.
    EXPECT_EQ(withoutBidiMarks(d->amountField()->errorText()), "Value too large for “Amount”: at most 1 000 000 000 DA.");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments")), "0");
    // The dialog may be deleted once it closes, after which d would dangle. The guarded pointer
    // lets the last wait accept either a hidden dialog or a destroyed one.
    QPointer<RecordPaymentDialog> open(d);
    edit->selectAll();
    typeAsPerson(edit, QStringLiteral("500"));
    // Nothing clicks save here: the typing helper itself submits the dialog. 500 DA is stored as
    // 50000.
    ASSERT_TRUE(waitUntil([&] { return sqlite(QStringLiteral("SELECT amount FROM payments")) == "50000"; }));
    EXPECT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
}

// Fault: a customer owing 2 999 999 999 DA (sales of an older PC) opened Record a payment with
// 2 999 999 999 pre-filled, which the field itself refused under it: the pre-filled figure could
// only be typed over. It now offers what one payment settles, says the rest stays owed, and is saved
// as offered.
TEST_F(PartySheetTest, ABalancePastWhatOnePaymentSettlesOffersThatMostAndSaysTheRestStaysOwed) {
    const db::Party tom = addParty(db::partyKinds::customer, QStringLiteral("Tom Reed"));
    // The balance is set by a direct statement and the changed table is then announced. The wait
    // that follows is for the scope's own balances, because the dialog must not be opened on the
    // old figure.
    await(db->run([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE parties SET opening_balance = ? WHERE id = ?"), {int64_t{2'999'999'999'00}, tom.id});
        s.announce({QStringLiteral("parties")});
    }));
    ASSERT_TRUE(waitUntil([&] { return scope->balances().value().value(tom.id) == 2'999'999'999'00; }));
    for (Lang lang : {Lang::En, Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        openSheet(tom);
        RecordPaymentDialog* d = openPayment();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->amountField()->text(), QStringLiteral("1 000 000 000"));
        EXPECT_TRUE(d->amountField()->validate());
        EXPECT_EQ(d->amountField()->errorText(), "");
        auto* rest = d->findChild<QLabel*>(QStringLiteral("paymentRestOwed"));
        ASSERT_NE(rest, nullptr);
        EXPECT_TRUE(rest->isVisible());
        // The three figures of the sentence: a balance of 2 999 999 999, less the 1 000 000 000
        // one payment settles, leaves 1 999 999 999 owed. The last two digits of each literal are
        // the hundredths.
        const QString balance = moneyInText(2'999'999'999'00), most = moneyInText(1'000'000'000'00),
                      left = moneyInText(1'999'999'999'00);
        const QString says[] = {
            QStringLiteral("The balance is %1: one payment settles at most %2, so %3 stays owed after this one.")
                .arg(balance, most, left),
            QStringLiteral("Le solde est de %1 : un paiement règle au plus %2, il restera donc %3 dus après celui-ci.")
                .arg(balance, most, left),
            QStringLiteral("الرصيد %1: الدفعة الواحدة لا تتجاوز %2، فيبقى %3 مستحقًا بعد هذه الدفعة.").arg(balance, most, left),
        };
        // The index follows the order of the sentences above: English, French, Arabic.
        EXPECT_EQ(rest->text(), says[lang == Lang::En ? 0 : lang == Lang::Fr ? 1 : 2]);
        // The first two languages only look and cancel, because a recorded payment would lower the
        // balance the next pass expects. The last one saves, so Arabic has to stay at the end of
        // the loop.
        if (lang != Lang::Ar) {
            d->reject();
            if (sheet) sheet->close();
            QApplication::processEvents();
            continue;
        }
        QPointer<RecordPaymentDialog> open(d);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // 1 000 000 000 DA in hundredths, exactly the figure that was offered and left untouched.
        ASSERT_TRUE(waitUntil([&] { return sqlite(QStringLiteral("SELECT amount FROM payments")) == "100000000000"; }));
        EXPECT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    }
    useLook(Lang::En);
    // A balance one payment settles is offered whole, with nothing said beside it.
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 1'000'000'000'00);
    // A sheet may still be open from the last pass, or already destroyed, hence the check before
    // closing it.
    if (sheet) sheet->close();
    openSheet(ali);
    RecordPaymentDialog* d = openPayment();
    ASSERT_NE(d, nullptr);
    // The limit itself is the edge: a balance of exactly 1 000 000 000 DA is still settled by one
    // payment, so the label about the rest is not created at all.
    EXPECT_EQ(d->amountField()->text(), QStringLiteral("1 000 000 000"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("paymentRestOwed")), nullptr);
}

// Walks one customer's balance down through three payments: 1 500 less a pending cheque of 1 000,
// then a cashed cheque of 500, then 20 in cash that leaves a credit. Each step starts from the
// balance the previous one left, so the order cannot be changed. Today is 1 March 2025 in this
// test.
TEST_F(PartySheetTest, PaymentSuggestsTheBalanceAndChequesAreStoredPendingOrCashedByTheirDate) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    openSheet(ali);
    RecordPaymentDialog* d = openPayment();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->amountField()->text(), QStringLiteral("1 500"));
    EXPECT_EQ(d->windowTitle(), "Record a payment · Ali");
    QStringList methods;
    for (int i = 0; i < d->methodBox()->count(); ++i) methods << d->methodBox()->itemText(i);
    EXPECT_EQ(methods, (QStringList{"Cash", "CCP", "BaridiMob", "Cheque", "Transfer"}));
    EXPECT_EQ(d->method(), "cash");
    EXPECT_FALSE(d->chequeFields()->isVisible());

    // Blank, zero and unreadable amounts keep the dialog open, each saying what is wrong.
    const std::pair<QString, const char*> bad[] = {{QString(), "The amount must be above zero."},
                                                   {QStringLiteral("0"), "The amount must be above zero."},
                                                   {QStringLiteral(","), "Enter a valid number"},
                                                   {QStringLiteral("0,00"), "The amount must be above zero."}};
    for (const auto& [typed, says] : bad) {
        d->amountField()->setText(typed);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        EXPECT_EQ(d->amountField()->errorText(), says) << typed.toStdString();
        EXPECT_TRUE(d->isVisible());
    }

    // A cheque dated tomorrow: pending, with its date. Switching away hides the fields, keeps them.
    d->amountField()->setText(QStringLiteral("1 000"));
    chooseMethod(d, QStringLiteral("cheque"));
    EXPECT_TRUE(d->chequeFields()->isVisible());
    EXPECT_EQ(d->cashingDateButton()->text(), "—");
    // Thirty days before today, so a cheque whose date has just passed can still be entered.
    EXPECT_EQ(d->firstDate(), QDate(2025, 1, 30));
    EXPECT_EQ(d->lastDate(), QDate(2027, 1, 1));
    // The blanks are kept in the field while it is edited but must not reach the store: the row
    // read further down holds CH-778 alone.
    QTest::keyClicks(d->chequeNumberField(), QStringLiteral("  CH-778  "));
    d->setCashingDate(QDate(2025, 3, 2));
    EXPECT_EQ(d->cashingDateButton()->text(), "02/03/2025");
    chooseMethod(d, QStringLiteral("ccp"));
    EXPECT_FALSE(d->chequeFields()->isVisible());
    chooseMethod(d, QStringLiteral("cheque"));
    EXPECT_EQ(d->chequeNumberField()->text(), "  CH-778  ");
    EXPECT_EQ(d->cashingDate(), QDate(2025, 3, 2));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Payment recorded"; }));
    // The result is ignored on purpose, as the assertion after it makes the same check and prints
    // the stored payments if it fails. A cheque not yet cashed already lowers the balance: 150000
    // - 100000 = 50000.
    waitUntil([&] { return sheet->badge()->balance() == 50000; });
    ASSERT_EQ(sheet->badge()->balance(), 50000) << sqlite("SELECT amount, cleared FROM payments").toStdString();
    // The date is stored as seconds at local midnight, so the expected value is worked out in the
    // PC's own time zone and not written as a fixed number.
    const qint64 tomorrow = QDateTime(QDate(2025, 3, 2), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    EXPECT_EQ(sqlite("SELECT amount, method, reference, cleared, due_date, direction FROM payments"),
              QStringLiteral("100000|cheque|CH-778|0|%1|in").arg(tomorrow));

    // Dated today: cashed. The dialog now opens on the balance left.
    d = openPayment();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->amountField()->text(), QStringLiteral("500"));
    chooseMethod(d, QStringLiteral("cheque"));
    d->setCashingDate(QDate(2025, 3, 1));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->badge()->balance() == 0; }));
    // The newest row only, as the pending cheque is still in the table. No number was typed this
    // time, and that is stored as NULL and not as an empty string.
    EXPECT_EQ(sqlite("SELECT cleared, reference IS NULL FROM payments ORDER BY rowid DESC LIMIT 1"), "1|1");
    EXPECT_EQ(sheet->badge()->shownText(), "settled");

    // Nothing owed: the dialog opens empty. A cheque number typed, then cash chosen: not sent.
    d = openPayment();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->amountField()->text(), QString());
    d->amountField()->setText(QStringLiteral("20"));
    chooseMethod(d, QStringLiteral("cheque"));
    QTest::keyClicks(d->chequeNumberField(), QStringLiteral("CH-9"));
    d->setCashingDate(QDate(2025, 6, 1));
    chooseMethod(d, QStringLiteral("cash"));
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // 2000 paid on a balance of 0 gives -2000: paying more than is owed is accepted and becomes a
    // credit.
    ASSERT_TRUE(waitUntil([&] { return sheet->badge()->balance() == -2000; }));
    // The cheque fields still hold CH-9 and a June date although hidden, so the save has to go by
    // the chosen method. A cash payment counts as cleared at once.
    EXPECT_EQ(sqlite("SELECT method, reference IS NULL, due_date IS NULL, cleared FROM payments ORDER BY rowid DESC LIMIT 1"),
              "cash|1|1|1");
}

TEST_F(PartySheetTest, AFailedPaymentKeepsTheDialogOpenWithWhatWasTyped) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    openWindow();
    // A party the store does not know (gone from this store since the list was read): refused.
    db::Party ghost = ali;
    ghost.id = QStringLiteral("no-such-party");
    // Built directly and not through a sheet, so that it can be given the changed id along with a
    // balance. The window is its parent and owns it.
    auto* d = new RecordPaymentDialog(scope.get(), ghost, 150000, window.get());
    d->open();
    d->amountField()->setText(QStringLiteral("700"));
    d->methodBox()->setCurrentIndex(d->methodBox()->findData(QStringLiteral("transfer")));
    const QPointer<RecordPaymentDialog> guard(d);
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    // Waits for a toast of whatever wording and compares the text afterwards, so a wrong message
    // is reported as such and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    EXPECT_TRUE(Toast::current()->isError());
    // Checked before d is used again, since a dialog that had closed might have been deleted.
    ASSERT_TRUE(guard);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->amountField()->text(), "700");
    EXPECT_EQ(d->method(), "transfer");
    // Saving can be tried again without retyping anything.
    EXPECT_TRUE(d->saveButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM payments"), "0");
}

TEST_F(PartySheetTest, WithoutTheRightTheGateAsksForApprovalAndCancellingOpensNoDialog) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    signInAs(QStringLiteral("clerk"));  // a role without rights; the owner may approve
    // The rest means something only if the role really lacks the right; with it the click would
    // open the payment dialog directly.
    ASSERT_FALSE(scope->can(Permission::recordPayments));
    openSheet(ali);
    // Clicked here and not through openPayment, which would wait for a dialog that must not
    // appear.
    QTest::mouseClick(sheet->paymentButton(), Qt::LeftButton);
    QDialog* approval = waitDialog(QStringLiteral("approvalDialog"));
    ASSERT_NE(approval, nullptr);
    approval->reject();
    // Gives anything still queued after the refusal the chance to run before the test states that
    // no dialog opened and nothing was stored.
    drain(*db);
    EXPECT_EQ(dialogNamed(QStringLiteral("recordPaymentDialog")), nullptr);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM payments"), "0");
}

// Builds an account with one entry of each sort: a debt of 500, a sale of 220, and payments of 100
// by cheque and 20 by BaridiMob, which leaves 600 DA. The printed PDF is then read back as text.
TEST_F(PartySheetTest, StatementPrintsEachEntryWordedAndTitledForTheParty) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 50000, QStringLiteral("0550 12 34 56"));
    addSale(ali, QStringLiteral("TK-2025-0042"), 22000, QDateTime(QDate(2025, 2, 10), QTime(9, 0), Qt::UTC));
    await(scope->shopService().recordPayment(ali.id, 10000, QDateTime(QDate(2025, 2, 11), QTime(0, 0)),
                                             QStringLiteral("cheque"), QStringLiteral("CH-1"), std::nullopt));
    await(scope->shopService().recordPayment(ali.id, 2000, std::nullopt, QStringLiteral("baridimob"), std::nullopt,
                                             std::nullopt));
    openSheet(ali);
    // A new phone saved after the sheet opened: the statement prints the row as stored now.
    db::PartiesCompanion edit;
    edit.id = ali.id;
    edit.phone = std::optional<QString>(QStringLiteral("0770 99 88 77"));
    await(scope->shopService().saveParty(edit));
    QTest::mouseClick(sheet->statementButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->statementButton()->isEnabled());  // busy while the PDF is built
    // The print request comes only once the PDF is built, and the button comes back after that, so
    // the two are waited for in this order.
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return sheet->statementButton()->isEnabled(); }));
    const RecordedPrint& print = printing->asked[0];
    EXPECT_EQ(print.way, RecordedPrint::Way::dialog);  // no A4 printer set
    EXPECT_EQ(print.jobName, "Statement of account Ali");

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("statement.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(print.pdf);
    // Closed before the tools run, so that the whole PDF is on disk when another process opens it.
    f.close();
    // The final "-" sends the text to standard output, which is where the helper reads it.
    QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // No-break spaces become ordinary ones, so the expected strings can be written with plain
    // spaces.
    text.replace(QChar(0x00a0), QLatin1Char(' '));
    for (const char* expected : {"0770 99 88 77", "Previous debt", "TK-2025-0042", "Payment · Cheque", "Payment · BaridiMob", "Balance"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The title is looked for in the PDF's own properties, which pdfinfo prints, and not in the
    // page text.
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("Statement of account Ali")));
}

TEST_F(PartySheetTest, AFailedPrintSaysSoAndTheButtonComesBack) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 50000);
    // Set before the click so that the very first print fails. The button was disabled for the
    // job, and the failure path has to enable it again as the success path does.
    printing->failDialog = true;
    openSheet(ali);
    QTest::mouseClick(sheet->statementButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_TRUE(sheet->statementButton()->isEnabled());
}

TEST_F(PartySheetTest, TheCashingDateIsPickedInItsRangeAndACancelledPickerKeepsIt) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000);
    openSheet(ali);
    RecordPaymentDialog* d = openPayment();
    ASSERT_NE(d, nullptr);
    chooseMethod(d, QStringLiteral("cheque"));
    QTest::mouseClick(d->cashingDateButton(), Qt::LeftButton);
    QDialog* picker = waitDialog(QStringLiteral("datePicker"));
    ASSERT_NE(picker, nullptr);
    auto* calendar = picker->findChild<QCalendarWidget*>();
    // The calendar gets the same limits as the dialog's firstDate and lastDate, so a date outside
    // them cannot be chosen.
    EXPECT_EQ(calendar->minimumDate(), QDate(2025, 1, 30));
    EXPECT_EQ(calendar->maximumDate(), QDate(2027, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 1));  // today
    // Selecting a day changes nothing in the dialog by itself; the date is taken over by the OK
    // click.
    calendar->setSelectedDate(QDate(2025, 4, 15));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->cashingDate() == QDate(2025, 4, 15); }));
    EXPECT_EQ(d->cashingDateButton()->text(), "15/04/2025");
    QTest::mouseClick(d->cashingDateButton(), Qt::LeftButton);
    picker = waitDialog(QStringLiteral("datePicker"));
    ASSERT_NE(picker, nullptr);
    // Opened again, the picker starts from the date already chosen and no longer from today.
    EXPECT_EQ(picker->findChild<QCalendarWidget*>()->selectedDate(), QDate(2025, 4, 15));
    picker->reject();
    // Lets a late change land before the check, which would otherwise pass too early.
    drain(*db);
    EXPECT_EQ(d->cashingDate(), QDate(2025, 4, 15));
}

TEST_F(PartySheetTest, StatementRowsWordEachKindOfEntry) {
    // Entries are built by hand, with their dates left empty because only wording and balances are
    // checked. The running balance goes 500, 600, 550, 500: charges add and payments of 50 take
    // away.
    const std::vector<StatementEntry> entries{
        {QDateTime(), statementOpeningLabel, 500, 0, 500},
        {QDateTime(), QStringLiteral("FA-2025-0007"), 100, 0, 600},
        {QDateTime(), QStringLiteral("cheque"), 0, 50, 550},
        {QDateTime(), QStringLiteral("unknown"), 0, 50, 500},
    };
    QStringList fr;
    for (const auto& row : statementRows(L(Lang::Fr), entries)) fr << row.description;
    // The opening label is translated, a document number is printed as it is, and a payment gets
    // its method's name. A method key that is not known is worded as cash instead of showing the
    // raw key.
    EXPECT_EQ(fr, (QStringList{"Dette antérieure", "FA-2025-0007", "Paiement · Chèque", "Paiement · Espèces"}));
    const auto ar = statementRows(L(Lang::Ar), entries);
    EXPECT_EQ(ar[2].description, QStringLiteral("دفعة · صك"));
    // The balance is carried over from the entry unchanged, still in hundredths.
    EXPECT_EQ(ar[3].balance, 500);
}

TEST_F(PartySheetTest, EditClosesTheSheetAndOpensTheForm) {
    const db::Party ali = addParty(db::partyKinds::customer, QStringLiteral("Ali"), 150000, QStringLiteral("0550 12 34 56"));
    for (int i = 1; i <= 3; ++i)
        addSale(ali, QStringLiteral("TK-2025-%1").arg(i, 4, 10, QLatin1Char('0')), 1000 * i,
                QDateTime(QDate(2025, 2, i), QTime(10, 0), Qt::UTC));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        openWindow();
        openSheet(ali);
        ASSERT_TRUE(waitUntil([&] { return sheet->history()->isLoaded(); }));
        QApplication::processEvents();
        // The language code in the name keeps the pictures of the two passes apart.
        shoot(sheet, QStringLiteral("parties_sheet_%1").arg(langCode(lang)));
        RecordPaymentDialog* d = openPayment();
        ASSERT_NE(d, nullptr);
        chooseMethod(d, QStringLiteral("cheque"));
        QApplication::processEvents();
        shoot(d, QStringLiteral("parties_payment_%1").arg(langCode(lang)));
        // The payment dialog has to be out of the way before the sheet's edit button is clicked.
        d->reject();
        QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        // Waits until the sheet is destroyed and not merely hidden: the guarded pointer becomes
        // null only then.
        ASSERT_TRUE(waitUntil([&] { return !sheet; }));
        auto* host = waitDialog(QStringLiteral("formDialog"));
        ASSERT_NE(host, nullptr);
        auto* form = host->findChild<PartyForm*>();
        ASSERT_NE(form, nullptr);
        // The filled name and the delete button show that the form opened on the existing party
        // and not as a blank one for a new party.
        EXPECT_EQ(form->nameField()->text(), "Ali");
        EXPECT_NE(form->deleteButton(), nullptr);
        host->reject();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace vantrel
