// Barcodes and QR codes as a scanner reads them off the printed page; PDF metadata.
#include "pdf_tools.h"

#include "core/print/ean13.h"
#include "core/print/pdf_codes.h"
#include "core/print/pdf_fonts.h"
#include "core/print/pdf_metadata.h"
#include "core/print/pdf_page.h"


#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::pdf;
using namespace vantrel::test;

namespace {

// Prints barcodes and QR codes on a roll page and decodes them from the finished PDF with
// scanCodes, so the comparison covers the drawing as well as the encoding. rollWith renders the
// given blocks and writes them under a name that the loops number. Content that does not fit a
// code is checked on the block constructors, before a page exists. The last test writes the author
// and reads it back through pdfInfo.
TextStyle digits() { return TextStyle::of(vantrel::pdfFonts().regular, 7); }

QString rollWith(const PdfFolder& folder, const QString& name, std::vector<ColumnItem> content) {
    return folder.write(name, renderPdf({.format = rollPageFormat(), .title = name, .content = std::move(content)}));
}

TEST(CodesTest, ScannersReadTheBarcodesAndTheirDigitsArePrinted) {
    PdfFolder folder;
    // The check digit makes the thirteenth. Weighting the twelve digits 1 and 3 in turn gives 6 +
    // 3 + 3 + 3 = 15, and 5 more reach the next multiple of ten, so the code is 6130000000015.
    const QString ean = withEanCheckDigit(QStringLiteral("613000000001"));
    const struct {
        Symbology symbology;
        QString data;
        QString scanned;
    } cases[] = {
        {Symbology::Ean13, ean, ean},
        {Symbology::Code128, QStringLiteral("ABC-123/x"), QStringLiteral("ABC-123/x")},
        {Symbology::Code128, QStringLiteral("12345678"), QStringLiteral("12345678")},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString file = rollWith(folder, QStringLiteral("code%1").arg(i++),
                                      {{barcode(c.symbology, c.data, digits(), 50), HAlign::Center}});
        EXPECT_EQ(scanCodes(file), QStringList{c.scanned}) << c.data.toStdString();
        // The digits under the bars may come back in separate groups, so the lines are joined and
        // spaces removed before the search.
        EXPECT_TRUE(pdfLines(file).join(QString()).remove(' ').contains(c.data)) << c.data.toStdString();
    }
}

TEST(CodesTest, ContentACodeCannotHoldIsRefused) {
    // A letter among the twelve characters cannot be encoded in EAN-13.
    EXPECT_THROW(BarcodeBlock(Symbology::Ean13, QStringLiteral("61300000000A"), digits(), 40), CodeEncodingException);
    // The largest QR code holds 2953 bytes at level L, so 4000 cannot fit.
    EXPECT_THROW(QrBlock(QByteArray(4000, 'x'), 56), CodeEncodingException);
    const QrBlock small(QByteArrayLiteral("TK-2025-0042"), 56);
    EXPECT_EQ(small.modules(), 21);  // version 1 holds it at level L
}

TEST(CodesTest, QrCodeOfNonLatinTextReadsBack) {
    PdfFolder folder;
    const QString file = rollWith(folder, QStringLiteral("qr"), {{spacer(10)}, {qr(QStringLiteral("وصل 12 — é").toUtf8(), 80), HAlign::Center}});
    EXPECT_EQ(scanCodes(file), QStringList{QStringLiteral("وصل 12 — é")});
}

TEST(PdfMetadataTest, AuthorIsWrittenWhenGiven) {
    PdfFolder folder;
    const auto authored = [&](const QString& name, std::optional<QString> author) {
        return pdfInfo(folder.write(name, renderPdf({.format = a4PageFormat(), .title = QStringLiteral("Invoice FA-1"),
                                                     .author = std::move(author), .content = {{spacer(10)}}})));
    };
    const PdfInfo named = authored(QStringLiteral("named"), QStringLiteral("Épicerie du Port"));
    EXPECT_EQ(named.author, QStringLiteral("Épicerie du Port"));
    EXPECT_EQ(named.title, QStringLiteral("Invoice FA-1"));
    EXPECT_EQ(named.pages, 1);
    // An empty author and no author read back the same.
    EXPECT_EQ(authored(QStringLiteral("empty"), QString()).author, QString());
    EXPECT_EQ(authored(QStringLiteral("none"), std::nullopt).author, QString());
    EXPECT_THROW(withPdfAuthor("not a pdf", QStringLiteral("x")), std::runtime_error);
}

}  // namespace
