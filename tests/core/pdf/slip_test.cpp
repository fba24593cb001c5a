// The 80 mm slip, read back from the PDF as printed.
#include "print_fixtures.h"

#include "core/print/slip_pdf.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class SlipTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so file names need to differ only
    // within one test; a second render under the same name overwrites the first.
    PdfFolder folder;

    static SlipContent content() {
        SlipContent s;
        // Given in UTC but expected on paper as 10:05, so these tests need a local time zone one
        // hour ahead of UTC on this date.
        s.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
        s.title = QStringLiteral("Deposit");
        s.reference = QStringLiteral("JOB-0031");
        s.rows = {{QStringLiteral("Device"), QStringLiteral("Phone")}, {QStringLiteral("Problem"), QStringLiteral("Broken screen")}};
        s.lines = {QStringLiteral("Screen and labour")};
        return s;
    }
    QString render(const QString& name, const SettingsMap& settings, const SlipContent& slip, const QString& lang = "en") {
        return folder.write(name, buildSlip(settings, pdfFonts(), lang, slip));
    }
};

TEST_F(SlipTest, LargeSlipWithoutCompanyBeginsWithItsTitleRow) {
    const QString file = renderInto(folder, QStringLiteral("voucher"), printFixture(QStringLiteral("slip_voucher_large")));
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("GV-7K3M-Q9PX"));
    EXPECT_EQ(info.pages, 1);
    // 80 mm is 226.77 pt; the page is expected at the whole number 227, and the comparison is
    // exact.
    EXPECT_EQ(info.pageWidth, 227);
    const QStringList lines = pdfLines(file);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Gift voucher GV-7K3M-Q9PX"));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Test Shop")));
    // Nothing above the title: it starts at the top margin (4 mm).
    EXPECT_NEAR(findWord(pdfWords(file), QStringLiteral("Gift")).box.top(), 11.34, 3.0);
}

TEST_F(SlipTest, RowsThenLinesThenTheFooterUnderASeparator) {
    SlipContent slip = content();
    slip.footer = QStringLiteral("Keep this slip");
    const SettingsMap settings{{"company_name", "Test Shop"}, {"company_phone", "0550 12 34 56"}};
    const QStringList lines = pdfLines(render(QStringLiteral("deposit"), settings, slip));
    // The whole list is compared, so one extra or missing line fails. Label and value are expected
    // on lines of their own, and the separators add no text.
    EXPECT_EQ(lines, (QStringList{"Test Shop", "0550 12 34 56", "Deposit JOB-0031", "14/03/2025 10:05", "Device", "Phone",
                                  "Problem", "Broken screen", "Screen and labour", "Keep this slip"}));
}

TEST_F(SlipTest, SettingsWithoutCompanyDataStillDrawTheSeparatorAboveTheTitle) {
    // An empty settings map is the case without a separator; a map holding just a currency is the
    // case with one. Subtracting the two tops cancels whatever both slips have above the title.
    const qreal bare = findWord(pdfWords(render(QStringLiteral("bare"), {}, content())), QStringLiteral("Deposit")).box.top();
    const qreal separated =
        findWord(pdfWords(render(QStringLiteral("sep"), {{"currency", "DA"}}, content())), QStringLiteral("Deposit")).box.top();
    EXPECT_NEAR(separated - bare, 9.0, 0.5);  // 4 pt + 1 pt + 4 pt
}

TEST_F(SlipTest, EmptyReferenceAndFooterLeaveTheTitleAloneAndNoClosingLine) {
    SlipContent slip = content();
    slip.reference.clear();
    const QString file = render(QStringLiteral("noref"), {}, slip);
    // The PDF's title is expected to stay empty without a reference, not to fall back on
    // "Deposit".
    EXPECT_EQ(pdfInfo(file).title, QString());
    const QStringList lines = pdfLines(file);
    EXPECT_EQ(lines.first(), QStringLiteral("Deposit"));
    EXPECT_EQ(lines.last(), QStringLiteral("Screen and labour"));
}

TEST_F(SlipTest, ArabicValueOnAFrenchSlipIsLeftAligned) {
    SlipContent slip = content();
    slip.rows = {{QStringLiteral("Client"), QStringLiteral("محمد")}};
    slip.lines.clear();
    const std::vector<Word> words = pdfWords(render(QStringLiteral("fr"), {}, slip, QStringLiteral("fr")));
    const Word label = findWord(words, QStringLiteral("Client"));
    EXPECT_NEAR(label.box.left(), 17.01, 1.0);
    for (const Word& w : words) {
        // Picks the line right below the label by position, from 1 pt above the label's bottom
        // edge to 10 pt below it, so the check does not depend on how the Arabic word is read
        // back.
        if (w.box.top() > label.box.bottom() - 1 && w.box.top() < label.box.bottom() + 10) {
            // 113 is just short of the middle of the 227 pt page; a short value aligned to the
            // right would start beyond it.
            EXPECT_LT(w.box.left(), 113.0) << "value word " << w.text.toStdString() << " should start at the left";
        }
    }
}

TEST_F(SlipTest, LargeTypeIsTwelvePointsAndTheTitleSixteen) {
    SlipContent slip = content();
    const std::vector<Word> small = pdfWords(render(QStringLiteral("small"), {}, slip));
    slip.large = true;
    const std::vector<Word> large = pdfWords(render(QStringLiteral("large"), {}, slip));
    // Box height grows in proportion to type size, so the quotient compares sizes without knowing
    // the font's metrics. 9 to 12 pt and 12 to 16 pt both come to 1.333.
    auto ratio = [&](const char* word) {
        return findWord(large, QString::fromLatin1(word)).box.height() / findWord(small, QString::fromLatin1(word)).box.height();
    };
    EXPECT_NEAR(ratio("Phone"), 12.0 / 9.0, 0.02);
    EXPECT_NEAR(ratio("Deposit"), 16.0 / 12.0, 0.02);
}

}  // namespace
