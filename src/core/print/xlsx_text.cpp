/*
 * Produces the exact characters that a sheet's XML holds for cell references, numbers and strings,
 * and settles sheet names that differ from each other within one workbook. Escaped text and sheet
 * names both pass through forEachAllowed, so the two drop the same characters. Numbers go through
 * std::to_chars, which ignores the locale, so the decimal mark is a point on every machine. No
 * state is kept between calls, and the append functions only add to the end of the caller's
 * buffer.
 */
#include "core/print/xlsx_text.h"

#include <QSet>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vantrel::print::xlsx {
namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A single UTF-16 unit that XML 1.0 cannot hold (surrogates are judged in pairs by the callers).
bool forbiddenUnit(char16_t u) {
    if (u < 0x20) return u != 0x09 && u != 0x0A && u != 0x0D;
    return u == 0xFFFE || u == 0xFFFF;
}

// Expects a code point that forEachAllowed let through, so never a lone surrogate. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    } else if (cp < 0x10000) {
        const char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                           static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

// Calls f(codePoint, unitsUsed) for every character XML 1.0 can hold, in order.
template <class F>
void forEachAllowed(QStringView text, F&& f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (isHighSurrogate(u)) {
            // The bound is tested before the next unit is read. A high surrogate without its
            // partner is dropped alone, and the unit after it is then judged for itself.
            if (i + 1 < n && isLowSurrogate(text[i + 1].unicode())) {
                const char16_t low = text[i + 1].unicode();
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                f(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00), 2);
                ++i;
            }
        } else if (!isLowSurrogate(u) && !forbiddenUnit(u)) {
            f(char32_t(u), 1);
        }
    }
}

bool refusedInSheetName(QChar c) {
    switch (c.unicode()) {
    case u'[': case u']': case u':': case u'*': case u'?': case u'/': case u'\\': return true;
    default: return false;
    }
}

}  // namespace

void appendColumnLetters(QByteArray& out, int64_t column) {
    char buf[16];  // 26^14 > 2^63
    int len = 0;
    // There is no letter for zero, hence the n - 1 in both places. Column 28 gives 'B' (27 % 26 =
    // 1), then n = 1 gives 'A'; the letters come out last first and are reversed below to "AB". A
    // column of zero or less appends nothing.
    for (int64_t n = column; n > 0; n = (n - 1) / 26) buf[len++] = static_cast<char>('A' + (n - 1) % 26);
    while (len > 0) out.append(buf[--len]);
}

QByteArray columnLetters(int64_t column) {
    QByteArray out;
    appendColumnLetters(out, column);
    return out;
}

void appendInteger(QByteArray& out, int64_t v) {
    // The longest value, the lowest int64_t, takes 20 characters with its sign, so the conversion
    // cannot run out of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<qsizetype>(res.ptr - buf));
}

QByteArray realText(double v) {
    if (!std::isfinite(v)) return {};
    // The shortest round-trip digits, taken in exponent form so that digits and exponent are plain
    // to read off ("3.0000000000000004e-01"), then laid out in fixed or exponent form.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = sci.find('e');
    const bool negative = sci.front() == '-';
    std::string digits;
    // Sign and point are dropped: "-1.25e+01" leaves "125", with the exponent 1 read separately
    // below.
    for (const char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits.push_back(c);
    // The exponent is read from the bounded text: to_chars writes no terminator.
    int exponent = 0;
    const char* expBegin = sci.data() + e + 1;
    if (*expBegin == '+') ++expBegin;  // from_chars takes a minus sign only
    std::from_chars(expBegin, sci.data() + sci.size(), exponent);

    // The sign comes from the text and not from v < 0, so a negative zero gives "-0.0".
    std::string out = negative ? "-" : "";
    if (v == 0) {
        out += "0.0";  // zero is below 10^-6 but reads as a plain 0.0 to every program
    } else if (exponent >= -6 && exponent < 21) {
        const int intDigits = exponent + 1;  // digits before the point; none or fewer when below 1
        if (intDigits <= 0) {
            // 0.00125 has the digits "125" and exponent -3, so intDigits is -2 and two zeros go
            // after the point.
            out += "0." + std::string(static_cast<size_t>(-intDigits), '0') + digits;
        } else if (static_cast<size_t>(intDigits) >= digits.size()) {
            // 1200 has the digits "12" and intDigits 4, so two zeros fill up the whole part before
            // ".0".
            out += digits + std::string(intDigits - digits.size(), '0') + ".0";
        } else {
            // 12.5 has the digits "125" and intDigits 2, so the point goes after "12".
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        // Written from the number, so the zero to_chars pads with is gone: "1e-07" becomes "1e-7".
        out += std::to_string(std::abs(exponent));
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// The quote is escaped as well because workbookXml puts sheet names inside a quoted attribute.
void appendXmlText(QByteArray& out, QStringView text) {
    forEachAllowed(text, [&out](char32_t cp, int) {
        switch (cp) {
        case U'&': out.append("&amp;"); break;
        case U'<': out.append("&lt;"); break;
        case U'>': out.append("&gt;"); break;
        case U'"': out.append("&quot;"); break;
        default: appendUtf8(out, cp);
        }
    });
}

QString xmlAllowedOnly(QStringView text) {
    QString out;
    out.reserve(text.size());
    forEachAllowed(text, [&out](char32_t cp, int units) {
        // Two units mean the code point came from a surrogate pair and has to be split into one
        // again.
        if (units == 2) {
            out.append(QChar::highSurrogate(cp));
            out.append(QChar::lowSurrogate(cp));
        } else {
            out.append(QChar(static_cast<char16_t>(cp)));
        }
    });
    return out;
}

QString cutToUnits(const QString& text, int units) {
    if (text.size() <= units) return text;
    // The text is longer than `units` here, so at(units) exists; the test for units > 0 protects
    // at(units - 1).
    const bool splitsPair = units > 0 && text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate();
    return text.left(splitsPair ? units - 1 : units);
}

std::vector<QString> sheetNames(const std::vector<QString>& requested) {
    std::vector<QString> names;
    names.reserve(requested.size());
    QSet<QString> taken;  // case-folded, as spreadsheet programs compare sheet names
    for (size_t i = 0; i < requested.size(); ++i) {
        QString base = xmlAllowedOnly(requested[i]);
        for (QChar& c : base)
            if (refusedInSheetName(c)) c = u'_';
        // Tested after the filtering, so a name made up only of forbidden characters also gets its
        // position: the third sheet becomes "Sheet3".
        if (base.isEmpty()) base = QStringLiteral("Sheet%1").arg(i + 1);
        QString name = cutToUnits(base, kMaxSheetName);
        // Each try starts from `base` again, so suffixes never pile up. For a 31-unit name used
        // twice, " (2)" takes 4 units and the base is cut to 27. Generated "Sheet" names are
        // checked for clashes too.
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = cutToUnits(base, kMaxSheetName - static_cast<int>(suffix.size())) + suffix;
        }
        taken.insert(name.toCaseFolded());
        names.push_back(name);
    }
    return names;
}

}  // namespace vantrel::print::xlsx
