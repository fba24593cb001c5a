/*
 * Evaluates a typed sum of numbers and the four operators, with × and ÷ binding tighter than + and
 * -. The text is cut into tokens, then read once from left to right with a stack of numbers and a
 * stack of operators; products are worked out on the way and sums at the end. Text with no usable
 * result gives no value, which becomes an empty string when formatted.
 */
#include "modules/pos/calculator/calc_eval.h"

#include <cmath>
#include <limits>
#include <vector>

namespace vantrel {

namespace {

const QChar kTimes(0x00D7);
const QChar kDivide(0x00F7);

// Only ASCII digits count; digits of other scripts are skipped like any unknown character.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isOperator(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-') || c == kTimes || c == kDivide; }

struct Token {
    bool isNumber;
    QString text;
};

// Every number (digits, an optional point, digits) and operator, left to right; anything else,
// a point not preceded by a digit included, is skipped.
std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isDigit(c)) {
            qsizetype end = i;
            while (end < text.size() && isDigit(text[end])) ++end;
            // The point is taken even with no digit after it, so "12." is one token; the evaluator
            // drops that point.
            if (end < text.size() && text[end] == QLatin1Char('.')) {
                ++end;
                while (end < text.size() && isDigit(text[end])) ++end;
            }
            tokens.push_back({true, text.mid(i, end - i)});
            i = end;
        } else {
            if (isOperator(c)) tokens.push_back({false, QString(c)});
            ++i;
        }
    }
    return tokens;
}

}  // namespace

std::optional<double> calcEval(const QString& text) {
    const std::vector<Token> tokens = tokenize(text);
    if (tokens.empty()) return std::nullopt;
    std::vector<double> numbers;
    std::vector<QChar> ops;
    for (const Token& t : tokens) {
        if (!t.isNumber) {
            const QChar op = t.text[0];
            if (numbers.empty() && op == QLatin1Char('-')) {
                // A zero is put in front, so "-5+3" is worked out as 0-5+3 and gives -2.
                numbers.push_back(0);  // a leading minus
                ops.push_back(op);
            } else if (numbers.size() > ops.size()) {
                ops.push_back(op);
            } else if (!ops.empty()) {
                // In a run of operators the last one wins: "8+×2" gives 16, and "6×-2" is read as
                // 6-2. An operator before any number, other than a minus, is dropped.
                ops.back() = op;
            }
            continue;
        }
        QString digits = t.text;
        if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
        bool ok = false;
        const double b = digits.toDouble(&ok);
        // A number too large for a double fails with an infinite value; it is carried on as
        // infinity, so "1÷" such a number gives 0. Other failures stop here.
        if (!ok && !std::isinf(b)) return std::nullopt;
        const double value = ok ? b : std::numeric_limits<double>::infinity();
        // Products are applied as soon as their right side is known, leaving only + and - for the
        // end: "2+3×4" holds 2 and 12 by then and gives 14, and "8÷4×2" gives 4.
        if (!ops.empty() && (ops.back() == kTimes || ops.back() == kDivide)) {
            const QChar op = ops.back();
            ops.pop_back();
            const double a = numbers.back();
            numbers.pop_back();
            if (op == kTimes)
                numbers.push_back(a * value);
            else
                numbers.push_back(value == 0 ? std::numeric_limits<double>::quiet_NaN() : a / value);
        } else {
            numbers.push_back(value);
        }
    }
    if (numbers.empty()) return std::nullopt;
    double result = numbers[0];
    // The second test ignores an operator still waiting for its right side, so "5+" gives 5 while
    // the cashier is typing.
    for (std::size_t i = 0; i < ops.size() && i + 1 < numbers.size(); ++i)
        result = ops[i] == QLatin1Char('-') ? result - numbers[i + 1] : result + numbers[i + 1];
    // Not-a-number (a division by zero) and an infinite value (hundreds of digits) have no text
    // a cashier could use.
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

QString calcTwoDecimals(double value) { return QString::number(value, 'f', 2); }

QString calcResultText(const QString& expression) {
    const std::optional<double> value = calcEval(expression);
    if (!value) return QString();
    // Whole results show no decimals and others show two: "6÷2" gives "3", "10÷4" gives "2.50".
    if (*value == std::floor(*value)) return QString::number(*value, 'f', 0);
    return calcTwoDecimals(*value);
}

}  // namespace vantrel
