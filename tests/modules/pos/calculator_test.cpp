// The calculator's evaluation rules and its keypad, pressed as a cashier would.
#include "modules/pos/calculator/calc_eval.h"
#include "modules/pos/calculator/calculator_pad.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// The multiply and divide signs are the characters U+00D7 and U+00F7, not '*' and '/'; they serve
// both inside expressions and as key names for the pad.
const QString times(QChar(0x00D7));
const QString divide(QChar(0x00F7));

TEST(CalcEvalTest, OddInputGetsTheMeaningOfItsRules) {
    struct Case {
        QString text;
        std::optional<double> value;
    };
    // Of two operators in a row the last one counts, so 5+×3 gives 15. An operator with nothing
    // before or after it is dropped, and a number ends at its second point. Division by zero
    // spoils the whole expression, even with +1 after it.
    const Case cases[] = {
        {"2+3" + times + "4", 14},  {"-5+2", -3},          {"8" + divide + "0", std::nullopt},
        {"8" + divide + "0+1", std::nullopt},               {"5+", 5},
        {"5+" + times + "3", 15},   {times + "5", 5},      {"1.2.3", 1.2},
        {"", std::nullopt},          {"abc", std::nullopt}, {"5.", 5},
        {"10-2-3", 5},               {"8" + divide + "2" + times + "3", 12},
        {QString(400, QLatin1Char('9')), std::nullopt},  // infinite: no usable value
    };
    // An empty optional equals only another empty one, so a 0 returned for invalid text would fail
    // here.
    for (const Case& c : cases) EXPECT_EQ(calcEval(c.text), c.value) << c.text.toStdString();
}

// In doubles 0.1+0.2 is slightly more than 0.3, so the two decimals also hide the rounding error.
// No value gives an empty text.
TEST(CalcEvalTest, EqualsWritesWholeValuesAsIntegersElseTwoDecimals) {
    EXPECT_EQ(calcResultText("0.1+0.2"), "0.30");
    EXPECT_EQ(calcResultText("10" + divide + "4"), "2.50");
    EXPECT_EQ(calcResultText("6" + divide + "3"), "2");
    EXPECT_EQ(calcResultText("12" + times + "2"), "24");
    EXPECT_EQ(calcResultText("8" + divide + "0"), "");
}

TEST(CalculatorPadTest, KeysBuildTheExpressionAndTheDisplayFollows) {
    test::useLook(Lang::En);
    CalculatorPad pad;
    pad.show();
    EXPECT_EQ(pad.expressionLabel()->text(), "0");
    QTest::mouseClick(pad.key(QString(QChar(0x232B))), Qt::LeftButton);  // ⌫ on nothing
    EXPECT_EQ(pad.expression(), "");
    // The minus key is named by U+2212, yet it adds a plain '-' to the expression.
    for (const QString& k : QStringList{"7", QString(QChar(0x2212)), "2", times, "3"})
        QTest::mouseClick(pad.key(k), Qt::LeftButton);
    EXPECT_EQ(pad.expression(), "7-2" + times + "3");
    // The running result keeps two decimals even for a whole value: 7-2×3 shows 1.00, while "="
    // then writes 1.
    EXPECT_EQ(pad.resultLabel()->text(), "= 1.00");
    QTest::mouseClick(pad.key("="), Qt::LeftButton);
    EXPECT_EQ(pad.expression(), "1");
    // These keys continue from the 1 left by "=", making 1÷0.
    for (const QString& k : QStringList{divide, "0", "="}) QTest::mouseClick(pad.key(k), Qt::LeftButton);
    EXPECT_EQ(pad.expression(), "");  // invalid: emptied
    EXPECT_EQ(pad.expressionLabel()->text(), "0");
    QTest::mouseClick(pad.key("9"), Qt::LeftButton);
    QTest::mouseClick(pad.key("C"), Qt::LeftButton);
    EXPECT_EQ(pad.expression(), "");
}

TEST(CalculatorPadTest, TheEmbeddedFormHidesThroughItsAction) {
    test::useLook(Lang::Fr);
    int hidden = 0;
    // The counter is captured by reference, so it is declared before the pad and outlives it.
    CalculatorPad pad([&] { ++hidden; });
    pad.show();
    EXPECT_EQ(pad.hideButton()->toolTip(), "Masquer");
    QTest::mouseClick(pad.hideButton(), Qt::LeftButton);
    EXPECT_EQ(hidden, 1);
    // A key that takes no focus leaves the keyboard with whichever field had it.
    EXPECT_EQ(pad.key("7")->focusPolicy(), Qt::NoFocus);
    test::useLook(Lang::En);
}

TEST(CalculatorPadTest, TheDialogIsThreeHundredWideAndCloses) {
    test::useLook(Lang::En);
    QWidget window;
    window.show();
    // The future stands for the dialog's closing, so it must still be unfinished while the dialog
    // is open.
    QFuture<void> closed = showCalculator(&window);
    auto* dialog = window.findChild<QDialog*>("calculatorDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Calculator");
    EXPECT_EQ(dialog->findChild<CalculatorPad*>()->width(), 300);
    EXPECT_FALSE(closed.isFinished());
    QPushButton* close = nullptr;
    // The button is found by its English label, which depends on the look set above.
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return closed.isFinished(); }));
}

}  // namespace
