// Barcode labels as a scanner reads them off the printed pages; the barcode rules.
#include "print_fixtures.h"

#include "core/print/ean13.h"
#include "core/print/labels_pdf.h"
#include "core/print/pdf_codes.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Labels are built into PDF files, which are then read back by a barcode scanner and a text
// extractor, so the checks see the printed result and not the drawing calls. The fixture tests
// cover the sheet and roll formats, the order of copies and codes that cannot be drawn as bars.
// The refusals are checked on buildLabels directly, without a file. The last tests cover the rules
// underneath: which symbology a code gets and how its check digit is computed.
class LabelsTest : public ::testing::Test {
protected:
    PdfFolder folder;
};

// Drops order and duplicates, for comparing scans whose order on the page does not matter. Check
// the list's size as well, or a code scanned twice goes unnoticed.
QSet<QString> asSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

TEST_F(LabelsTest, TwentyFiveProductsFillOneSheetAndOneLabelOfTheNext) {
    const fixture::PrintFixture f = printFixture(QStringLiteral("labels_sheet_25"));
    const QString file = renderInto(folder, QStringLiteral("sheet"), f);
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("Labels"));
    // 25 labels over 24 cells per sheet make two pages.
    EXPECT_EQ(info.pages, 2);  // the two products without a barcode take no cell
    EXPECT_EQ(info.pageWidth, 595);
    EXPECT_EQ(info.pageHeight, 842);

    QStringList first;
    // Only the first 24 products are expected on page 1; the 25th, at index 24, is looked for on
    // page 2.
    for (int i = 0; i < 24; ++i) first << QStringLiteral("EAN-13:") + *f.labels->products[size_t(i)].barcode;
    const QStringList page1 = scanCodes(file, 1, true);
    EXPECT_EQ(page1.size(), 24);
    EXPECT_EQ(asSet(page1), asSet(first));
    EXPECT_EQ(scanCodes(file, 2, true), QStringList{QStringLiteral("EAN-13:") + *f.labels->products[24].barcode});

    // The last label sits in the first cell, at the top left; names and prices are printed.
    const std::vector<Word> words = pdfWords(file);
    const Word last = findWord(words, QStringLiteral("25"));
    EXPECT_EQ(last.page, 2);
    // The sheet is 3 columns by 8 rows, so the first cell ends near x = 198 and y = 105 points.
    EXPECT_LT(last.box.right(), 595.0 / 3);
    EXPECT_LT(last.box.bottom(), 842.0 / 8);
    EXPECT_TRUE(pdfLines(file).join('\n').contains(QStringLiteral("100 DA")));
}

TEST_F(LabelsTest, RollGivesOnePagePerCopyInARowEachScannedWithItsSymbology) {
    const QString file = renderInto(folder, QStringLiteral("roll"), printFixture(QStringLiteral("labels_roll_copies")));
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, 6);
    EXPECT_EQ(info.pageWidth, 113);
    EXPECT_EQ(info.pageHeight, 85);
    const QString ean = QStringLiteral("EAN-13:2000000000015");
    const QString code128 = QStringLiteral("CODE-128:ABC-123");
    // All copies of one product come before the next product, so a strip of equal labels can be
    // torn off together.
    const QString expected[] = {ean, ean, ean, code128, code128, code128};
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(scanCodes(file, page, true), QStringList{expected[page - 1]}) << "page " << page;
}

TEST_F(LabelsTest, ACodeThatCode128CannotHoldPrintsAsTextAndTheJobGoesOn) {
    const QString file = renderInto(folder, QStringLiteral("arabic"), printFixture(QStringLiteral("labels_arabic_roll")));
    EXPECT_EQ(pdfInfo(file).pages, 2);
    const std::vector<QStringList> pages = pdfPageLines(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].join('\n').contains(QStringLiteral("رمز"))) << pages[0].join('\n').toStdString();
    EXPECT_FALSE(pages[0].join('\n').contains(QStringLiteral("DA")));  // price hidden
    EXPECT_TRUE(scanCodes(file, 1).isEmpty());
    // Thirteen digits, yet Code 128: the weighted sum of 613000000001 is 6 + 3 + 3 + 3 = 15, which
    // asks for check digit 5, not 7.
    EXPECT_EQ(scanCodes(file, 2, true), QStringList{QStringLiteral("CODE-128:6130000000017")});
}

TEST_F(LabelsTest, NoPrintableProductOrNoCopiesIsRefusedWithoutAPdf) {
    const PdfFonts fonts = pdfFonts();
    db::Product withCode;
    withCode.name = QStringLiteral("Lait");
    withCode.barcode = QStringLiteral("2000000000015");
    db::Product without;
    without.name = QStringLiteral("Pain");
    db::Product empty = without;
    // A barcode set to an empty text must count as none, just like one never set.
    empty.barcode = QString();
    EXPECT_THROW(buildLabels({without, empty}, fonts, 1, LabelFormat::sheet, true), LabelsException);
    EXPECT_THROW(buildLabels({}, fonts, 1, LabelFormat::roll, true), LabelsException);
    // The product is printable here, so the refusal can only come from the number of copies.
    EXPECT_THROW(buildLabels({withCode}, fonts, 0, LabelFormat::roll, true), LabelsException);
    EXPECT_THROW(buildLabels({withCode}, fonts, -3, LabelFormat::sheet, true), LabelsException);
    // The counterpart to the refusals: the same product with one copy does give a PDF.
    EXPECT_FALSE(buildLabels({withCode}, fonts, 1, LabelFormat::roll, false).isEmpty());
}

TEST(BarcodeRules, ThirteenDigitsWithTheirCheckDigitAreEan13AndAllElseCode128) {
    using pdf::Symbology;
    // Thirteen ASCII digits alone are not enough, the last must be the right check digit:
    // 2000000000015 passes and 2000000000016 does not. Shorter codes stay Code 128 even when, like
    // 12345670, they carry a valid EAN-8 check digit.
    const struct {
        const char* code;
        Symbology symbology;
    } cases[] = {
        {"2000000000015", Symbology::Ean13},   {"6130000000015", Symbology::Ean13},
        {"2000000000016", Symbology::Code128}, {"12345670", Symbology::Code128},
        {"123456789012", Symbology::Code128},  {"ABC-123", Symbology::Code128},
        {"200000000001A", Symbology::Code128}, {"", Symbology::Code128},
        {"20000000000155", Symbology::Code128},
    };
    for (const auto& c : cases) EXPECT_EQ(barcodeFor(QString::fromUtf8(c.code)), c.symbology) << c.code;
    // Digits of other scripts are not ASCII digits.
    EXPECT_EQ(barcodeFor(QStringLiteral("٢٠٠٠٠٠٠٠٠٠٠١٥")), Symbology::Code128);
}

TEST(BarcodeRules, CheckDigits) {
    // A weighted sum that is already a multiple of ten gives 0, not 10.
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("000000000000")), QStringLiteral("0000000000000"));
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("500000000000")), QStringLiteral("5000000000005"));  // weighted sum 5
    // Weights alternate 1 and 3 from the left: 2 × 1 + 1 × 3 = 5, and 5 more reach the next ten.
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("200000000001")), QStringLiteral("2000000000015"));
    // Eleven digits, then a letter among twelve characters: both are refused, with no padding or
    // skipping.
    EXPECT_THROW(withEanCheckDigit(QStringLiteral("20000000001")), std::invalid_argument);
    EXPECT_THROW(withEanCheckDigit(QStringLiteral("20000000000x")), std::invalid_argument);
}

}  // namespace
