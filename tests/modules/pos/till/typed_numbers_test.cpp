// What a cashier types into a quantity or an amount is kept as typed or refused with its words,
// never rewritten: a line's quantity in the return (opened from the till's button and from a
// sale's own view), "Amount received" in the payment and "Counted cash" at the register's close.
// A text that is no number, a minus where no sign is taken or more than is left to return stays
// in the field with the words under it, at the key and after Enter; the button that records stays
// off and the store stays as it was.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

#include "app/sales/payment_dialog.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/services/cash_service.h"
#include "core/services/shop_service.h"
#include "l10n/failure_texts.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/cash/cash_screen.h"
#include "modules/documents/document_view.h"
#include "modules/pos/till/till_fixture.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

// The field a door shows, as the cashier reaches it.
struct TypedField {
    QLineEdit* edit = nullptr;
    std::function<QString()> said;   // the words under the field (or under the return's lines)
    QPushButton* record = nullptr;   // the button that records
    std::function<int64_t()> total;  // what the return would pay back; none for the amounts
    bool quantity = false;           // a return's quantity: any key enters it
};

class TypedNumbers : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        registerReturnOpener(scope.get());
        owner = signInAs(QStringLiteral("owner"));
        soap = product(QStringLiteral("Dish soap"), 48000);
        // Sold at the till: two dish soaps, 960 DA in cash, with the drawer open.
        await(CashService(*db, QString()).open(500000, owner.id));
        Sale two;
        two.cart = {CartLine{soap, 2000, 48000, 0}};
        two.method = QStringLiteral("cash");
        two.userId = owner.id;
        sale = await(scope->shopService().checkout(two));
    }
    void TearDown() override {
        cash.reset();
        TillTest::TearDown();
    }

    // What a refused text must leave as it was: documents, payments, stock and the open drawer.
    QString store() {
        return sqlite(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM documents) || '|' || (SELECT COUNT(*) FROM payments) || '|' || "
            "(SELECT COALESCE(SUM(qty), 0) FROM stock_movements) || '|' || "
            "(SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL)"));
    }

    void closeEverything() {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
        till.reset();
        cash.reset();
        PosCart::of(scope.get()).cartNotifier().clear();
    }

    ReturnDialog* shownReturn() {
        ReturnDialog* d = nullptr;
        const bool shown = waitUntil([&] {
            d = qobject_cast<ReturnDialog*>(QApplication::activeModalWidget());
            return d != nullptr && d->sale().has_value() && !d->lineRows().empty();
        });
        EXPECT_TRUE(shown);
        QApplication::processEvents();  // the line rows are shown
        return shown ? d : nullptr;
    }

    static TypedField lineOf(ReturnDialog* d) {
        if (d == nullptr) return {};
        QLabel* words = d->qtyErrorLabel();
        return {d->lineRows()[0].qty, [words] { return words->isVisible() ? withoutBidiMarks(words->text()) : QString(); },
                d->confirmButton(), [d] { return d->totalText()->amount(); }, true};
    }

    static TypedField fieldOf(MoneyField* field, QPushButton* record) {
        return {field->edit(), [field] { return field->errorText(); }, record, nullptr, false};
    }

    // The return from the till's own button: the receipt's number typed, and Enter.
    TypedField returnFromTheTill() {
        openTill();
        QTest::mouseClick(till->findChild<QToolButton*>(QStringLiteral("returnButton")), Qt::LeftButton);
        if (!waitUntil([] { return qobject_cast<ReturnDialog*>(QApplication::activeModalWidget()) != nullptr; })) return {};
        auto* d = qobject_cast<ReturnDialog*>(QApplication::activeModalWidget());
        QTest::keyClicks(d->numberEdit(), sale.number);
        QTest::keyClick(d->numberEdit(), Qt::Key_Return);
        return lineOf(shownReturn());
    }

    // The return from the sale's own view: "Credit note", looked up as it shows, no click more.
    TypedField returnFromTheSalesView() {
        openTill();
        DocumentView* view = showDocument(till.get(), scope.get(), sale, std::nullopt);
        QTest::mouseClick(view->actionButton(DocAction::creditNote), Qt::LeftButton);
        return lineOf(shownReturn());
    }

    // F12 on a cart of one dish soap, paid in cash.
    TypedField amountReceived() {
        openTill();
        PosCart::of(scope.get()).cartNotifier().add(soap);
        QTest::keyClick(window(), Qt::Key_F12);
        if (!waitUntil([] { return qobject_cast<PaymentDialog*>(QApplication::activeModalWidget()) != nullptr; })) return {};
        auto* pay = qobject_cast<PaymentDialog*>(QApplication::activeModalWidget());
        return fieldOf(pay->receivedField(), pay->confirmButton());
    }

    // "Close the register" on the register's screen.
    TypedField countedCash() {
        cash = std::make_unique<CashScreen>(scope.get());
        cash->resize(1280, 720);
        cash->show();
        if (!waitUntil([&] { return cash->closeButton()->isVisible() && cash->closeButton()->isEnabled(); })) return {};
        QTest::mouseClick(cash->closeButton(), Qt::LeftButton);
        if (!waitUntil([] { return qobject_cast<CloseRegisterDialog*>(QApplication::activeModalWidget()) != nullptr; }))
            return {};
        auto* close = qobject_cast<CloseRegisterDialog*>(QApplication::activeModalWidget());
        return fieldOf(close->countedField(), close->closeButton());
    }

    struct Door {
        const char* name;
        TypedField (TypedNumbers::*open)();
    };
    static std::vector<Door> returnDoors() {
        return {{"return from the till's button", &TypedNumbers::returnFromTheTill},
                {"return from the sale's view", &TypedNumbers::returnFromTheSalesView}};
    }
    static std::vector<Door> everyDoor() {
        std::vector<Door> doors = returnDoors();
        doors.push_back({"amount received", &TypedNumbers::amountReceived});
        doors.push_back({"counted cash", &TypedNumbers::countedCash});
        return doors;
    }

    // `text` typed key by key into the door's field, then Enter, then its recording button clicked:
    // `said` under the field each time (at the key already), the field holding `kept`, the button
    // off, a return's total at nothing, and the store as it was.
    void expectRefused(const TypedField& f, const QString& text, const QString& kept, const QString& said) {
        const QString before = store();
        f.edit->setFocus();
        f.edit->selectAll();
        QTest::keyClicks(f.edit, text);
        EXPECT_EQ(f.said(), said) << "at the key";
        EXPECT_EQ(f.edit->text(), kept);
        EXPECT_FALSE(f.record->isEnabled());
        if (f.total) EXPECT_EQ(f.total(), 0);
        QTest::keyClick(f.edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(f.said(), said) << "after Enter";
        EXPECT_EQ(f.edit->property("error").toBool(), !said.isEmpty()) << "the field marked as refused";
        EXPECT_EQ(f.edit->text(), kept);
        EXPECT_FALSE(f.record->isEnabled());
        if (f.total) EXPECT_EQ(f.total(), 0);
        const QPointer<QLineEdit> edit(f.edit);
        QTest::mouseClick(f.record, Qt::LeftButton);
        drain(*db);
        EXPECT_EQ(store(), before);
        ASSERT_TRUE(edit && edit->isVisible()) << "the dialog closed";
        EXPECT_EQ(edit->text(), kept);
    }

    db::User owner;
    db::Product soap;
    db::Document sale;
    std::unique_ptr<CashScreen> cash;
};

// Fault: in the return, "1-2" showed no words, Confirm grey and the total of the "1" typed before
// (480 DA); Enter turned the field into "1" without a word, Confirm came on and recorded a credit
// note of 480 DA; "abc" and Enter became "0". "Amount received" and "Counted cash" said nothing for
// "1-2". Each refusal now stays as typed with its words, at every door.
TEST_F(TypedNumbers, ATextThatIsNoQuantityOrAmountStaysAsTypedWithItsWordsAndRecordsNothing) {
    const struct Typed {
        const char* text;
        bool forAmounts;  // the amount fields refuse it too (a fraction of a dinar is an amount)
        std::function<QString(const TypedField&)> kept;
        std::function<QString(const TypedField&)> said;
    } texts[] = {
        {"1-2", true, [](const TypedField&) { return QStringLiteral("1-2"); },
         [](const TypedField&) { return QStringLiteral("Enter a valid number"); }},
        // A letter never enters an amount's field: it stays blank, which is no amount to record.
        {"abc", true, [](const TypedField& f) { return f.quantity ? QStringLiteral("abc") : QString(); },
         [](const TypedField& f) { return f.quantity ? QStringLiteral("Enter a valid number") : QString(); }},
        {"-1", true, [](const TypedField&) { return QStringLiteral("-1"); },
         [](const TypedField& f) {
             return f.quantity ? QStringLiteral("The quantity cannot be negative.") : QStringLiteral("The amount cannot be negative.");
         }},
        {"5,5", false, [](const TypedField&) { return QStringLiteral("5,5"); },
         [](const TypedField&) { return QStringLiteral("At most 2 of “Dish soap” is left to return."); }},
    };
    for (const Door& door : everyDoor()) {
        for (const Typed& t : texts) {
            SCOPED_TRACE(std::string(door.name) + " · " + t.text);
            const TypedField f = (this->*door.open)();
            ASSERT_NE(f.edit, nullptr);
            if (f.quantity || t.forAmounts) expectRefused(f, QString::fromLatin1(t.text), t.kept(f), t.said(f));
            closeEverything();
        }
    }
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents WHERE kind = 'credit_note'")), "0");
}

// The same words in each language, at each door.
TEST_F(TypedNumbers, NoNumberIsSaidInTheCashiersLanguage) {
    const std::pair<Lang, const char*> words[] = {
        {Lang::Fr, "Entrez un nombre valide"}, {Lang::Ar, "أدخل رقمًا صحيحًا"}, {Lang::En, "Enter a valid number"}};
    for (const auto& [lang, said] : words) {
        useLook(lang);
        for (const Door& door : everyDoor()) {
            SCOPED_TRACE(std::string(door.name) + " · " + said);
            const TypedField f = (this->*door.open)();
            ASSERT_NE(f.edit, nullptr);
            expectRefused(f, QStringLiteral("1-2"), QStringLiteral("1-2"), QString::fromUtf8(said));
            closeEverything();
        }
    }
}

// The example of a cashier returning one of two dish soaps: "1" shows 480 DA, the "-" that makes
// "1-2" takes the 480 DA away with the words, Enter keeps both and Confirm stays off; mended to
// "1", Confirm records AV-…-0001 for 480 DA paid back in cash and the soap back in stock.
TEST_F(TypedNumbers, AReturnOfOneOfTwoIsRecordedOnlyOnceItsQuantityIsOne) {
    for (const Door& door : returnDoors()) {
        SCOPED_TRACE(door.name);
        const TypedField f = (this->*door.open)();
        ASSERT_NE(f.edit, nullptr);
        f.edit->setFocus();
        f.edit->selectAll();
        QTest::keyClick(f.edit, Qt::Key_1);
        EXPECT_EQ(f.total(), 48000);
        EXPECT_TRUE(f.record->isEnabled());
        QTest::keyClicks(f.edit, QStringLiteral("-2"));
        EXPECT_EQ(f.total(), 0);
        EXPECT_EQ(f.said(), "Enter a valid number");
        QTest::keyClick(f.edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(f.edit->text(), "1-2");
        EXPECT_FALSE(f.record->isEnabled());
        // Leaving the field keeps it too.
        f.record->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.edit->text(), "1-2");
        EXPECT_EQ(f.said(), "Enter a valid number");
        closeEverything();
    }
    ASSERT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents WHERE kind = 'credit_note'")), "0");

    const TypedField f = returnFromTheSalesView();
    ASSERT_NE(f.edit, nullptr);
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, QStringLiteral("1-2"));
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_1);
    EXPECT_EQ(f.said(), "");
    EXPECT_EQ(f.total(), 48000);
    ASSERT_TRUE(f.record->isEnabled());
    QTest::mouseClick(f.record, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    drain(*db);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT (number GLOB 'AV-[0-9][0-9][0-9][0-9]-0001') || ' ' || total FROM documents "
                                    "WHERE kind = 'credit_note'")),
              "1 48000");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || ' ' || amount FROM payments WHERE direction = 'out'")), "cash 48000");
    EXPECT_EQ(await(scope->shopService().stockOf(soap.id)), 100000 - 2000 + 1000);
}

// Fault: a code scanned into a return's quantity, "Amount received" or "Counted cash" was read as
// the number (or refused only for being more than is left). At each door the scan now says it
// looks like a barcode, the button that records stays off and the store stays as it was; typed
// by hand, key by key, the number is recorded.
TEST_F(TypedNumbers, AScanIsRefusedAtEveryDoorAndAPersonsNumberIsRecorded) {
    const struct ByHand {
        const char* door;
        const char* typed;
    } byHand[] = {{"return from the till's button", "1"},
                  {"return from the sale's view", "1"},
                  {"amount received", "500"},
                  {"counted cash", "5000"}};
    const std::vector<Door> doors = everyDoor();
    ASSERT_EQ(doors.size(), std::size(byHand));
    for (std::size_t i = 0; i < doors.size(); ++i) {
        const Door& door = doors[i];
        SCOPED_TRACE(door.name);
        ASSERT_STREQ(door.name, byHand[i].door);
        const TypedField f = (this->*door.open)();
        ASSERT_NE(f.edit, nullptr);
        const QString before = store();
        f.edit->setFocus();
        f.edit->selectAll();
        typeAsScanner(f.edit, QStringLiteral("6130000000024"));
        QApplication::processEvents();
        EXPECT_EQ(f.said(), f.quantity ? "This looks like a scanned barcode, not a quantity. Type the quantity."
                                       : "This looks like a scanned barcode, not an amount. Type the amount.");
        EXPECT_EQ(f.edit->text(), "6130000000024");
        EXPECT_FALSE(f.record->isEnabled());
        const QPointer<QLineEdit> edit(f.edit);
        QTest::mouseClick(f.record, Qt::LeftButton);
        drain(*db);
        EXPECT_EQ(store(), before);
        ASSERT_TRUE(edit && edit->isVisible()) << "the dialog closed";
        // By hand: recorded.
        f.edit->selectAll();
        typeAsPerson(f.edit, QString::fromLatin1(byHand[i].typed));
        QApplication::processEvents();
        if (edit && edit->isVisible() && f.record->isEnabled()) QTest::mouseClick(f.record, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return store() != before; })) << store().toStdString();
        closeEverything();
    }
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(total) FROM documents WHERE kind = 'credit_note'")),
              "2 96000");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT counted_cash FROM cash_sessions WHERE closed_at IS NOT NULL")), "500000");
}

}  // namespace
}  // namespace vantrel::test
