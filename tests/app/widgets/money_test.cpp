#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTextLayout>

#include "app/widgets/form_validation.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/sheet_dialog.h"
#include "core/money/money_text.h"
#include "support/typing.h"
#include "widgets_fixture.h"

namespace vantrel {
namespace {

using test::WidgetsTest;
using test::withoutBidiMarks;

TEST_F(WidgetsTest, MoneyFieldDropsWhatIsNotPartOfAnAmount) {
    auto* field = show(new MoneyField("Amount"));
    field->edit()->setFocus();
    QApplication::clipboard()->setText("12a,5");
    field->edit()->paste();
    EXPECT_EQ(field->text(), QStringLiteral("12,5"));
    EXPECT_EQ(field->amount(), 1250);
    field->edit()->clear();
    QTest::keyClicks(field->edit(), "1 2x3.4");
    EXPECT_EQ(field->text(), QStringLiteral("1 23.4"));
    EXPECT_EQ(field->amount(), 12340);
    // The cursor stays where the typing was.
    field->setText("");
    QTest::keyClicks(field->edit(), "15");
    field->edit()->setCursorPosition(1);
    QApplication::clipboard()->setText("b0");
    field->edit()->paste();
    EXPECT_EQ(field->text(), QStringLiteral("105"));
    EXPECT_EQ(field->edit()->cursorPosition(), 2);
}

TEST_F(WidgetsTest, MoneyFieldValidation) {
    auto* field = show(new MoneyField("Amount"));
    std::vector<std::optional<int64_t>> seen;
    field->setValidator([&](std::optional<int64_t> amount) -> std::optional<QString> {
        seen.push_back(amount);
        if (amount && *amount > 100000) return QStringLiteral("Too much");
        return std::nullopt;
    });
    struct Case {
        const char* text;
        bool valid;
        const char* error;
    };
    for (const Case& c : {Case{",", false, "Enter a valid number"}, Case{".", false, "Enter a valid number"},
                          Case{"  ", true, ""}, Case{"", true, ""}, Case{"12,5", true, ""},
                          Case{"2 000", false, "Too much"}}) {
        field->setText(c.text);
        EXPECT_EQ(field->validate(), c.valid) << c.text;
        EXPECT_EQ(field->errorText(), QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(field->findChild<QLabel*>("fieldError")->isVisible(), !c.valid) << c.text;
    }
    // The caller's validator sees none for a blank field and never sees unreadable text.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::nullopt);
    EXPECT_EQ(seen[1], std::nullopt);
    EXPECT_EQ(seen[2], 1250);
    EXPECT_EQ(seen[3], 200000);
    // The error follows the language.
    field->setText(",");
    field->validate();
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->errorText(), QStringLiteral("Entrez un nombre valide"));
}

TEST_F(WidgetsTest, MoneyFieldSignalsSuffixAndSelectAll) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* other = new QLineEdit;
    auto* field = new MoneyField("Paid");
    field->setSelectAllOnFocus(true);
    layout->addWidget(other);
    layout->addWidget(field);
    show(page);
    QSignalSpy changed(field, &MoneyField::textChanged);
    QSignalSpy submitted(field, &MoneyField::submitted);
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), "250");
    QTest::keyClick(field->edit(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 3);
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.first().first().toString(), QStringLiteral("250"));

    // Focus again: the whole amount is selected after the frame, so typing replaces it.
    other->setFocus();
    QTest::mouseClick(field->edit(), Qt::LeftButton, {}, QPoint(10, field->edit()->height() / 2));
    ASSERT_TRUE(test::waitUntil([&] { return field->edit()->selectedText() == QStringLiteral("250"); }));
    QTest::keyClicks(field->edit(), "9");
    EXPECT_EQ(field->text(), QStringLiteral("9"));

    const QLabel* suffix = field->findChild<QLabel*>("currencySuffix");
    ASSERT_NE(suffix, nullptr);
    EXPECT_EQ(suffix->text(), currencySymbol());
    EXPECT_GT(suffix->geometry().center().x(), field->edit()->width() / 2);  // after the amount, at the right
}

TEST_F(WidgetsTest, MoneyFieldReadsLeftToRightAtTheRightEdgeInArabic) {
    test::useLook(Lang::Ar);
    auto* field = show(new MoneyField("المبلغ"));
    EXPECT_EQ(field->edit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(field->edit()->alignment() & Qt::AlignRight);
    const QLabel* suffix = field->findChild<QLabel*>("currencySuffix");
    EXPECT_LT(suffix->geometry().center().x(), field->edit()->width() / 2);  // the symbol at the left
    // Switching to French moves the amount to the left edge while the field stays open.
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->edit()->alignment() & Qt::AlignLeft);
    EXPECT_GT(suffix->geometry().center().x(), field->edit()->width() / 2);
}

TEST_F(WidgetsTest, ValidateFormChecksEveryFieldAndFocusesTheFirstBad) {
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* good = new MoneyField("A");
    auto* bad = new MoneyField("B");
    layout->addWidget(good);
    layout->addWidget(bad);
    show(form);
    good->setText("10");
    bad->setText(",");
    EXPECT_FALSE(validateForm(form));
    EXPECT_TRUE(bad->edit()->hasFocus());
    EXPECT_EQ(bad->errorText(), QStringLiteral("Enter a valid number"));
    bad->setText("3");
    EXPECT_TRUE(validateForm(form));
    EXPECT_TRUE(bad->errorText().isEmpty());
}

// The one rule of every amount and quantity field: a value the store could not keep is said as
// too large (never "Enter a valid number"), at the key that makes it and again at the check, and
// goes at the key that brings the text back; the validator never sees it.
TEST_F(WidgetsTest, AValuePastTheBoundIsTooLargeAtTheKeyAndAtTheCheck) {
    auto* form = show(new QWidget);
    auto* layout = new QVBoxLayout(form);
    struct Case {
        MoneyField* field;
        const char* within;  // the last value within the bound
        const char* past;
        const char* error;
    } cases[] = {
        {new MoneyField("Cost", form), "99999999999999,99", "100000000000000",
         "Value too large for “Cost”: at most 99 999 999 999 999,99 DA."},
        {new QuantityField("Minimum stock", form), "9999999999999,999", "10000000000000",
         "Value too large for “Minimum stock”: at most 9 999 999 999 999,999."},
        {new MoneyField(QString(), form), "1", "100000000000000", "Value too large: at most 99 999 999 999 999,99 DA."},
    };
    for (const Case& c : cases) layout->addWidget(c.field);
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.past);
        int validatorCalls = 0;
        c.field->setValidator([&](std::optional<int64_t>) -> std::optional<QString> {
            ++validatorCalls;
            return std::nullopt;
        });
        c.field->edit()->setFocus();
        QTest::keyClicks(c.field->edit(), QString::fromLatin1(c.past));
        EXPECT_EQ(withoutBidiMarks(c.field->errorText()), QString::fromUtf8(c.error));
        EXPECT_EQ(c.field->amount(), std::nullopt);
        EXPECT_FALSE(c.field->validate());
        EXPECT_EQ(withoutBidiMarks(c.field->errorText()), QString::fromUtf8(c.error));
        EXPECT_EQ(validatorCalls, 0);
        QTest::keyClick(c.field->edit(), Qt::Key_Backspace);
        EXPECT_EQ(c.field->errorText(), "");
        c.field->setText(QString::fromLatin1(c.within));
        EXPECT_TRUE(c.field->validate());
        EXPECT_TRUE(c.field->amount().has_value());
    }
    // The quantity field shows no currency symbol.
    EXPECT_FALSE(cases[1].field->findChild<QLabel*>("currencySuffix")->isVisible());
    // The message follows the language.
    cases[0].field->setText(QString::fromLatin1(cases[0].past));
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(withoutBidiMarks(cases[0].field->errorText()).startsWith(QStringLiteral("Valeur trop grande pour « Cost » : au plus")))
        << cases[0].field->errorText().toStdString();
}

// Fault: the fields dropped the minus sign as it was typed, so "-3" read as 3 (a stock count of -3
// set to +3, a loss of -1 kg recorded as 1 kg). The minus now stays in the text: a signed field
// reads it, one that takes no sign says so under itself at the key and at the check, reads as
// none, and the key that takes the minus away takes the words with it.
TEST_F(WidgetsTest, AMinusSignIsKeptAndReadOrSaidNeverDropped) {
    auto* form = show(new QWidget);
    auto* layout = new QVBoxLayout(form);
    const auto make = [&](MoneyField* f, bool isSigned, bool required = false) {
        f->setSigned(isSigned);
        f->setRequired(required);
        layout->addWidget(f);
        return f;
    };
    const struct Case {
        MoneyField* field;
        const char* typed;
        std::optional<int64_t> read;
        const char* atTheKey;
        const char* atTheCheck;
    } cases[] = {
        {make(new QuantityField("Count", form), true), "-3", -3000, "", ""},
        {make(new QuantityField("Count", form), true), "-0,5", -500, "", ""},
        {make(new MoneyField("Balance", form), true), "-1 250,50", -125050, "", ""},
        {make(new QuantityField("Count", form), true), "-", std::nullopt, "", "Enter a valid number"},
        {make(new QuantityField("Loss", form), false), "-1", std::nullopt, "The quantity cannot be negative.",
         "The quantity cannot be negative."},
        {make(new QuantityField("Loss", form), false, true), "-1", std::nullopt, "The quantity cannot be negative.",
         "The quantity cannot be negative."},
        {make(new QuantityField("Loss", form), false), "-", std::nullopt, "The quantity cannot be negative.",
         "The quantity cannot be negative."},
        {make(new MoneyField("Price", form), false), "-12,5", std::nullopt, "The amount cannot be negative.",
         "The amount cannot be negative."},
        // A minus inside a number is no sign: such a text is no number (below), said at its key.
        {make(new MoneyField("Price", form), false), "1-2", std::nullopt, "Enter a valid number", "Enter a valid number"},
    };
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.field->isSigned() ? " signed" : " unsigned"));
        c.field->edit()->setFocus();
        QTest::keyClicks(c.field->edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->errorText(), QString::fromUtf8(c.atTheKey));
        EXPECT_EQ(c.field->amount(), c.read);
        EXPECT_EQ(c.field->validate(), *c.atTheCheck == 0);
        EXPECT_EQ(c.field->errorText(), QString::fromUtf8(c.atTheCheck));
    }
    // The key that takes the minus away takes the words away.
    MoneyField* loss = cases[4].field;
    loss->edit()->setCursorPosition(1);
    QTest::keyClick(loss->edit(), Qt::Key_Backspace);
    EXPECT_EQ(loss->text(), "1");
    EXPECT_EQ(loss->errorText(), "");
    EXPECT_EQ(loss->amount(), 1000);
    // Pasted, the sign stays too; a form holding it does not check.
    loss->edit()->clear();
    QApplication::clipboard()->setText("-2,5");
    loss->edit()->paste();
    EXPECT_EQ(loss->text(), "-2,5");
    EXPECT_EQ(loss->errorText(), "The quantity cannot be negative.");
    EXPECT_FALSE(validateForm(form));
    // A value set in a signed field keeps its sign.
    cases[0].field->setText(formatQty(-7250));
    EXPECT_EQ(cases[0].field->amount(), -7250);
    // The words follow the language.
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(loss->errorText(), QStringLiteral("La quantité ne peut pas être négative."));
    EXPECT_EQ(cases[7].field->errorText(), QStringLiteral("Le montant ne peut pas être négatif."));
    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(loss->errorText(), QStringLiteral("لا يمكن أن تكون الكمية سالبة."));
}

// Fault: "1-2" in a field that takes no sign said "The amount cannot be negative." ("The quantity
// cannot be negative."), as if a minus had been typed before the number. Only a leading minus says
// so; a minus anywhere else leaves a text that is no number, said as the signed fields say it,
// whatever the field and in the lists that read typed quantities the same way.
TEST_F(WidgetsTest, AMinusInsideANumberIsNoSignButNoNumber) {
    auto* form = show(new QWidget);
    auto* layout = new QVBoxLayout(form);
    const auto make = [&](MoneyField* f, bool isSigned) {
        f->setSigned(isSigned);
        layout->addWidget(f);
        return f;
    };
    const struct Case {
        MoneyField* field;
        const char* typed;
        const char* atTheCheck;
    } cases[] = {
        {make(new MoneyField("Price", form), false), "1-2", "Enter a valid number"},
        {make(new MoneyField("Price", form), false), "-1-2", "Enter a valid number"},
        {make(new MoneyField("Price", form), false), "12-", "Enter a valid number"},
        {make(new QuantityField("Loss", form), false), "1-2", "Enter a valid number"},
        {make(new QuantityField("Loss", form), false), "--3", "Enter a valid number"},
        {make(new QuantityField("Count", form), true), "1-2", "Enter a valid number"},
        {make(new MoneyField("Balance", form), true), "1-2", "Enter a valid number"},
        // A real leading minus is still said as one.
        {make(new QuantityField("Loss", form), false), "-3", "The quantity cannot be negative."},
        {make(new MoneyField("Price", form), false), " -12,5", "The amount cannot be negative."},
    };
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.field->isSigned() ? " signed" : " unsigned"));
        c.field->edit()->setFocus();
        QTest::keyClicks(c.field->edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->amount(), std::nullopt);
        EXPECT_FALSE(c.field->validate());
        EXPECT_EQ(c.field->errorText(), QString::fromUtf8(c.atTheCheck));
    }
    // The lists' typed quantities (a return, a reception) read the sign by the same rule.
    EXPECT_EQ(negativeError(QStringLiteral("1-2"), FieldMeasure::Quantity), std::nullopt);
    EXPECT_EQ(negativeError(QStringLiteral("1-2"), FieldMeasure::Amount), std::nullopt);
    EXPECT_EQ(negativeError(QStringLiteral("-2"), FieldMeasure::Quantity), QStringLiteral("The quantity cannot be negative."));
    EXPECT_EQ(negativeError(QStringLiteral("-"), FieldMeasure::Amount), QStringLiteral("The amount cannot be negative."));
    // In each language, "Enter a valid number" is the words.
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(cases[0].field->errorText(), QStringLiteral("Entrez un nombre valide"));
    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(cases[3].field->errorText(), QStringLiteral("أدخل رقمًا صحيحًا"));
    applyLanguage(Lang::En);
}

// Fault: a text that is no number ("1-2") said nothing under an amount or a quantity until a form
// was checked, so where Confirm stayed off (a short cash payment, a count that cannot be read) the
// cashier never learnt why, and Enter did nothing without a word. It is said at the key that makes
// it one no further key can mend, or when the typing ends (Enter, the field left) for a text that
// stopped on its way ("," before ",5"); the text stays as typed and reads as none; the key that
// makes it a number again takes the words away.
TEST_F(WidgetsTest, ATextThatIsNoNumberIsSaidAtItsKeyOrWhenTheTypingEndsAndStaysAsTyped) {
    auto* form = show(new QWidget);
    auto* layout = new QVBoxLayout(form);
    auto* amount = new MoneyField("Amount received", form);
    auto* quantity = new QuantityField("Quantity", form);
    auto* balance = new MoneyField("Balance", form);
    balance->setSigned(true);
    auto* other = new QLineEdit(form);
    for (QWidget* w : std::initializer_list<QWidget*>{amount, quantity, balance, other}) layout->addWidget(w);
    QApplication::processEvents();
    const QString none = QStringLiteral("Enter a valid number");
    enum class End { Enter, Leave };
    const struct Case {
        MoneyField* field;
        const char* typed;
        bool atTheKey;  // said at the key already
        bool atTheEnd;  // said once the typing ended
    } cases[] = {
        {amount, "1-2", true, true},       {amount, "1-", true, true},     {amount, "12-5", true, true},
        {amount, ",", false, true},        {amount, ",5", false, false},   {amount, "1 000,", false, false},
        {amount, "1 000,50", false, false}, {quantity, "1-2", true, true}, {quantity, "1,,", true, true},
        {quantity, ".", false, true},      {quantity, "0,750", false, false}, {balance, "-", false, true},
        {balance, "--", true, true},       {balance, "-12,5", false, false},
    };
    for (const End end : {End::Enter, End::Leave}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (end == End::Enter ? " Enter" : " left"));
            c.field->edit()->setFocus();
            c.field->edit()->clear();
            QTest::keyClicks(c.field->edit(), QString::fromLatin1(c.typed));
            EXPECT_EQ(c.field->errorText(), c.atTheKey ? none : QString());
            // A person's Enter, after a pause: keys and Enter at once would be a scanner's.
            if (end == End::Enter) {
                QTest::qWait(test::kPersonsPauseMs);
                QTest::keyClick(c.field->edit(), Qt::Key_Return);
            } else {
                other->setFocus();
            }
            QApplication::processEvents();
            EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(c.field->errorText(), c.atTheEnd ? none : QString());
            if (c.atTheEnd) EXPECT_EQ(c.field->amount(), std::nullopt);
        }
    }
    // The key that makes it a number takes the words away.
    amount->edit()->setFocus();
    amount->edit()->clear();
    QTest::keyClicks(amount->edit(), QStringLiteral("1-"));
    ASSERT_EQ(amount->errorText(), none);
    QTest::keyClick(amount->edit(), Qt::Key_Backspace);
    EXPECT_EQ(amount->errorText(), QString());
    EXPECT_EQ(amount->amount(), 100);
    // In the view's language.
    QTest::keyClicks(amount->edit(), QStringLiteral("-2"));
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(amount->errorText(), QStringLiteral("Entrez un nombre valide"));
    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(amount->errorText(), QStringLiteral("أدخل رقمًا صحيحًا"));
    applyLanguage(Lang::En);
}

// A required field refuses blank and 0 at the check, with the words for its measure, and the key
// that gives it a value above 0 takes the words away; a field not marked required keeps 0.
TEST_F(WidgetsTest, ARequiredFieldRefusesBlankAndZeroAtTheCheck) {
    auto* form = show(new QWidget);
    auto* layout = new QVBoxLayout(form);
    auto* amount = new MoneyField("Amount", form);
    auto* quantity = new QuantityField("Quantity", form);
    auto* optional = new MoneyField("Float", form);
    for (MoneyField* f : {amount, static_cast<MoneyField*>(quantity), optional}) layout->addWidget(f);
    amount->setRequired(true);
    quantity->setRequired(true);
    QApplication::processEvents();
    int validatorCalls = 0;
    amount->setValidator([&](std::optional<int64_t>) -> std::optional<QString> {
        ++validatorCalls;
        return std::nullopt;
    });
    const struct {
        MoneyField* field;
        const char* text;
        const char* error;
    } cases[] = {
        {amount, "", "The amount must be above zero."},
        {amount, "  ", "The amount must be above zero."},
        {amount, "0", "The amount must be above zero."},
        {amount, "0,00", "The amount must be above zero."},
        {amount, ",", "Enter a valid number"},
        {quantity, "", "The quantity must be above zero."},
        {quantity, "0,000", "The quantity must be above zero."},
        {optional, "", ""},
        {optional, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.field->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(c.field->validate(), *c.error == 0);
        EXPECT_EQ(c.field->errorText(), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(validatorCalls, 0);
    // Checked through the form: the first refused field takes the focus.
    amount->setText("0");
    EXPECT_FALSE(validateForm(form));
    EXPECT_TRUE(amount->edit()->hasFocus());
    // A 0 still typed keeps the words; the key that gives a value takes them away.
    amount->edit()->selectAll();
    QTest::keyClick(amount->edit(), Qt::Key_0);
    EXPECT_EQ(amount->errorText(), "The amount must be above zero.");
    QTest::keyClicks(amount->edit(), ",5");
    EXPECT_EQ(amount->errorText(), "");
    EXPECT_TRUE(amount->validate());
    EXPECT_EQ(validatorCalls, 1);
    EXPECT_EQ(amount->amount(), 50);
    // The words follow the language.
    quantity->setText("");
    quantity->validate();
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(quantity->errorText(), QStringLiteral("La quantité doit être supérieure à zéro."));
}

// A dialog of makeDialog accepts only when its fields check: Enter in a field wired to accept, or
// its confirming button, leaves it open on the error.
TEST_F(WidgetsTest, AFormDialogStaysOpenOnAFieldThatDoesNotCheck) {
    auto* host = show(new QWidget);
    QDialog* dialog = makeDialog(host, QStringLiteral("boundDialog"));
    auto* layout = new QVBoxLayout(dialog);
    auto* field = new MoneyField("Amount", dialog);
    layout->addWidget(field);
    QPushButton* ok = addDialogButtons(dialog, layout, QStringLiteral("Save"));
    QObject::connect(field, &MoneyField::submitted, dialog, &QDialog::accept);
    int accepted = 0;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&] { ++accepted; });
    dialog->show();
    for (const char* typed : {"100000000000000", "-12"}) {
        SCOPED_TRACE(typed);
        field->setText(QString());
        QTest::keyClicks(field->edit(), QString::fromLatin1(typed));
        QTest::keyClick(field->edit(), Qt::Key_Return);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(accepted, 0);
        EXPECT_TRUE(dialog->isVisible());
    }
    field->setText("12");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(accepted, 1);
}

TEST_F(WidgetsTest, MoneyTextIsTheAmountTextWithEqualDigitCells) {
    auto* text = show(new MoneyText(123450));
    EXPECT_EQ(text->text(), formatMoney(123450));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    text->setAmount(-500);
    EXPECT_EQ(text->text(), formatMoney(-500));
    const QFont f = text->font();
    EXPECT_DOUBLE_EQ(MoneyText::tabularWidth(f, "1 111,11"), MoneyText::tabularWidth(f, "8 888,88"));
    EXPECT_EQ(MoneyText::tabularWidth(f, "1"), MoneyText::tabularWidth(f, "0"));
    // Painted: something is drawn, at the start of the row (left in English).
    const QImage img = text->grab().toImage();
    int firstInk = img.width();
    const QColor bg = img.pixelColor(img.width() - 1, 0);
    for (int x = 0; x < img.width() && firstInk == img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) != bg) {
                firstInk = x;
                break;
            }
    EXPECT_LT(firstInk, 10);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// Where the glyph of `text[at]` starts on a right-to-left line.
qreal xOf(const QString& text, qsizetype at) {
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    return line.cursorToX(static_cast<int>(at));
}

// In an Arabic sentence a negative amount still reads "-4 750 DA": the sign before the digits.
TEST(MoneyInArabicText, TheMinusSignStaysBeforeTheDigits) {
    for (const int64_t amount : {int64_t{-475000}, int64_t{-5}}) {
        const QString text = QStringLiteral("الباقي ") + moneyInText(amount) + QStringLiteral(" فقط");
        EXPECT_LT(xOf(text, text.indexOf(u'-')), xOf(text, text.indexOf(u'-') + 1)) << amount;
    }
}

}  // namespace
}  // namespace vantrel
