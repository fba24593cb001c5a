/*
 * Checks the functions that turn values into workbook text: column letters, real numbers, escaped
 * XML and sheet names. Most of it is tables of inputs with the exact output expected; real numbers
 * are also put through a round trip over many bit patterns. The tests share no state, but
 * leaveDigitsOnTheStack has to run right before the conversion it is meant to disturb.
 */
#include "core/print/xlsx_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <random>

namespace vantrel::print::xlsx {
namespace {

// There is no digit for zero, so Z is followed by AA: 27 = 1 × 26 + 1. In the same way 702 = 26 ×
// 26 + 26 gives ZZ, and 16384 = 24 × 676 + 6 × 26 + 4 gives XFD, the last column a sheet can have.
TEST(XlsxText, ColumnLettersAreBijectiveBase26) {
    const std::pair<int64_t, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                                                     {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [column, letters] : cases) EXPECT_EQ(columnLetters(column), QByteArray(letters)) << column;
}

// The rows fix where the form changes: 1e-6 and 1e20 are written out in full, 1e-7 and 1e21 take
// an exponent. Whole numbers in fixed form keep ".0", and negative zero keeps its sign. Infinities
// and NaN have no text and give an empty string.
TEST(XlsxText, RealsTakeTheShortestRoundTripDigitsInFixedOrExponentForm) {
    const std::pair<double, const char*> cases[] = {
        {12.0, "12.0"},
        {5.0, "5.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1234.5678, "1234.5678"},
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},
        {-2.5e-10, "-2.5e-10"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(realText(v), QByteArray(text)) << text;
}

// Fills the stack below the caller with digits, as earlier work may leave it: a reader that runs
// past the text it was given would take them into the number.
[[gnu::noinline]] void leaveDigitsOnTheStack() {
    // volatile keeps the compiler from dropping writes that nothing reads. As the function is not
    // inlined, the array lies in a frame that is released on return, where the next call can reuse
    // the space.
    volatile char junk[8192];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<char>('0' + i % 10);
}

TEST(XlsxText, EveryRealReadsBackToTheSameDouble) {
    // The seed is fixed, so a failing value comes up again on the next run.
    std::mt19937_64 random(17);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        double v;
        const uint64_t b = bits(random);
        // Random bits copied into a double reach every range of exponents, tiny and huge values
        // included, which random numbers from a plain interval would hardly touch.
        std::memcpy(&v, &b, sizeof v);
        // Infinities and NaN have no text to read back; the table above covers them.
        if (!std::isfinite(v)) continue;
        leaveDigitsOnTheStack();
        const QByteArray text = realText(v);
        // A point or an exponent marks the text as a real number, so that it cannot be taken for
        // an integer.
        ASSERT_TRUE(text.contains('.') || text.contains('e')) << text.constData();
        ASSERT_EQ(std::strtod(text.constData(), nullptr), v) << text.constData();
    }
}

// An ampersand is escaped even when it already begins an entity, so "&amp;" becomes "&amp;amp;"
// and reads back as it was typed. The apostrophe, tabs and line breaks stay as they are. Half a
// surrogate pair is dropped while a whole pair is kept; the two halves with a "y" between them do
// not count as a pair.
TEST(XlsxText, EscapesFourCharactersAndDropsWhatXmlCannotHold) {
    const QChar highAlone(char16_t(0xD83D));
    const QChar lowAlone(char16_t(0xDE00));
    const struct {
        QString text;
        QByteArray xml;
    } cases[] = {
        {QStringLiteral("a<b>\"c'"), "a&lt;b&gt;&quot;c'"},
        {QStringLiteral("&amp; & &lt;"), "&amp;amp; &amp; &amp;lt;"},
        {QStringLiteral("line 1\nline 2\r\tend"), "line 1\nline 2\r\tend"},
        {QStringLiteral("قهوة 😀 é"), "قهوة 😀 é"},
        {QString(QChar(0x00)) + u'a' + QChar(0x08) + QChar(0x0B) + QChar(0x0C) + u'b' + QChar(0x0E) + QChar(0x1F) +
             QChar(0xFFFE) + QChar(0xFFFF) + u'c',
         "abc"},
        {QStringLiteral("x") + highAlone + QStringLiteral("y") + lowAlone + QStringLiteral("z") + highAlone, "xyz"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        // appendXmlText adds to what the array already holds, so each case starts with an empty
        // one.
        QByteArray out;
        appendXmlText(out, c.text);
        EXPECT_EQ(out, c.xml) << c.xml.constData();
    }
}

// Names are limited to 31 UTF-16 units, and a number added to a repeated name has to fit as well:
// " (2)" takes 4, which leaves 27 of the x's. With 26 b's and an emoji, a cut at 27 would split
// the pair, so only the b's remain. A name with nothing usable is called after its position, as in
// "Sheet2". When "A (2)" is already taken, "a" moves on to "a (3)", since case is ignored.
TEST(XlsxText, SheetNamesAreMadeAcceptable) {
    const QString x31(31, u'x');
    const QString a30(30, u'a');
    const QString smile = QStringLiteral("😀");  // two UTF-16 units
    const struct {
        std::vector<QString> requested;
        std::vector<QString> listed;
    } cases[] = {
        {{x31 + u'y'}, {x31}},
        {{x31}, {x31}},
        {{QStringLiteral("A&B"), QStringLiteral("مبيعات اليوم")}, {QStringLiteral("A&B"), QStringLiteral("مبيعات اليوم")}},
        {{QStringLiteral("[a]:b*c?d/e\\f")}, {QStringLiteral("_a__b_c_d_e_f")}},
        {{QStringLiteral("Sales"), QString(), QStringLiteral("\x01")}, {QStringLiteral("Sales"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}},
        // A cut never leaves half a surrogate pair behind.
        {{a30 + smile}, {a30}},
        {{QString(29, u'a') + smile}, {QString(29, u'a') + smile}},
        // Equal after the cut, ignoring case: numbered, still within 31 units.
        {{QStringLiteral("Sales"), QStringLiteral("sales"), QStringLiteral("SALES")},
         {QStringLiteral("Sales"), QStringLiteral("sales (2)"), QStringLiteral("SALES (3)")}},
        {{x31 + u'1', x31 + u'2'}, {x31, QString(27, u'x') + QStringLiteral(" (2)")}},
        {{QStringLiteral("A (2)"), QStringLiteral("A"), QStringLiteral("a")},
         {QStringLiteral("A (2)"), QStringLiteral("A"), QStringLiteral("a (3)")}},
        {{QStringLiteral("Sheet2"), QString()}, {QStringLiteral("Sheet2"), QStringLiteral("Sheet2 (2)")}},
        {{QString(26, u'b') + smile + u'!', QString(26, u'b') + smile + u'!'},
         {QString(26, u'b') + smile + u'!', QString(26, u'b') + QStringLiteral(" (2)")}},
    };
    for (const auto& c : cases) {
        const std::vector<QString> listed = sheetNames(c.requested);
        EXPECT_EQ(listed, c.listed) << c.requested.front().toStdString();
        // The limit is checked on its own too, so a wrong expected name in the table cannot hide
        // one that is too long.
        for (const QString& name : listed) EXPECT_LE(name.size(), kMaxSheetName);
    }
}

}  // namespace
}  // namespace vantrel::print::xlsx
