#pragma once
// The value of a calculator expression: digits, ".", "+", "-", "×" and "÷", multiplication and
// division binding tighter, same-rank operators from left to right. Odd input gets a meaning
// rather than an error: of two operators in a row the last wins, an operator at the very start
// other than "-" is dropped, a trailing operator is left out, and a number that follows another
// without an operator (the "3" of "1.2.3") is left out. A division by zero, and a result too large
// to write as a number, are invalid.

#include <QString>

#include <optional>

namespace vantrel {

std::optional<double> calcEval(const QString& text);

// What "=" leaves in the expression: the integer's digits for a whole value, else two decimals;
// the empty text for an invalid expression.
QString calcResultText(const QString& expression);

// The value with exactly two decimals, as the display's second line shows it.
QString calcTwoDecimals(double value);

}  // namespace vantrel
