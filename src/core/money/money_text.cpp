#include "core/money/money_text.h"

#include "core/money/money_math.h"
#include "core/money/stored_bound.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace vantrel {

namespace {

constexpr QChar kNbsp(0x00A0);
constexpr QChar kNarrowNbsp(0x202F);
constexpr QChar kLri(0x2066);
constexpr QChar kPdi(0x2069);

std::mutex& symbolMutex() {
    static std::mutex m;
    return m;
}

QString& symbolStorage() {
    static QString s = QStringLiteral("DA");
    return s;
}

// |v| as unsigned, valid for INT64_MIN too.
uint64_t magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// Decimal digits with a U+00A0 before every group of three, counted from the right.
QString group(uint64_t n) {
    const QString digits = QString::number(n);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype len = digits.size();
    for (qsizetype i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out += kNbsp;
        out += digits[i];
    }
    return out;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Trimmed, with every blank (including U+00A0 and U+202F) removed.
QString stripBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == kNbsp || c == kNarrowNbsp) continue;
        // Direction marks and isolates come along when an amount is copied from a label.
        if (c == QChar(0x200E) || c == QChar(0x200F) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)) continue;
        out += c;
    }
    return out;
}

// A number's text between U+2066 and U+2069; a negative one also starts with a left-to-right
// mark: Qt 6.4 does not resolve the minus sign at the start of an isolate against the isolate's own
// direction and lays it out at the number's far end in Arabic text ("4 750 DA-", "3- قطعة"); the
// mark gives the sign a strong left-to-right neighbour.
QString keptLeftToRight(const QString& number, bool negative) {
    QString out(kLri);
    if (negative) out += QChar(0x200E);
    return out + number + kPdi;
}

QChar asciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }

// Case-insensitive for ASCII letters only, so no locale or Unicode folding
// can turn some other character into a token.
bool equalsAsciiNoCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// Removes one currency token that ends the text. Scanning from the left means
// the longest matching token wins ("DZD" before any shorter one).
QString dropCurrencyToken(const QString& text) {
    static const std::array<QString, 11> tokens = {
        QStringLiteral("DA"),  QString::fromUtf8("دج"), QStringLiteral("DZD"), QString(QChar(0x20AC)),
        QStringLiteral("EUR"), QStringLiteral("MAD"),  QStringLiteral("DH"),  QStringLiteral("TND"),
        QStringLiteral("DT"),  QStringLiteral("$"),    QStringLiteral("USD")};
    const QStringView view(text);
    for (qsizetype p = 0; p < view.size(); ++p) {
        const QStringView tail = view.mid(p);
        for (const QString& t : tokens)
            if (equalsAsciiNoCase(tail, t)) return text.left(p);
    }
    return text;
}

// Digits of an unsigned decimal without sign; none when it exceeds `limit`.
std::optional<uint64_t> readUnsigned(QStringView digits, uint64_t limit) {
    uint64_t v = 0;
    for (QChar c : digits) {
        const uint64_t d = c.unicode() - u'0';
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

}  // namespace

QString currencySymbol() {
    std::lock_guard lock(symbolMutex());
    return symbolStorage();
}

void setCurrencySymbol(const QString& symbol) {
    std::lock_guard lock(symbolMutex());
    symbolStorage() = symbol;
}

QString currencySymbolFromSetting(const std::optional<QString>& setting) {
    return setting ? *setting : QStringLiteral("DA");
}

QString formatMoney(int64_t amount, bool showCurrency) {
    const uint64_t m = magnitude(amount);
    QString out;
    if (amount < 0) out += u'-';
    out += group(m / 100);
    if (const uint64_t cents = m % 100; cents != 0) {
        out += u',';
        out += QChar(u'0' + static_cast<char16_t>(cents / 10));
        out += QChar(u'0' + static_cast<char16_t>(cents % 10));
    }
    if (showCurrency) {
        out += kNbsp;
        out += currencySymbol();
    }
    return out;
}

QString moneyInText(int64_t amount) { return keptLeftToRight(formatMoney(amount), amount < 0); }

QString qtyInText(int64_t qty) { return keptLeftToRight(formatQty(qty), qty < 0); }

QString formatQty(int64_t qty) {
    const uint64_t m = magnitude(qty);
    QString out;
    if (qty < 0) out += u'-';
    out += group(m / 1000);
    if (const uint64_t rest = m % 1000; rest != 0) {
        QString frac = QString::number(rest).rightJustified(3, u'0');
        while (frac.endsWith(u'0')) frac.chop(1);
        out += u',';
        out += frac;
    }
    return out;
}

namespace {

// parseMoney's reading up to the 64-bit limit; `tooLarge` set when the text is an amount whose
// magnitude does not fit in 64 bits.
std::optional<int64_t> readMoney(const QString& input, bool& tooLarge) {
    const QString text = dropCurrencyToken(stripBlanks(input));
    if (text.isEmpty()) return std::nullopt;

    QStringView rest(text);
    const bool negative = rest.startsWith(u'-');
    if (negative) rest = rest.mid(1);
    for (QChar c : rest)
        if (!isAsciiDigit(c) && c != u'.' && c != u',') return std::nullopt;

    // A final "." or "," followed by one or two digits is the decimal mark;
    // every other separator is a grouping mark and is dropped.
    QStringView decimals;
    QStringView integerRun = rest;
    for (qsizetype n : {1, 2}) {
        const qsizetype sep = rest.size() - n - 1;
        if (sep < 0) break;
        const QStringView tail = rest.mid(sep + 1);
        if ((rest[sep] == u'.' || rest[sep] == u',') &&
            std::all_of(tail.begin(), tail.end(), isAsciiDigit)) {
            decimals = tail;
            integerRun = rest.left(sep);
            break;
        }
    }
    QString integerDigits;
    for (QChar c : integerRun)
        if (isAsciiDigit(c)) integerDigits += c;
    if (integerDigits.isEmpty() && decimals.isEmpty()) return std::nullopt;

    // The magnitude must fit in int64 so that the amount can always be negated.
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    const auto whole = readUnsigned(integerDigits, kMax);
    if (!whole) {
        tooLarge = true;
        return std::nullopt;
    }
    uint64_t cents = 0;
    if (!decimals.isEmpty()) {
        cents = (decimals[0].unicode() - u'0') * 10;
        if (decimals.size() == 2) cents += decimals[1].unicode() - u'0';
    }
    if (*whole > (kMax - cents) / 100) {
        tooLarge = true;
        return std::nullopt;
    }
    const int64_t value = static_cast<int64_t>(*whole * 100 + cents);
    return negative ? -value : value;
}

// parseQty's reading up to the 64-bit limit; `tooLarge` set when the text is a quantity beyond it.
std::optional<int64_t> readQty(const QString& input, bool& tooLarge) {
    QString text = stripBlanks(input);
    text.replace(u',', u'.');

    // Grammar: [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    QString mantissa;  // every digit of the number, the point removed
    qsizetype intDigits = 0, fracDigits = 0;
    while (i < n && isAsciiDigit(text[i])) { mantissa += text[i++]; ++intDigits; }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) { mantissa += text[i++]; ++fracDigits; }
    }
    if (intDigits == 0 && fracDigits == 0) return std::nullopt;
    int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
        if (i == n || !isAsciiDigit(text[i])) return std::nullopt;
        constexpr int64_t kExpCap = 1'000'000'000;  // far beyond any value that fits
        while (i < n && isAsciiDigit(text[i])) {
            exponent = std::min(kExpCap, exponent * 10 + (text[i++].unicode() - u'0'));
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    // value * 1000 = mantissa * 10^(exponent - fracDigits + 3), done on the digits.
    qsizetype firstNonZero = 0;
    while (firstNonZero < mantissa.size() && mantissa[firstNonZero] == u'0') ++firstNonZero;
    const QStringView digits = QStringView(mantissa).mid(firstNonZero);
    if (digits.isEmpty()) return 0;
    const int64_t shift = exponent - static_cast<int64_t>(fracDigits) + 3;

    // A negative value reaches one further than a positive one: the smallest 64-bit value
    // (which formatQty writes) must read back.
    const uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1u : 0u);
    const auto beyond = [&tooLarge] {
        tooLarge = true;
        return std::nullopt;
    };
    uint64_t result = 0;
    if (shift >= 0) {
        const auto v = static_cast<int64_t>(digits.size()) + shift > 19 ? std::nullopt : readUnsigned(digits, kMax);
        if (!v) return beyond();
        result = *v;
        for (int64_t k = 0; k < shift; ++k) {
            if (result > kMax / 10) return beyond();
            result *= 10;
        }
    } else {
        const int64_t keep = static_cast<int64_t>(digits.size()) + shift;  // digits before the point
        if (keep < 0) return 0;  // below half a thousandth
        const auto v = keep > 19 ? std::nullopt : readUnsigned(digits.left(keep), kMax);
        if (!v) return beyond();
        result = *v;
        if (digits[keep] >= u'5') {  // the first dropped digit decides, half away from zero
            if (result == kMax) return beyond();
            ++result;
        }
    }
    // Two's complement negation in unsigned arithmetic: 2^63 becomes the smallest value.
    return static_cast<int64_t>(negative ? ~result + 1 : result);
}

}  // namespace

// The typed forms stop at the stored bound: what a field reads, the store keeps, and a restore
// takes back.
std::optional<int64_t> parseMoney(const QString& input) {
    bool tooLarge = false;
    const auto v = readMoney(input, tooLarge);
    return v && withinStoredBound(*v) ? v : std::nullopt;
}

std::optional<int64_t> parseQty(const QString& input) {
    bool tooLarge = false;
    const auto v = readQty(input, tooLarge);
    return v && withinStoredBound(*v) ? v : std::nullopt;
}

namespace {

// A percentage as written, once blanks and one trailing "%" are taken off: a sign, whole digits,
// a decimal mark and decimals. None for anything else.
struct PercentDigits {
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<PercentDigits> percentDigits(const QString& input) {
    QString text = stripBlanks(input);
    if (text.endsWith(u'%')) text.chop(1);
    QStringView rest(text);
    PercentDigits out;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        out.negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    qsizetype i = 0;
    while (i < rest.size() && isAsciiDigit(rest[i])) ++i;
    out.whole = rest.left(i).toString();
    if (i < rest.size() && (rest[i] == u'.' || rest[i] == u',')) {
        const qsizetype start = ++i;
        while (i < rest.size() && isAsciiDigit(rest[i])) ++i;
        out.fraction = rest.mid(start, i - start).toString();
    }
    if (i != rest.size() || (out.whole.isEmpty() && out.fraction.isEmpty())) return std::nullopt;
    return out;
}

// The percentage's magnitude × 10^places, half away from zero on the first digit dropped; the
// largest 64-bit value for one beyond it.
int64_t scaledMagnitude(const PercentDigits& d, int places) {
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    uint64_t v = 0;
    const auto push = [&v](uint64_t digit) {
        if (v > (kMax - digit) / 10) return false;
        v = v * 10 + digit;
        return true;
    };
    for (QChar c : d.whole)
        if (!push(c.unicode() - u'0')) return static_cast<int64_t>(kMax);
    for (int k = 0; k < places; ++k)
        if (!push(k < d.fraction.size() ? d.fraction[k].unicode() - u'0' : 0)) return static_cast<int64_t>(kMax);
    if (places < d.fraction.size() && d.fraction[places] >= u'5' && v < kMax) ++v;
    return static_cast<int64_t>(v);
}

}  // namespace

RateReading readRate(const QString& input) {
    const std::optional<PercentDigits> d = percentDigits(input);
    if (!d) return {std::nullopt, RateFault::Unreadable};
    const int64_t bp = scaledMagnitude(*d, 2);
    // "-0" is 0; any other minus is a rate below 0.
    if (d->negative && bp != 0) return {std::nullopt, RateFault::Negative};
    if (bp > kMaxRateBp) return {std::nullopt, RateFault::AboveHundred};
    return {bp, RateFault::Unreadable};
}

std::optional<int64_t> parseRate(const QString& input) { return readRate(input).bp; }

std::optional<RateFault> rateFault(int64_t bp) {
    if (bp < 0) return RateFault::Negative;
    if (bp > kMaxRateBp) return RateFault::AboveHundred;
    return std::nullopt;
}

std::optional<int64_t> parseSignedPercent(const QString& input, int places) {
    const std::optional<PercentDigits> d = percentDigits(input);
    if (!d) return std::nullopt;
    const int64_t magnitude = scaledMagnitude(*d, std::clamp(places, 0, 18));
    return d->negative ? -magnitude : magnitude;
}

std::optional<int64_t> parseWholeNumber(const QString& input) {
    const QString text = stripBlanks(input);
    QStringView rest(text);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), isAsciiDigit)) return std::nullopt;
    const auto v = readUnsigned(rest, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    const int64_t magnitude = v ? static_cast<int64_t>(*v) : std::numeric_limits<int64_t>::max();
    return negative ? -magnitude : magnitude;
}

bool moneyBeyondBound(const QString& text) {
    bool tooLarge = false;
    const auto v = readMoney(text, tooLarge);
    return tooLarge || (v && !withinStoredBound(*v));
}

bool qtyBeyondBound(const QString& text) {
    bool tooLarge = false;
    const auto v = readQty(text, tooLarge);
    return tooLarge || (v && !withinStoredBound(*v));
}

int64_t vatIncluded(int64_t amount, int64_t rateBp) {
    // A sale must never fail on its VAT line: a rate below zero (which product saving refuses,
    // but an old or replicated row may hold) counts as no VAT, and a huge one as the whole amount.
    if (rateBp <= 0) return 0;
    if (rateBp > std::numeric_limits<int64_t>::max() - 10000) return amount;
    return mulDiv(amount, rateBp, rateBp + 10000);  // |result| < |amount|: always fits
}

}  // namespace vantrel
