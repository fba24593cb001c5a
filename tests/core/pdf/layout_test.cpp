// The layout layer and the helpers every builder shares: direction, alignment, dates, accent colour,
// roll page height, pagination with the page-count footer.
#include "pdf_tools.h"

#include "core/print/pdf_fonts.h"
#include "core/print/pdf_page.h"
#include "core/print/pdf_table.h"
#include "core/print/print_text.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::pdf;
using namespace vantrel::test;

namespace {

// The text helpers are checked by their return values, while the layout is checked by rendering
// small documents and measuring where the words land. Most of those documents go through the roll
// helper of the fixture class, which writes a roll-width PDF; the words are then read back with
// their page and box in points. On that roll the content runs from x = 17.01 to x = 209.76, the
// figures that the position checks rely on. The long-table test builds its own A4 document to
// exercise page breaks and the footer.
TextStyle base(qreal size = 9) { return TextStyle::of(vantrel::pdfFonts().regular, size); }

class LayoutTest : public ::testing::Test {
protected:
    PdfFolder folder;

    // The name serves as file name and as document title, so each call within a test needs its
    // own. The content is taken by value and moved into the document.
    QString roll(const QString& name, std::vector<ColumnItem> content, bool rtl = false) {
        return folder.write(name, renderPdf({.format = rollPageFormat(), .rightToLeft = rtl, .title = name, .content = std::move(content)}));
    }
};

TEST(PrintTextTest, ArabicMeansTheArabicAndArabicSupplementBlocks) {
    // The cases sit on the block edges: U+0750 and U+077F are the first and last of the Arabic
    // Supplement, and U+0780 is just past it. The presentation forms at U+FB50 and U+FE70 do not
    // count. One Arabic letter is enough to turn a mixed text right to left.
    const struct {
        const char16_t* text;
        bool arabic;
    } cases[] = {
        {u"Test Shop", false}, {u"محمد", true},      {u"Client محمد", true}, {u"\u0750", true},  {u"\u077F", true},
        {u"\uFB50\uFE70", false}, {u"\u0780", false}, {u"1 500 DA", false},   {u"1 500 دج", true}, {u"", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(_arabic(text), c.arabic) << text.toStdString();
        EXPECT_EQ(textDirection(text), c.arabic ? Qt::RightToLeft : Qt::LeftToRight) << text.toStdString();
    }
    EXPECT_EQ(_dir(QStringLiteral("ar")), Qt::RightToLeft);
    EXPECT_EQ(_dir(QStringLiteral("fr")), Qt::LeftToRight);
    EXPECT_EQ(_dir(QStringLiteral("en")), Qt::LeftToRight);
}

TEST(PrintTextTest, DatesAreLocalWithWesternDigits) {
    // Tests run in Africa/Algiers (UTC+1, no daylight saving).
    const QDateTime utc(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC);
    // The extra hour carries over into the day, the month and the year.
    EXPECT_EQ(_date(utc), QStringLiteral("01/01/2026 00:30"));
    EXPECT_EQ(dateOnly(utc), QStringLiteral("01/01/2026"));
    EXPECT_EQ(_date(QDateTime(QDate(2025, 3, 4), QTime(7, 5), Qt::UTC)), QStringLiteral("04/03/2025 08:05"));
}

TEST(PrintTextTest, AccentColourReadsDecimalOrHexadecimalArgb) {
    // Decimal and hexadecimal spell the same ARGB number: 4282016744 is 0xFF3A63E8. The alpha byte
    // is kept as given, as in 0x80112233. Text that is not wholly a number, such as "12abc" or a
    // bare "0x", gives the default colour, not the part that could be read.
    const struct {
        std::optional<QString> setting;
        QRgb argb;
    } cases[] = {
        {std::nullopt, 0xFF3A63E8}, {"", 0xFF3A63E8},          {"4282016744", 0xFF3A63E8}, {"0xFF3A63E8", 0xFF3A63E8},
        {"0xff112233", 0xFF112233}, {"4279312947", 0xFF112233}, {"0x80112233", 0x80112233}, {"blue", 0xFF3A63E8},
        {"12abc", 0xFF3A63E8},      {"0x", 0xFF3A63E8},
    };
    for (const auto& c : cases) {
        SettingsMap settings;
        // With no value the key is left out of the map, which is a different case from a key with
        // an empty text.
        if (c.setting) settings.insert(QStringLiteral("invoice_color"), *c.setting);
        EXPECT_EQ(accentColor(settings).rgba(), c.argb) << c.setting.value_or("absent").toStdString();
    }
}

TEST_F(LayoutTest, RollPageIsAsTallAsItsContent) {
    const PdfInfo info = pdfInfo(roll(QStringLiteral("spacer"), {{spacer(100)}}));
    EXPECT_EQ(info.pageWidth, 227);
    // The vertical margins are added to the 100 points of content and the sum is rounded up:
    // 128.35 becomes 129.
    EXPECT_EQ(info.pageHeight, std::ceil(11.34 + 100 + 17.01));
    EXPECT_EQ(info.pages, 1);
}

TEST_F(LayoutTest, RowsMirrorOnArabicPagesButTablesDoNot) {
    // A function, not a variable, so that each of the two pages gets freshly built blocks.
    auto content = [] {
        const TextStyle s = base();
        return std::vector<ColumnItem>{
            {row({RowItem::natural(text("first", s, Qt::AlignLeft, Qt::LeftToRight)),
                  RowItem::natural(text("second", s, Qt::AlignLeft, Qt::LeftToRight))},
                 VAlign::Top, 10)},
            {table({.weights = {1, 1}}, {}, {{text("left", s, Qt::AlignLeft, Qt::LeftToRight), text("right", s, Qt::AlignLeft, Qt::LeftToRight)}})},
        };
    };
    const std::vector<Word> ltr = pdfWords(roll(QStringLiteral("ltr"), content(), false));
    const std::vector<Word> rtl = pdfWords(roll(QStringLiteral("rtl"), content(), true));
    EXPECT_LT(findWord(ltr, "first").box.left(), findWord(ltr, "second").box.left());
    EXPECT_GT(findWord(rtl, "first").box.left(), findWord(rtl, "second").box.left());
    // The right edge is the page width less the side margin: 226.77 - 17.01 = 209.76.
    EXPECT_NEAR(findWord(rtl, "first").box.right(), 209.76, 1.0);  // the first item at the right edge
    for (const auto* words : {&ltr, &rtl}) {
        // Table columns keep their order on both pages: the first starts at the left margin and
        // the second, with equal weights, at the middle of the page near 113.4.
        EXPECT_NEAR(findWord(*words, "left").box.left(), 17.01, 1.0);
        EXPECT_GT(findWord(*words, "right").box.left(), 113.0);
    }
}

TEST_F(LayoutTest, NumbersAlignRightInEveryLanguageAndTextsByLanguage) {
    for (const QString lang : {"ar", "fr", "en"}) {
        const std::vector<Word> words = pdfWords(roll(QStringLiteral("align_") + lang,
            {{_num(QStringLiteral("12/03/2025"), base())}, {_t(lang, QStringLiteral("Name"), base())},
             {_t(lang, QStringLiteral("Middle"), base(), Qt::AlignHCenter)}},
            lang == QLatin1String("ar")));
        // Numbers end at the right edge whatever the language, while the plain text below changes
        // sides with it.
        EXPECT_NEAR(findWord(words, "12/03/2025").box.right(), 209.76, 1.0) << lang.toStdString();
        const Word name = findWord(words, "Name");
        if (lang == QLatin1String("ar")) EXPECT_NEAR(name.box.right(), 209.76, 1.0);
        else EXPECT_NEAR(name.box.left(), 17.01, 1.0);
        // Centred text lies midway between the margins, at 113.385, for each language.
        EXPECT_NEAR(findWord(words, "Middle").box.center().x(), (17.01 + 209.76) / 2, 1.0) << lang.toStdString();
    }
}

TEST_F(LayoutTest, FractionalPointSizesArePrintedAsGiven) {
    const std::vector<Word> words = pdfWords(roll(QStringLiteral("sizes"),
        {{text("nine", base(9), Qt::AlignLeft, Qt::LeftToRight)}, {text("ninehalf", base(9.5), Qt::AlignLeft, Qt::LeftToRight)},
         {text("eighteen", base(18), Qt::AlignLeft, Qt::LeftToRight)}}));
    // Box heights depend on the font's metrics, so sizes are compared as ratios to the 9 pt word.
    // 9.5 / 9 is about 1.056; a size rounded to 9 or 10 would give 1.0 or 1.11, well outside the
    // tolerance.
    const qreal nine = findWord(words, "nine").box.height();
    EXPECT_NEAR(findWord(words, "ninehalf").box.height() / nine, 9.5 / 9, 0.01);
    EXPECT_NEAR(findWord(words, "eighteen").box.height() / nine, 2.0, 0.01);
}

TEST_F(LayoutTest, LongTableFlowsOverPagesWithItsHeaderOnceAndEveryPageNumbered) {
    const TextStyle s = base();
    std::vector<std::vector<BlockPtr>> rows;
    for (int i = 1; i <= 150; ++i)
        rows.push_back({text(QStringLiteral("Row%1").arg(i), s, Qt::AlignLeft, Qt::LeftToRight), _num(QStringLiteral("%1").arg(i * 100), s)});
    // The footer is a function of page number and page count, called for the pages of the finished
    // layout. It captures the style by value, so it does not depend on the local variable.
    const PdfSpec spec{
        .format = a4PageFormat(),
        .title = QStringLiteral("Long"),
        .content = {{text("Heading", s.sized(18), Qt::AlignLeft, Qt::LeftToRight)},
                    {spacer(14)},
                    {table({.weights = {3, 1}, .headerFill = Qt::blue, .ruleWidth = 0.5, .ruleColor = colors::tableRule},
                           {text("Description", s, Qt::AlignLeft, Qt::LeftToRight), _num("Amount", s)}, std::move(rows))},
                    {text("Closing", s, Qt::AlignLeft, Qt::LeftToRight)}},
        .footer = [s](int page, int count) {
            return column({{spacer(8)}, {_num(QStringLiteral("%1 / %2").arg(page).arg(count), s.sized(8), Qt::AlignHCenter)}});
        },
    };
    const QString file = folder.write(QStringLiteral("long"), renderPdf(spec));
    const PdfInfo info = pdfInfo(file);
    // Without a second page the checks below would say nothing about page breaks.
    ASSERT_GE(info.pages, 2);
    EXPECT_EQ(info.pageWidth, 595);
    EXPECT_EQ(info.pageHeight, 842);

    const std::vector<Word> words = pdfWords(file);
    int headers = 0;
    // One slot per row number; slot 0 is spare so that Row1 counts in seen[1].
    std::vector<int> seen(151, 0);
    for (const Word& w : words) {
        if (w.text == QLatin1String("Description")) ++headers;
        if (w.text.startsWith(QLatin1String("Row"))) ++seen[size_t(w.text.mid(3).toInt())];
        // Footer words are in this list too, so the footer must also stay inside the 36-point
        // margin, above y = 806.
        EXPECT_LT(w.box.bottom(), 842 - 36 + 0.5) << w.text.toStdString() << " below the bottom margin";
    }
    EXPECT_EQ(headers, 1);
    // Exactly once: a page break must neither drop a row nor print it on both pages.
    for (int i = 1; i <= 150; ++i) EXPECT_EQ(seen[size_t(i)], 1) << "Row" << i;
    // Poppler reads the small spaces around the slash of the 8 pt footer as none: compare without blanks.
    const QString text = pdfLines(file).join('\n').remove(QLatin1Char(' '));
    for (int p = 1; p <= info.pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("%1/%2").arg(p).arg(info.pages))) << "page " << p;
    // A block after the table follows its last row, so it lands on the last page.
    EXPECT_EQ(findWord(words, "Closing").page, info.pages);
}

}  // namespace
