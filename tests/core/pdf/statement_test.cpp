// The statement of account, read back from the PDF as printed.
#include "print_fixtures.h"

#include "core/print/statement_pdf.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The first word `text` at the right of `anchor`, on the anchor's line.
Word firstOnLineOf(const std::vector<Word>& words, const QString& anchor, const QString& text) {
    const Word a = findWord(words, anchor);
    std::optional<Word> found;
    // Centres within 3 pt count as one line. Of several matches the leftmost wins: right of
    // "FA-2025-0004" stand "1 200 DA" and "1 700 DA", and the "DA" of the first is returned.
    for (const Word& w : words)
        if (w.text == text && w.page == a.page && std::abs(w.box.center().y() - a.box.center().y()) < 3 &&
            w.box.left() > a.box.right() && (!found || w.box.left() < found->box.left()))
            found = w;
    if (!found) throw std::runtime_error("no " + text.toStdString() + " on the line of " + anchor.toStdString());
    return *found;
}

class StatementTest : public ::testing::Test {
protected:
    PdfFolder folder;
};

TEST_F(StatementTest, WithoutEntriesTheTableHasItsHeaderAloneAndTheBalanceIsZero) {
    const QString file = renderInto(folder, QStringLiteral("ali"), printFixture(QStringLiteral("statement_ali_en")));
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("Statement of account Ali"));
    EXPECT_EQ(info.pages, 1);
    // A4 is 210 mm or 595.28 pt wide; the page is expected at the whole number 595.
    EXPECT_EQ(info.pageWidth, 595);

    const QStringList lines = pdfLines(file);
    QString missing;
    // Without a telephone the time of printing (the fixture's clock, in local time) follows the name.
    EXPECT_TRUE(inOrder(lines,
                        {"Test Shop Statement of account", "Ali", "14/03/2025 10:05", "Date Description Debit Credit Balance",
                         "Balance 0 DA"},
                        &missing))
        << missing.toStdString() << "\n" << lines.join('\n').toStdString();
    EXPECT_EQ(withoutSpaces(lines.last()), QStringLiteral("1/1"));
}

TEST_F(StatementTest, EntriesShowEmptyCellsForZeroAndTheClosingBalanceWithItsSign) {
    const QString file = renderInto(folder, QStringLiteral("karim"), printFixture(QStringLiteral("statement_karim_fr")));
    EXPECT_EQ(pdfInfo(file).title, QStringLiteral("Relevé de compte Karim Benali"));
    const QStringList lines = pdfLines(file);
    QString missing;
    // Each row is one unbroken text, so a "0 DA" printed in an empty cell would break the match.
    // The balances run 500, 500 + 1 200 = 1 700, then 1 700 - 2 000 = -300; the "adjust" row has
    // neither debit nor credit and shows the balance alone.
    EXPECT_TRUE(inOrder(lines,
                        {"Relevé de compte", "Karim Benali", "0661 22 33 44", "14/03/2025 10:05",
                         "Date Désignation Débit Crédit Solde", "05/01/2025 opening 500 DA 500 DA",
                         "01/02/2025 FA-2025-0004 1 200 DA 1 700 DA", "03/02/2025 cash 2 000 DA -300 DA",
                         "04/02/2025 adjust -300 DA", "Solde -300 DA"},
                        &missing))
        << missing.toStdString() << "\n" << lines.join('\n').toStdString();

    // A debit sits in the debit column and a credit in the credit column.
    const std::vector<Word> words = pdfWords(file);
    const Word debitHead = findWord(words, QStringLiteral("Débit"));
    const Word creditHead = findWord(words, QStringLiteral("Crédit"));
    // "DA" closes each amount, so its right edge is the right edge of the cell. The first one
    // after the description belongs to the debit here and to the credit on the "cash" line,
    // because the other cell is empty.
    const Word debit = firstOnLineOf(words, QStringLiteral("FA-2025-0004"), QStringLiteral("DA"));
    const Word credit = firstOnLineOf(words, QStringLiteral("cash"), QStringLiteral("DA"));
    // The debit must end between the left edges of the two headings, while the credit must begin
    // after the debit heading and end at most 1 pt past its own.
    EXPECT_LT(debit.box.right(), creditHead.box.left());
    EXPECT_GT(debit.box.right(), debitHead.box.left());
    EXPECT_GT(credit.box.left(), debitHead.box.right());
    EXPECT_LT(credit.box.right(), creditHead.box.right() + 1);
}

TEST_F(StatementTest, ArabicStatementMirrorsTheHeadingAndTheBalanceBoxButNotTheTable) {
    fixture::PrintFixture f = printFixture(QStringLiteral("statement_karim_fr"));
    // Only the language changes, so names, dates and amounts stay those of the French test and any
    // difference in place comes from the mirroring.
    f.language = QStringLiteral("ar");
    const QString file = renderInto(folder, QStringLiteral("ar"), f);
    EXPECT_EQ(pdfInfo(file).title, QStringLiteral("كشف الحساب Karim Benali"));
    const std::vector<Word> words = pdfWords(file);
    const qreal middle = 595.0 / 2;
    EXPECT_GT(findWord(words, QStringLiteral("Shop")).box.left(), middle);   // company name at the right
    EXPECT_GT(findWord(words, QStringLiteral("0661")).box.left(), middle);   // telephone right-aligned
    // The balance box is the last text above the footer, against the left edge.
    Word lowest{};
    // "-300" stands in the "cash" row, in the "adjust" row and in the balance box, so findWord
    // would return a table row. Heights are measured from the top of the page, so the greatest top
    // is the lowest word.
    for (const Word& w : words)
        if (w.text == QStringLiteral("-300") && w.box.top() > lowest.box.top()) lowest = w;
    EXPECT_LT(lowest.box.right(), middle);
    // Columns stay left to right: the date first.
    EXPECT_LT(findWord(words, QStringLiteral("05/01/2025")).box.left(), 100);
}

TEST_F(StatementTest, ManyEntriesRunOverPagesWithTheHeaderOnce) {
    fixture::PrintFixture f = printFixture(QStringLiteral("statement_ali_en"));
    int64_t balance = 0;
    for (int i = 0; i < 120; ++i) {
        // Amounts are in hundredths: 120 entries of 1000 add up to 120000, which prints as "1 200
        // DA" below.
        balance += 1000;
        f.entries.push_back({QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC).addDays(i), QStringLiteral("FA-%1").arg(i),
                             1000, 0, balance});
    }
    const QString file = renderInto(folder, QStringLiteral("many"), f);
    const std::vector<QStringList> pages = pdfPageLines(file);
    // Fatal, because the checks below prove nothing about repeated headers or page numbers unless
    // the table really runs over a page break.
    ASSERT_GE(pages.size(), 2u);
    QStringList all;
    for (const QStringList& page : pages) all << page;
    // filter() keeps the lines that contain the text, so a header repeated on a later page would
    // raise the count above 1.
    EXPECT_EQ(all.filter(QStringLiteral("Debit Credit")).size(), 1);
    // The last entry and the balance must share the last page, which shows that no entry was lost
    // at the end of the table.
    EXPECT_TRUE(inOrder(pages.back(), {"FA-119", "Balance 1 200 DA"}));
    // The page number is the last line of every page, counted from 1 while k counts from 0: with
    // three pages the first ends in "1/3".
    for (size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(withoutSpaces(pages[k].last()), QStringLiteral("%1/%2").arg(k + 1).arg(pages.size()));
}

}  // namespace
