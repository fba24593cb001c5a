// The 80 mm ticket, read back from the PDF as printed.
#include "print_fixtures.h"

#include "core/print/ticket_pdf.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// GoogleTest builds a new fixture object for each test, so no two tests share a PdfFolder and a
// file name has to be unique only within its own test.
class TicketTest : public ::testing::Test {
protected:
    PdfFolder folder;
};

TEST_F(TicketTest, EnglishReceiptPrintsEveryPartInOrderWithItsQrCode) {
    const QString file = renderInto(folder, QStringLiteral("receipt"), printFixture(QStringLiteral("ticket_receipt_en")));

    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, 1);
    // The width is in PDF points, 72 to the inch: 80 mm / 25.4 × 72 = 226.8, which rounds to 227.
    EXPECT_EQ(info.pageWidth, 227);
    EXPECT_EQ(info.title, QStringLiteral("TK-2025-0042"));

    const QStringList lines = pdfLines(file);
    QString missing;
    // The amounts have to agree with each other: 1,5 × 120 = 180 and 2 × 25 − 5 = 45 make the
    // subtotal 225, and the discount of 10 leaves 215. VAT is shown but not added to the total.
    // inOrder reports through missing the text that broke the sequence.
    EXPECT_TRUE(inOrder(lines,
                        {"Test Shop", "1 Main St", "0550 12 34 56", "Sales receipt TK-2025-0042", "14/03/2025 10:05",
                         "Milk", "1,5 × 120 DA 180 DA", "Bread", "2 × 25 DA 45 DA", "Discount -5 DA", "Subtotal 225 DA",
                         "Discount -10 DA", "VAT 27,46 DA", "Total 215 DA", "Thank you for your visit"},
                        &missing))
        << "missing or out of order: " << missing.toStdString() << "\n" << lines.join('\n').toStdString();
    const QString text = lines.join('\n');
    // U+2066 and U+2069 are the invisible marks that isolate a left-to-right run. They may steer
    // the layout but must not come out as characters when the text is read back.
    EXPECT_FALSE(text.contains(QChar(0x2066)) || text.contains(QChar(0x2069)));

    // Comparing whole lists checks two things at once: there is exactly one code on the page, and
    // it holds the bare document number.
    EXPECT_EQ(scanCodes(file), QStringList{QStringLiteral("TK-2025-0042")});
}

TEST_F(TicketTest, ArabicReceiptUsesOnlyThePrintFontsAndPutsTheTitleAtTheRight) {
    const QString file = renderInto(folder, QStringLiteral("receipt_ar"), printFixture(QStringLiteral("ticket_receipt_ar")));

    const std::vector<PdfFont> fonts = fontsInPdf(file);
    // One regular and one bold face are expected. A third entry would mean that some glyphs came
    // from a substitute font.
    ASSERT_EQ(fonts.size(), 2u);
    QStringList names;
    for (const PdfFont& f : fonts) {
        names << f.name;
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
    }
    // Sorted so that the comparison does not depend on the order in which the PDF lists its fonts.
    names.sort();
    EXPECT_EQ(names, (QStringList{"IBMPlexSansArabic-Bold", "IBMPlexSansArabic-Regular"}));

    const QString text = pdfLines(file).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("وصل بيع"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("المجموع"))) << text.toStdString();

    // Every Arabic word on the number's line lies to its right.
    const std::vector<Word> words = pdfWords(file);
    // The document number is the fixed point of this check: its box gives both the height of the
    // title line and the edge the Arabic words must lie beyond.
    const Word number = findWord(words, QStringLiteral("TK-2025-0042"));
    int arabicOnLine = 0;
    for (const Word& w : words) {
        // A word counts as being on the same line when its centre is at most 4 units above or
        // below the number's centre. The pattern keeps words with at least one character from the
        // Arabic block, so the number itself is skipped.
        if (std::abs(w.box.center().y() - number.box.center().y()) > 4 || !w.text.contains(QRegularExpression("[\\x{0600}-\\x{06FF}]")))
            continue;
        ++arabicOnLine;
        EXPECT_GT(w.box.left(), number.box.right()) << w.text.toStdString();
    }
    // Without this count the loop would pass even if no Arabic word had been found on the line.
    EXPECT_GT(arabicOnLine, 0);
    EXPECT_EQ(scanCodes(file), QStringList{QStringLiteral("TK-2025-0042")});
}

TEST_F(TicketTest, OnlyReceiptsAndInvoicesCarryTheQrCode) {
    const struct {
        const char* kind;
        const char* title;
        bool qr;
    } cases[] = {
        {"receipt", "Sales receipt", true}, {"invoice", "Invoice", true},           {"quote", "Quote", false},
        {"delivery", "Delivery note", false}, {"credit_note", "Credit note", false}, {"", "Sales receipt", false},
    };
    // Each case starts from a new copy of the same receipt and changes its kind alone, so a
    // difference in title or code comes from the kind. An empty kind still gets the receipt title
    // but no QR code.
    for (const auto& c : cases) {
        fixture::PrintFixture f = printFixture(QStringLiteral("ticket_receipt_en"));
        f.document->kind = QString::fromLatin1(c.kind);
        const QString file = renderInto(folder, QStringLiteral("kind_") + c.kind, f);
        EXPECT_EQ(scanCodes(file).size(), c.qr ? 1 : 0) << c.kind;
        EXPECT_TRUE(pdfLines(file).join('\n').contains(QString::fromLatin1(c.title))) << c.kind;
    }
}

TEST_F(TicketTest, RowsThatDependOnTheDocumentAndSettings) {
    fixture::PrintFixture f = printFixture(QStringLiteral("ticket_receipt_en"));
    f.document->discount = 0;
    f.document->tax = 0;
    // Amounts are held in hundredths: 22500 prints as 225 DA, the sum of the two lines (180 + 45)
    // now that the document's own discount is zero.
    f.document->total = 22500;
    f.settings.insert(QStringLiteral("receipt_footer"), QStringLiteral("Come back soon"));
    f.settings.remove(QStringLiteral("company_name"));
    // Only the kind and the name are given, so the party block has a single line to print, looked
    // for between the date and the first item.
    f.party = db::Party{.kind = QStringLiteral("customer"), .name = QStringLiteral("Karim Haddad")};
    const QStringList lines = pdfLines(renderInto(folder, QStringLiteral("plain"), f));
    const QString text = lines.join('\n');

    EXPECT_FALSE(text.contains(QStringLiteral("Subtotal")));
    EXPECT_EQ(text.count(QStringLiteral("Discount")), 1);  // Bread's own discount only
    EXPECT_FALSE(text.contains(QStringLiteral("VAT")));
    // The footer from the settings takes the place of the usual closing text instead of being
    // added to it.
    EXPECT_FALSE(text.contains(QStringLiteral("Thank you")));
    // No company name: the address is the first text; the party follows the date.
    EXPECT_EQ(lines.first(), QStringLiteral("1 Main St"));
    QString missing;
    EXPECT_TRUE(inOrder(lines, {"14/03/2025 10:05", "Karim Haddad", "Milk", "Total 225 DA", "Come back soon"}, &missing))
        << missing.toStdString();

    // Both closing texts empty: nothing after the total but the QR code.
    f.settings.remove(QStringLiteral("receipt_footer"));
    // The ticket is built directly here instead of through renderInto, so that the language, the
    // title and the empty last argument can be passed by hand.
    const QString bare = folder.write(QStringLiteral("bare"), buildTicket(
        PrintData{*f.document, f.lines, f.party, f.settings, L(Lang::En), "en", "Sales receipt"}, pdfFonts(), QString()));
    // The QR code is an image and gives no text line, so the total is the last line read back.
    // last() needs a list that is not empty.
    EXPECT_TRUE(pdfLines(bare).last().startsWith(QStringLiteral("Total")));
}

TEST_F(TicketTest, FrenchQuoteWrapsLongLabelsAndKeepsAnArabicNameLeftAligned) {
    const QString file = renderInto(folder, QStringLiteral("quote_fr"), printFixture(QStringLiteral("ticket_quote_fr")));
    const QStringList lines = pdfLines(file);
    QString missing;
    EXPECT_TRUE(inOrder(lines, {"Épicerie du Port", "Devis DV-2025-0007", "02/06/2025 00:30", "محمد بن علي",
                                "Carton de lait", "10 × 100 DA 1 000 DA", "Total 1 000 DA", "À bientôt"},
                        &missing))
        << missing.toStdString() << "\n" << lines.join('\n').toStdString();
    EXPECT_TRUE(scanCodes(file).isEmpty());

    // Left-aligned on a French page: the name's words start at the left margin (6 mm).
    const std::vector<Word> words = pdfWords(file);
    // This starts beyond the right edge of a 227-point page, so the first match replaces it. If no
    // word matches, it stays at 1000 and the final check fails.
    qreal nameLeft = 1000;
    const Word date = findWord(words, QStringLiteral("00:30"));
    // The band runs from 1 unit above the bottom of the date to 14 below it, which picks out the
    // words on the line just under the date, where the name is printed.
    for (const Word& w : words)
        if (w.box.top() > date.box.bottom() - 1 && w.box.top() < date.box.bottom() + 14) nameLeft = std::min(nameLeft, w.box.left());
    // 6 mm / 25.4 × 72 = 17.01 points, with one point of tolerance for the space beside the first
    // glyph.
    EXPECT_NEAR(nameLeft, 17.01, 1.0);
}

TEST_F(TicketTest, TextTheFontsLackStillPrintsWithTheTwoFontsOnly) {
    fixture::PrintFixture f = printFixture(QStringLiteral("ticket_receipt_en"));
    // The label mixes an accented letter the fonts do have with symbols, Chinese characters and
    // two characters that take a surrogate pair each in UTF-16.
    f.lines[0].label = QStringLiteral("Café ☕ 咖啡 😀 𝄞");
    f.settings.insert(QStringLiteral("company_name"), QStringLiteral("商店 🛒"));
    const QString file = renderInto(folder, QStringLiteral("emoji"), f);
    EXPECT_EQ(pdfInfo(file).pages, 1);
    // Still two fonts: the missing characters must not pull a system font into the file. The total
    // below shows that the rest of the ticket is printed as usual.
    EXPECT_EQ(fontsInPdf(file).size(), 2u);
    EXPECT_TRUE(pdfLines(file).join('\n').contains(QStringLiteral("Total 215 DA")));
}

}  // namespace
