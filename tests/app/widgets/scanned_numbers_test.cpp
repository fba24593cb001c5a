// A barcode scanner's burst (its keys a few milliseconds apart, ended by Enter) is never read as
// an amount, a quantity or a number, and a value beyond what a field's purpose makes plausible is
// refused; a person's typing, key by key, is read as before.
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "app/widgets/field_check.h"
#include "app/widgets/money_field.h"
#include "app/widgets/scan_guard.h"
#include "app/widgets/sheet_dialog.h"
#include "core/money/money_text.h"
#include "l10n/l10n.h"
#include "support/typing.h"
#include "widgets_fixture.h"

namespace vantrel {
namespace {

using test::typeAsPerson;
using test::typeAsScanner;
using test::WidgetsTest;
using test::withoutBidiMarks;

// Keys at the given gaps (ms) after the first, then Enter after `enterGap`: a burst or not.
TEST(KeyBurst, TellsAScannerFromAPersonByTheGapsBetweenKeys) {
    struct Case {
        const char* what;
        std::vector<int64_t> gaps;  // between the characters
        int64_t enterGap;
        bool burst;
    };
    const Case cases[] = {
        {"an EAN-13 at 10 ms", std::vector<int64_t>(12, 10), 10, true},
        {"six keys at 1 ms", {1, 1, 1, 1, 1}, 1, true},
        {"a slow scanner at 40 ms", std::vector<int64_t>(7, 40), 40, true},
        {"five keys only", {5, 5, 5, 5}, 5, false},
        {"a person at 120 ms", std::vector<int64_t>(12, 120), 120, false},
        {"a fast typist at 70 ms", {70, 60, 80, 65}, 70, false},
        {"a pause before Enter", std::vector<int64_t>(12, 10), 400, false},
        // A person types, then the scanner reads: the burst starts at its first key.
        {"a burst after typing", {200, 300, 10, 10, 10, 10, 10, 10}, 10, true},
        // Two keys rolled together, then a person's pace: no run of four.
        {"rolled keys", {5, 5, 150, 140, 5, 5}, 30, false},
        {"a gap inside the code", {10, 10, 10, 300, 10, 10, 10, 10, 10}, 10, true},
        {"a gap leaving five", {10, 10, 10, 10, 300, 10, 10, 10, 10}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBurst burst;
        int64_t t = 1000;
        burst.key(t);
        for (int64_t gap : c.gaps) burst.key(t += gap);
        EXPECT_EQ(burst.enter(t + c.enterGap), c.burst);
        // The run starts again after Enter: a lone key and Enter is none.
        burst.key(t + c.enterGap + 5);
        EXPECT_FALSE(burst.enter(t + c.enterGap + 10));
    }
}

// Presses stamped by the window system are measured by their stamps: a scanner's keys that
// arrive late together (the program was busy) are still 10 ms apart, and a person's keys that
// arrive at once after a pause are still a person's.
TEST_F(WidgetsTest, StampedKeysAreMeasuredByTheirStamps) {
    auto* field = show(new MoneyField("Amount"));
    QSignalSpy submitted(field, &MoneyField::submitted);
    const auto press = [&](ulong stamp, Qt::Key key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        down.setTimestamp(stamp);
        QApplication::sendEvent(field->edit(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        up.setTimestamp(stamp);
        QApplication::sendEvent(field->edit(), &up);
    };
    const auto type = [&](ulong from, ulong gap, const QString& text) {
        ulong t = from;
        for (const QChar c : text) press(t += gap, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c));
        press(t + gap, Qt::Key_Return, QStringLiteral("\r"));
    };
    type(50000, 150, QStringLiteral("25000"));  // a person, sent here all at once
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(field->errorText(), QString());
    field->setText(QString());
    QTest::qWait(120);  // arrived long apart, stamped 10 ms apart: a scanner
    type(90000, 10, QStringLiteral("6130000000024"));
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(field->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
}

// Fault: a scan into an amount's or a quantity's field was read as the number and its Enter
// pressed the dialog's button: "6 130 000 000 024" was recorded.
TEST_F(WidgetsTest, AScanIsRefusedWithItsWordsAndItsEnterReachesNoForm) {
    struct Case {
        const char* what;
        MoneyField* field;
        const char* words;
    };
    auto* host = show(new QWidget);
    QDialog* dialog = makeDialog(host, QStringLiteral("scanDialog"));
    auto* layout = new QVBoxLayout(dialog);
    auto* amount = new MoneyField("Amount", dialog);
    auto* quantity = new QuantityField("Quantity", dialog);
    layout->addWidget(amount);
    layout->addWidget(quantity);
    addDialogButtons(dialog, layout, QStringLiteral("Save"));
    int accepted = 0;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&] { ++accepted; });
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const Case cases[] = {
        {"an amount", amount, "This looks like a scanned barcode, not an amount. Type the amount."},
        {"a quantity", quantity, "This looks like a scanned barcode, not a quantity. Type the quantity."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy submitted(c.field, &MoneyField::submitted);
        QSignalSpy refused(c.field, &MoneyField::scanRefused);
        c.field->edit()->setFocus();
        // A short in-store code: within every bound, refused for being a scan alone.
        typeAsScanner(c.field->edit(), QStringLiteral("20000417"));
        EXPECT_EQ(submitted.count(), 0);
        EXPECT_EQ(refused.count(), 1);
        EXPECT_EQ(accepted, 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(c.field->errorText(), c.words);
        EXPECT_EQ(c.field->refusal(), QString::fromUtf8(c.words));
        EXPECT_EQ(c.field->amount(), std::nullopt);
        // Kept as scanned, selected: the next key replaces it.
        EXPECT_EQ(c.field->text(), "20000417");
        EXPECT_EQ(c.field->edit()->selectedText(), "20000417");
        // Save, and a person's Enter without a change, still refuse it.
        dialog->accept();
        QTest::qWait(120);
        QTest::keyClick(c.field->edit(), Qt::Key_Return);
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(c.field->errorText(), c.words);
        EXPECT_EQ(submitted.count(), 1);  // the person's Enter reached the field
        // Typed by hand: the first key replaces the code, and the words go.
        test::keysAsPerson(c.field->edit(), QStringLiteral("12"));
        EXPECT_EQ(c.field->text(), "12");
        EXPECT_EQ(c.field->errorText(), QString());
        EXPECT_EQ(c.field->amount(), c.field->measure() == FieldMeasure::Amount ? 1200 : 12000);
        c.field->setText(QString());
    }
    dialog->accept();
    EXPECT_EQ(accepted, 1);
}

// A person types a long amount key by key and presses Enter: read, never taken for a scan.
TEST_F(WidgetsTest, APersonsLongAmountIsRead) {
    auto* field = show(new MoneyField("Counted cash"));
    QSignalSpy submitted(field, &MoneyField::submitted);
    field->edit()->setFocus();
    typeAsPerson(field->edit(), QStringLiteral("1250000"));
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(field->amount(), 125000000);
    EXPECT_EQ(field->errorText(), QString());
}

// Fault: no field had a bound of its own; only the stored bound (99 999 999 999 999,99) refused.
TEST_F(WidgetsTest, AFieldsOwnBoundIsSaidAtTheKeyAndAtTheCheck) {
    struct Case {
        const char* typed;
        bool isSigned;
        std::optional<int64_t> read;
        const char* words;
    };
    const Case cases[] = {
        {"10 000 000", false, 1000000000, ""},
        {"10 000 000,01", false, std::nullopt, "Value too large for “Cash in”: at most 10 000 000 DA."},
        {"6130000000024", false, std::nullopt, "Value too large for “Cash in”: at most 10 000 000 DA."},
        {"-10 000 001", true, std::nullopt, "Value too large for “Cash in”: at most 10 000 000 DA."},
        {"-250", true, -25000, ""},
        // Beyond the stored bound too: the field's own bound is the one said.
        {"999999999999999999", false, std::nullopt, "Value too large for “Cash in”: at most 10 000 000 DA."},
    };
    auto* field = show(new MoneyField("Cash in"));
    field->setBound(10'000'000'00);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setSigned(c.isSigned);
        field->setText(QString());
        QTest::keyClicks(field->edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(withoutBidiMarks(field->errorText()).toStdString(), c.words) << "at the key";
        EXPECT_EQ(field->amount(), c.read);
        EXPECT_EQ(field->validate(), c.read.has_value());
        EXPECT_EQ(withoutBidiMarks(field->errorText()).toStdString(), c.words) << "at the check";
    }
}

// The fields of counts and rates refuse a scan the same way.
TEST_F(WidgetsTest, ACountOrRateFieldRefusesAScan) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* seats = new QLineEdit(page);
    layout->addWidget(seats);
    auto* check = new FieldCheck(seats, [](const QString&) { return std::optional<QString>(); }, page);
    layout->addWidget(check);
    show(page);
    QSignalSpy entered(seats, &QLineEdit::returnPressed);
    seats->setFocus();
    typeAsScanner(seats, QStringLiteral("6130000000024"));
    EXPECT_EQ(entered.count(), 0);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->text(), "This looks like a scanned barcode, not a number. Type the number.");
    EXPECT_FALSE(check->validate());
    typeAsPerson(seats, QStringLiteral("4"));
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(check->validate());
}

// The words in each language.
TEST_F(WidgetsTest, AScanIsSaidInTheUsersLanguage) {
    const std::pair<Lang, const char*> words[] = {
        {Lang::Fr, "Ceci ressemble à un code-barres scanné, pas à un montant. Tapez le montant."},
        {Lang::Ar, "يبدو هذا رمزًا شريطيًا ممسوحًا وليس مبلغًا. اكتب المبلغ."},
    };
    for (const auto& [lang, said] : words) {
        test::useLook(lang);
        auto* field = show(new MoneyField("Amount"));
        field->edit()->setFocus();
        typeAsScanner(field->edit(), QStringLiteral("6130000000024"));
        EXPECT_EQ(field->errorText(), QString::fromUtf8(said));
    }
}

}  // namespace
}  // namespace vantrel
