/*
 * Spells an amount given in hundredths as dinars and centimes in French, English or Arabic.
 * amountInWords drops the sign, checks the bound, splits off the last two digits and hands both
 * parts to one language's function. Each language then works in the same layers: a number is cut
 * into groups of three digits, a helper spells one group from 1 to 999, and the scale word follows
 * it. Groups of zero are skipped, so zero itself is handled up front in each number function.
 */
#include "core/money/amount_in_words.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace vantrel {

namespace {

using Words20 = std::array<const char*, 20>;
using Words10 = std::array<const char*, 10>;

const QString& sp() {
    static const QString s = QStringLiteral(" ");
    return s;
}

// Upper-casing one character is enough for the words used here, such as "zéro" to "Zéro".
QString cap(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1);
}

// ---- French -------------------------------------------------------------

constexpr Words20 kFrUnits = {"zéro", "un", "deux", "trois", "quatre", "cinq", "six",
                              "sept", "huit", "neuf", "dix", "onze", "douze", "treize",
                              "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
// Index is the tens digit; 7 and 9 are built on 6 and 8 with 10..19.
constexpr Words10 kFrTens = {"", "", "vingt", "trente", "quarante", "cinquante",
                             "soixante", "soixante", "quatre-vingt", "quatre-vingt"};

QString frUnit(int n) { return QString::fromUtf8(kFrUnits[n]); }
QString frTen(int t) { return QString::fromUtf8(kFrTens[t]); }

QString fr99(int n) {
    if (n < 20) return frUnit(n);
    const int t = n / 10, u = n % 10;
    // Seventy and ninety count on from sixty and eighty: 75 is "soixante" plus unit 15,
    // "soixante-quinze". 71 takes " et " ("soixante et onze") while 91 takes the hyphen
    // ("quatre-vingt-onze").
    if (t == 7 || t == 9)
        return frTen(t) + (t == 7 && u == 1 ? QStringLiteral(" et ") : QStringLiteral("-")) + frUnit(10 + u);
    // Only a bare 80 carries the s: 80 is "quatre-vingts", 81 "quatre-vingt-un". That is also why
    // 81 is kept out of the "et un" rule on the next line, which serves 21 to 61.
    if (u == 0) return t == 8 ? QStringLiteral("quatre-vingts") : frTen(t);
    if (u == 1 && t != 8) return frTen(t) + QStringLiteral(" et un");
    return frTen(t) + u'-' + frUnit(u);
}

// `plural` off where the number multiplies "mille": "deux cent mille",
// "quatre-vingt mille".
QString fr999(int n, bool plural = true) {
    // 100 is "cent" without "un". 200 is "deux cents", but 250 is "deux cent cinquante", because
    // the s stays only when nothing follows.
    const int h = n / 100, r = n % 100;
    QStringList parts;
    if (h == 1) parts << QStringLiteral("cent");
    else if (h >= 2) parts << frUnit(h) + QStringLiteral(" cent") + (r == 0 && plural ? QStringLiteral("s") : QString());
    if (r > 0) {
        QString w = fr99(r);
        if (!plural && w == QLatin1String("quatre-vingts")) w = QStringLiteral("quatre-vingt");
        parts << w;
    }
    return parts.join(sp());
}

QString frNumber(int64_t n) {
    if (n == 0) return frUnit(0);
    // Cuts the number into groups: 1 234 567 890 gives 1, 234, 567 and 890. The milliards are not
    // reduced modulo 1000, so they rely on the bound checked in amountInWords.
    const int milliards = static_cast<int>(n / 1'000'000'000);
    const int millions = static_cast<int>(n / 1'000'000 % 1000);
    const int thousands = static_cast<int>(n / 1000 % 1000);
    const int rest = static_cast<int>(n % 1000);
    QStringList parts;
    if (milliards > 0) parts << fr999(milliards) + QStringLiteral(" milliard") + (milliards >= 2 ? "s" : "");
    if (millions > 0) parts << fr999(millions) + QStringLiteral(" million") + (millions >= 2 ? "s" : "");
    // 1000 is "mille", not "un mille". In 1 200 080 the parts are "un million", "deux cent mille"
    // without the s, and "quatre-vingts" with it.
    if (thousands == 1) parts << QStringLiteral("mille");
    else if (thousands > 1) parts << fr999(thousands, false) + QStringLiteral(" mille");
    if (rest > 0) parts << fr999(rest);
    return parts.join(sp());
}

QString fr(int64_t whole, int centimes) {
    // French plurals start at two, so 0 and 1 both take the singular: "Zéro dinar algérien". An
    // amount of 150 gives "Un dinar algérien et cinquante centimes".
    const QString p = whole >= 2 ? QStringLiteral("s") : QString();
    QString s = frNumber(whole) + QStringLiteral(" dinar") + p + QString::fromUtf8(" algérien") + p;
    if (centimes != 0)
        s += QStringLiteral(" et ") + frNumber(centimes) + QStringLiteral(" centime") + (centimes >= 2 ? "s" : "");
    return cap(s);
}

// ---- English ------------------------------------------------------------

constexpr Words20 kEnUnits = {"zero", "one", "two", "three", "four", "five", "six",
                              "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen",
                              "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr Words10 kEnTens = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// "and" joins only the hundreds to what follows within one group: 342 is "three hundred and
// forty-two". A multiple of 100 has a single part, so no "and" appears.
QString en999(int n) {
    QStringList parts;
    if (n / 100 > 0) parts << QLatin1String(kEnUnits[n / 100]) + QStringLiteral(" hundred");
    if (const int r = n % 100; r > 0) {
        if (r >= 20)
            parts << QLatin1String(kEnTens[r / 10]) +
                         (r % 10 != 0 ? QStringLiteral("-") + QLatin1String(kEnUnits[r % 10]) : QString());
        else
            parts << QLatin1String(kEnUnits[r]);
    }
    return parts.join(QStringLiteral(" and "));
}

QString enNumber(int64_t n) {
    if (n == 0) return QStringLiteral("zero");
    struct Scale { int64_t size; const char* word; };
    static constexpr std::array<Scale, 3> scales = {
        {{1'000'000'000, "billion"}, {1'000'000, "million"}, {1000, "thousand"}}};
    QStringList parts;
    // Runs from the largest scale down, which sets the word order: 2342 gives k = 2 for "two
    // thousand", then 342 is left for the last group.
    for (const Scale& s : scales)
        if (const int k = static_cast<int>(n / s.size % 1000); k > 0)
            parts << en999(k) + sp() + QLatin1String(s.word);
    if (const int rest = static_cast<int>(n % 1000); rest > 0) parts << en999(rest);
    return parts.join(sp());
}

QString en(int64_t whole, int centimes) {
    // Unlike French, everything but exactly 1 is plural, zero included: "Zero Algerian dinars".
    QString s = enNumber(whole) + QStringLiteral(" Algerian dinar") + (whole != 1 ? "s" : "");
    if (centimes != 0)
        s += QStringLiteral(" and ") + enNumber(centimes) + QStringLiteral(" centime") + (centimes != 1 ? "s" : "");
    return cap(s);
}

// ---- Arabic -------------------------------------------------------------

constexpr Words20 kArUnits = {"صفر", "واحد", "اثنان", "ثلاثة", "أربعة", "خمسة", "ستة",
                              "سبعة", "ثمانية", "تسعة", "عشرة", "أحد عشر", "اثنا عشر",
                              "ثلاثة عشر", "أربعة عشر", "خمسة عشر", "ستة عشر", "سبعة عشر",
                              "ثمانية عشر", "تسعة عشر"};
constexpr Words10 kArHundreds = {"", "مائة", "مائتان", "ثلاثمائة", "أربعمائة", "خمسمائة",
                                 "ستمائة", "سبعمائة", "ثمانمائة", "تسعمائة"};
constexpr Words10 kArTens = {"", "", "عشرون", "ثلاثون", "أربعون", "خمسون", "ستون", "سبعون", "ثمانون", "تسعون"};

// A space, then the letter waw joined to the next word.
const QString& arAnd() {
    static const QString s = QString::fromUtf8(" و");
    return s;
}

// Each part is joined by waw: 125 gives hundred, then five, then twenty. Below 20 the unit table
// has the whole word, so the two empty entries that open the tens table are not read.
QString ar999(int n) {
    QStringList parts;
    if (n / 100 > 0) parts << QString::fromUtf8(kArHundreds[n / 100]);
    if (const int r = n % 100; r > 0) {
        if (r >= 20 && r % 10 != 0)  // the unit is said before the ten
            parts << QString::fromUtf8(kArUnits[r % 10]) + arAnd() + QString::fromUtf8(kArTens[r / 10]);
        else if (r >= 20)
            parts << QString::fromUtf8(kArTens[r / 10]);
        else
            parts << QString::fromUtf8(kArUnits[r]);
    }
    return parts.join(arAnd());
}

struct ArScaleWords { const char* one; const char* two; const char* few; const char* many; };

// One and two are said by the scale word alone, in its singular or dual form. From three on the
// count is spelled first: 5 thousand takes the "few" form, 15 thousand the "many" form.
QString arScale(int k, const ArScaleWords& w) {
    if (k == 1) return QString::fromUtf8(w.one);
    if (k == 2) return QString::fromUtf8(w.two);
    return ar999(k) + sp() + QString::fromUtf8(k <= 10 ? w.few : w.many);
}

QString arNumber(int64_t n) {
    if (n == 0) return QString::fromUtf8(kArUnits[0]);
    static constexpr ArScaleWords kMilliard = {"مليار", "ملياران", "مليارات", "مليار"};
    static constexpr ArScaleWords kMillion = {"مليون", "مليونان", "ملايين", "مليون"};
    static constexpr ArScaleWords kThousand = {"ألف", "ألفان", "آلاف", "ألف"};
    // Must stay below 1000, since ar999 uses the hundreds digit as an index into a table of ten
    // words; the bound in amountInWords has to ensure it.
    const int milliards = static_cast<int>(n / 1'000'000'000);
    const int millions = static_cast<int>(n / 1'000'000 % 1000);
    const int thousands = static_cast<int>(n / 1000 % 1000);
    const int rest = static_cast<int>(n % 1000);
    QStringList parts;
    if (milliards > 0) parts << arScale(milliards, kMilliard);
    if (millions > 0) parts << arScale(millions, kMillion);
    if (thousands > 0) parts << arScale(thousands, kThousand);
    if (rest > 0) parts << ar999(rest);
    // Groups are joined by waw as well, where French and English use a plain space.
    return parts.join(arAnd());
}

QString ar(int64_t whole, int centimes) {
    // No cap() here, as Arabic script has no upper case.
    QString s = arNumber(whole) + QString::fromUtf8(" دينار جزائري");
    if (centimes != 0) s += arAnd() + arNumber(centimes) + QString::fromUtf8(" سنتيم");
    return s;
}

}  // namespace

QString amountInWords(int64_t amount, const QString& language) {
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not fit in int64_t. The sign is not spelled: -12345 and 12345 both give 123
    // dinars and 45 centimes.
    const uint64_t m = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    if (m / 100 > static_cast<uint64_t>(kMaxAmountInWordsUnits))
        throw std::out_of_range("amount too large to spell in words");
    const auto whole = static_cast<int64_t>(m / 100);
    const auto centimes = static_cast<int>(m % 100);
    if (language == QLatin1String("ar")) return ar(whole, centimes);
    if (language == QLatin1String("en")) return en(whole, centimes);
    // Any code other than "ar" and "en" gets French.
    return fr(whole, centimes);
}

}  // namespace vantrel
