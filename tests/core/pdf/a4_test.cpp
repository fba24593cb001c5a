// The A4 document, read back from the PDF as printed.
#include "print_fixtures.h"

#include "core/print/a4_pdf.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Renders A4 documents from named fixtures to PDF and checks what a reader gets back: text in
// order, page counts, metadata, images and word positions. A test loads a fixture, changes the
// settings or lines it is about, hands it to renderInto and passes the returned path to the
// reading helpers. GoogleTest builds a new object for each test, so folder is not shared between
// tests, while tests that render in a loop number their files to keep them apart. The identifier
// test at the end calls ids directly and needs no PDF.
class A4Test : public ::testing::Test {
protected:
    PdfFolder folder;
};

TEST_F(A4Test, FrenchInvoicePrintsEveryPartInOrder) {
    const QString file = renderInto(folder, QStringLiteral("invoice"), printFixture(QStringLiteral("a4_invoice_fr")));

    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("Facture FA-2025-0001"));
    EXPECT_EQ(info.author, QStringLiteral("Test Shop"));
    EXPECT_EQ(info.pages, 1);
    // PDF sizes are in points, 72 to the inch: 210 by 297 mm gives 595.3 by 841.9, expected here
    // as 595 by 842.
    EXPECT_EQ(info.pageWidth, 595);
    EXPECT_EQ(info.pageHeight, 842);

    const QStringList lines = pdfLines(file);
    QString missing;
    // The printed amounts must agree with each other: 95 + 17,10 + 1,12 = 113,22, and the amount
    // in words spells out that same total. On failure, missing names the text that broke the
    // sequence.
    EXPECT_TRUE(inOrder(lines,
                        {"Test Shop", "Facture", "1 rue Didouche Mourad, Alger", "FA-2025-0001", "021 12 34 56",
                         "14/03/2025 10:05", "NIF: 000016001234567 RC: 16B0000001", "Échéance 13/04/2025", "Client",
                         "SARL Alpha", "Zone industrielle, Oran", "041 00 11 22", "NIF: 123456789 RC: 16B0012345",
                         "Désignation Quantité Prix unitaire Total", "Imprimante thermique 80 mm 1 119 DA 119 DA",
                         "Remise -11,90 DA", "Total HT 95 DA", "TVA 17,10 DA", "Droit de timbre 1,12 DA",
                         "Total 113,22 DA",
                         "Arrêté(e) à la somme de: Cent treize dinars algériens et vingt-deux centimes",
                         "Note: DV-2025-0003", "Merci pour votre confiance."},
                        &missing))
        << "missing or out of order: " << missing.toStdString() << "\n" << lines.join('\n').toStdString();
    // The page number is the last text on the page. Spaces are dropped so that the gaps around the
    // slash do not matter.
    EXPECT_EQ(withoutSpaces(lines.last()), QStringLiteral("1/1"));
    // Both identifier lines above go straight from NIF to RC, so an identifier without a value
    // must not leave its label behind.
    EXPECT_EQ(lines.filter(QStringLiteral("NIS:")).size(), 0);
}

TEST_F(A4Test, AuthorIsTheCompanyNameVantrelWhenAbsentAndEmptyWhenEmpty) {
    const struct {
        // std::nullopt means the setting has no entry at all, while an empty QString is an entry
        // that holds nothing. The two give different authors.
        std::optional<QString> name;
        QString author;
    } cases[] = {{QStringLiteral("Épicerie Amine"), QStringLiteral("Épicerie Amine")},
                 {std::nullopt, QStringLiteral("Vantrel")},
                 {QString(), QString()}};
    int i = 0;
    for (const auto& c : cases) {
        fixture::PrintFixture f = printFixture(QStringLiteral("a4_invoice_fr"));
        // The fixture may bring its own company name, so it is removed first; otherwise the
        // std::nullopt case would not test an absent entry.
        f.settings.remove(QStringLiteral("company_name"));
        if (c.name) f.settings.insert(QStringLiteral("company_name"), *c.name);
        const QString file = renderInto(folder, QStringLiteral("author%1").arg(i++), f);
        const PdfInfo info = pdfInfo(file);
        EXPECT_EQ(info.author, c.author) << c.author.toStdString();
        // Rewriting the metadata keeps the document whole: its fonts and text are still there.
        EXPECT_EQ(fontsInPdf(file).size(), 2u);
        EXPECT_TRUE(pdfLines(file).join('\n').contains(QStringLiteral("Total 113,22 DA")));
    }
}

TEST_F(A4Test, SeventyLinesRunOverPagesWithTheHeaderOnceAndTheTotalsAfterTheLastLine) {
    const QString file = renderInto(folder, QStringLiteral("long"), printFixture(QStringLiteral("a4_lines_en")));
    const std::vector<QStringList> pages = pdfPageLines(file);
    const int count = int(pages.size());
    // Stops the test here, because a document on one page would say nothing about page breaks.
    ASSERT_GE(count, 2);
    EXPECT_EQ(pdfInfo(file).pages, count);

    QStringList all;
    for (const QStringList& page : pages) all << page;
    EXPECT_EQ(all.filter(QStringLiteral("Description")).size(), 1);
    EXPECT_FALSE(all.join('\n').contains(QStringLiteral("Customer")));  // no party, no box
    QStringList items;
    // The comma ends the number, so a search for "Item 1," cannot be satisfied by "Item 10,".
    for (int i = 1; i <= 70; ++i) items << QStringLiteral("Item %1,").arg(i);
    QString missing;
    EXPECT_TRUE(inOrder(all, items, &missing)) << missing.toStdString();

    for (int k = 1; k <= count; ++k) {
        // Printed page numbers start at 1 and the vector at 0, so page k is at index k - 1.
        const QStringList& page = pages[size_t(k - 1)];
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(withoutSpaces(page.last()), QStringLiteral("%1/%2").arg(k).arg(count)) << "page " << k;
        const bool totals = page.join('\n').contains(QStringLiteral("Total excl. VAT"));
        // Comparing the two booleans checks both directions: the totals must be on the last page
        // and must be absent from the pages before it.
        EXPECT_EQ(totals, k == count) << "page " << k;
    }
    EXPECT_TRUE(inOrder(pages.back(), {"Item 70,", "Total excl. VAT", "Total", "This document is set at the amount of"}));
}

// The text of one page as pdftotext reads that page alone, normalised like pdfLines.
QString pageText(const QString& file, int page) {
    // Giving the same number to -f and -l limits pdftotext to one page, and the final "-" sends
    // the text to standard output, where runTool collects it.
    const QString n = QString::number(page);
    return normalizedText(QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"),
                                      QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")})));
}

// An invoice of 40 to 80 lines, a count at every page break among them: the last page holds the
// totals with the amount in words below them, never the words alone.
TEST_F(A4Test, TheAmountInWordsStaysWithTheTotalsAtEveryPageBreak) {
    const fixture::PrintFixture seventy = printFixture(QStringLiteral("a4_lines_en"));
    // The label loop below starts at index 70, so the fixture must hold exactly 70 lines for the
    // numbering to continue without a gap.
    ASSERT_EQ(seventy.lines.size(), 70u);
    QSet<int> pageCounts;
    for (int n = 40; n <= 80; ++n) {
        // Adds the line count to the message of any failure in this round.
        SCOPED_TRACE(n);
        fixture::PrintFixture f = seventy;
        f.document->kind = QStringLiteral("invoice");
        f.document->discount = 5000;
        f.document->tax = 31220;
        f.document->stamp = 2220;
        // Below 70 this cuts lines off the end; above 70 it appends copies of the last line, which
        // the next loop relabels. For n = 72, indexes 70 and 71 become "Item 71" and "Item 72"; up
        // to 70 that loop does not run.
        f.lines.resize(size_t(n), seventy.lines.back());
        for (int i = 70; i < n; ++i) f.lines[size_t(i)].label = QStringLiteral("Item %1, standard pack").arg(i + 1);
        const QString file = renderInto(folder, QStringLiteral("lines%1").arg(n), f);
        const int pages = pdfInfo(file).pages;
        pageCounts.insert(pages);
        const QString last = pageText(file, pages);
        EXPECT_TRUE(last.contains(QStringLiteral("This document is set at the amount of"))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("Total excl. VAT")) && last.contains(QStringLiteral("Stamp duty")))
            << "page " << pages << " of " << pages << ":\n" << last.toStdString();
        // Reads the page before the last, so it relies on even the shortest invoice, 40 lines,
        // filling more than one page.
        EXPECT_FALSE(pageText(file, pages - 1).contains(QStringLiteral("Total excl. VAT")));
    }
    // Guards the range itself. Three different page counts mean that two breaks were crossed; if
    // the layout changes so that 40 to 80 lines cross fewer, the loop could pass without testing
    // the break, and the range has to be adjusted.
    EXPECT_GE(pageCounts.size(), 3) << "the counts no longer cross two page breaks";
}

TEST_F(A4Test, ArabicPurchasePutsLogoAndCompanyAtTheRightTitleAndTotalsAtTheLeftAndKeepsTheTable) {
    const QString file = renderInto(folder, QStringLiteral("ar"), printFixture(QStringLiteral("a4_purchase_ar")));
    EXPECT_FALSE(pdfImages(file).empty());  // the logo, in colour (with its transparency mask)

    const QStringList lines = pdfLines(file);
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("المورد"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RC: 06B0001111")));
    // The table runs left to right in every language: description, quantity, unit price, total.
    const QStringList header = lines.filter(QStringLiteral("الكمية"));
    ASSERT_EQ(header.size(), 1);
    const QString& h = header[0];
    EXPECT_TRUE(h.indexOf(QStringLiteral("الوصف")) < h.indexOf(QStringLiteral("الكمية")) &&
                h.indexOf(QStringLiteral("الكمية")) < h.indexOf(QStringLiteral("سعر الوحدة")) &&
                h.indexOf(QStringLiteral("سعر الوحدة")) < h.indexOf(QStringLiteral("المجموع")))
        << h.toStdString();
    // Quantity 10 at 50 DA makes 500 DA, and the order of the cells stays the same as in the
    // French table.
    EXPECT_EQ(lines.filter(QStringLiteral("10 50 DA 500 DA")).size(), 1) << text.toStdString();

    const std::vector<Word> words = pdfWords(file);
    // Half the page width, 297.5 points. The checks take the right edge of words expected at the
    // left and the left edge of words expected at the right, so the whole word must lie on its
    // side.
    const qreal middle = 595.0 / 2;
    EXPECT_LT(findWord(words, QStringLiteral("BA-2025-0012")).box.right(), middle);  // title block at the left
    EXPECT_GT(findWord(words, QStringLiteral("0550")).box.left(), middle);           // company block at the right
    EXPECT_GT(findWord(words, QStringLiteral("Soummam")).box.left(), middle);        // party box texts at the right
    EXPECT_LT(findWord(words, QStringLiteral("420,17")).box.right(), middle);        // totals against the left edge
}

TEST_F(A4Test, AStoredLogoThatIsNotAPicturePrintsAsNoLogo) {
    fixture::PrintFixture f = printFixture(QStringLiteral("a4_purchase_ar"));
    // The value is valid Base64, so decoding it succeeds and it is the decoded bytes that do not
    // form a picture.
    f.settings.insert(QStringLiteral("company_logo"), QString::fromLatin1(QByteArray("not a picture").toBase64()));
    const QString file = renderInto(folder, QStringLiteral("badlogo"), f);
    EXPECT_TRUE(pdfImages(file).empty());
    EXPECT_TRUE(pdfLines(file).join('\n').contains(QStringLiteral("BA-2025-0012")));
}

TEST_F(A4Test, ALineTallerThanAPageIsCutOnItsOwnPageAndTheRestStillPrints) {
    fixture::PrintFixture f = printFixture(QStringLiteral("a4_lines_en"));
    f.lines.resize(5);
    QStringList words;
    // Numbered words show which part of the label was printed: word0 is its start and word2499 its
    // end.
    for (int i = 0; i < 2500; ++i) words << QStringLiteral("word%1").arg(i);
    f.lines[2].label = words.join(' ');
    const QString file = renderInto(folder, QStringLiteral("giant"), f);

    const std::vector<QStringList> pages = pdfPageLines(file);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].join('\n').contains(QStringLiteral("Item 2,")));
    EXPECT_TRUE(pages[1].join('\n').contains(QStringLiteral("word0")));
    EXPECT_FALSE(pages[1].join('\n').contains(QStringLiteral("word2499")));  // cut at the foot
    EXPECT_EQ(withoutSpaces(pages[1].last()), QStringLiteral("2/3"));              // and not over the footer
    EXPECT_TRUE(inOrder(pages[2], {"Item 4,", "Item 5,", "Total excl. VAT"}));
    EXPECT_EQ(withoutSpaces(pages[2].last()), QStringLiteral("3/3"));
}

// Absent and empty identifiers are skipped alike, label included, and the others are joined by
// three spaces. With nothing to show the result is std::nullopt, not an empty string, so a caller
// can tell that there is no line to print.
TEST(A4Ids, ListThePresentIdentifiersInOrder) {
    const struct {
        std::optional<QString> nif, nis, rc;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("NIF: 1   NIS: 2   RC: 3")},
        {std::nullopt, QString(), QStringLiteral("16B1"), QStringLiteral("RC: 16B1")},
        {QStringLiteral("9"), std::nullopt, std::nullopt, QStringLiteral("NIF: 9")},
        {QString(), std::nullopt, QString(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.nif, c.nis, c.rc), c.expected);
}

}  // namespace
