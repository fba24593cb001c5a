// A workbook's numeric cells come in as the numbers they hold, rounded half away from zero to the
// hundredth (money) or the thousandth (quantities); text cells keep the rules of typed amounts.
#include "import_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using NumericCells = ImportStore;

ImportResult importBook(ImportService& importer, const QString& name) {
    const SheetData sheet = ImportService::read(workbook(name), name);
    return await(importer.importProducts(sheet, ImportService::guessMapping(sheet.header), 0, std::nullopt));
}

TEST_F(NumericCells, PricesCostsAndStocksAreTheCellsValues) {
    EXPECT_EQ(importBook(*importer, QStringLiteral("prices.xlsx")), (ImportResult{4, 0, 0}));
    struct Case {
        const char* name;
        const char* priceCostStock;  // hundredths, hundredths, thousandths
    } cases[] = {
        {"Formula", "8403|9681|2500"},     // =100/1.19 is 84,03 DA, not 84 033 613; 96,805 → 96,81
        {"Halves", "123450|1|1"},          // 1234,5 → 1 234,50; 0,005 → 0,01; 0,0005 → 0,001
        {"Just below", "0|268|1001"},      // 0,004999 → 0; 2,675 and 1,0005 as shown, not as stored
        {"Typed", "8403400|9680|1500"},    // text cells: three digits after a point are thousands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqlite(QStringLiteral("SELECT p.price || '|' || p.cost || '|' || m.qty FROM products p "
                                        "JOIN stock_movements m ON m.product_id = p.id WHERE p.name = '%1'")
                             .arg(QString::fromUtf8(c.name))),
                  QString::fromUtf8(c.priceCostStock));
    }
}

TEST_F(NumericCells, ANumberBeyondTheBoundRefusesTheFile) {
    const QString before = counts();
    try {
        importBook(*importer, QStringLiteral("beyond.xlsx"));
        ADD_FAILURE() << "imported";
    } catch (const ImportValueException& e) {
        EXPECT_EQ(e.row(), 4);
        EXPECT_EQ(e.column(), QStringLiteral("Prix"));
        EXPECT_FALSE(e.quantity());
    }
    EXPECT_EQ(counts(), before);
}

// A barcode pasted into a price or a cost column is no price a product takes: its row is left out
// with its place and the cell, nothing of it stored, and the rows around it come in.
TEST_F(NumericCells, ABarcodeInThePriceColumnLeavesItsRowOut) {
    const ImportResult result = importBook(*importer, QStringLiteral("barcode_prices.xlsx"));
    EXPECT_EQ(result.created, 2);
    EXPECT_EQ(result.skipped, 2);
    const std::vector<ImportSkip> reasons = {
        {3, ImportField::price, ImportSkip::Reason::PriceTooLarge, QStringLiteral("6130000000022")},
        {4, ImportField::cost, ImportSkip::Reason::PriceTooLarge, QStringLiteral("6130000000022")},
    };
    EXPECT_EQ(result.reasons, reasons);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name || '|' || price || '|' || cost, ' ') FROM "
                                    "(SELECT * FROM products ORDER BY name)")),
              QStringLiteral("Gold|10000000000|0 Honey|25000|18000"));
}

// Fault: a formula whose result the file never saved (as a script writes it) read as a blank cell,
// and the product came in at 0 DA with "0 skipped". Each such row is left out with its reason, by
// the sheet's own row number, whichever numeric column holds the formula; a saved result is read.
TEST_F(NumericCells, AFormulaWithoutItsSavedValueSkipsItsRow) {
    importBook(*importer, QStringLiteral("saved_formulas.xlsx"));  // "Sirop" at 84,03 first
    const ImportResult result = importBook(*importer, QStringLiteral("formulas.xlsx"));
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(result.updated, 0);
    EXPECT_EQ(result.skipped, 3);
    const std::vector<ImportSkip> reasons = {
        {2, ImportField::price, ImportSkip::Reason::FormulaWithoutValue},
        {4, ImportField::cost, ImportSkip::Reason::FormulaWithoutValue},  // after the blank row 3
        {5, ImportField::stock, ImportSkip::Reason::FormulaWithoutValue},
    };
    EXPECT_EQ(result.reasons, reasons);
    // The product named on a skipped row keeps what it had; the others were never made.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT name || '|' || price || '|' || cost FROM products ORDER BY name")),
              QStringLiteral("Sirop|8403|0\nThé|30000|10000"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE product_id IN "
                                    "(SELECT id FROM products WHERE name = 'Sirop')")),
              QStringLiteral("0"));
}

// Fault: a workbook's text or error cell in a numeric column ("12a4", #N/A) was left out, and the
// product came in at 0 DA or without its cost, with "0 skipped". Such a row is left out with its
// place, as in a CSV file; a stock stored below 0 is a count and comes in, a price below 0 refuses
// the file with its place.
TEST_F(NumericCells, ACellThatIsNoNumberSkipsItsRowAndANegativePriceNamesIt) {
    const ImportResult result = importBook(*importer, QStringLiteral("unreadable.xlsx"));
    const std::vector<ImportSkip> reasons = {
        {2, ImportField::price, ImportSkip::Reason::Unreadable, QStringLiteral("12a4")},
        {3, ImportField::cost, ImportSkip::Reason::Unreadable, QStringLiteral("#N/A")},
    };
    EXPECT_EQ(result, (ImportResult{2, 0, 2, reasons}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT p.name || '|' || p.price || '|' || p.cost || '|' || p.tax_rate || '|' || m.qty "
                                    "FROM products p JOIN stock_movements m ON m.product_id = p.id ORDER BY p.name")),
              QStringLiteral("Bon|12050|6000|900|1000\nDette|10000|5000|1900|-2000"));

    const QString before = counts();
    try {
        importBook(*importer, QStringLiteral("negative.xlsx"));
        ADD_FAILURE() << "imported";
    } catch (const ImportValueException& e) {
        EXPECT_EQ(e.fault(), ImportValueException::Fault::Negative);
        EXPECT_EQ(e.row(), 6);
        EXPECT_EQ(e.column(), QStringLiteral("Prix"));
    }
    EXPECT_EQ(counts(), before);
}

// A saved result is the cell's value, and an empty text result an empty cell.
TEST(XlsxFormulas, ASavedResultIsReadAndOnlyAMissingOneIsMarked) {
    const SheetData saved = ImportService::read(workbook(QStringLiteral("saved_formulas.xlsx")), QStringLiteral("s.xlsx"));
    EXPECT_EQ(saved.rows[0], (QStringList{QStringLiteral("Sirop"), QStringLiteral("84.033613"), QString()}));
    EXPECT_TRUE(saved.unsavedFormulas.empty());
    const SheetData unsaved = ImportService::read(workbook(QStringLiteral("formulas.xlsx")), QStringLiteral("f.xlsx"));
    EXPECT_EQ(unsaved.unsavedFormulas, (std::vector<SheetPlace>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(unsaved.rowNumbers, (std::vector<qint64>{2, 4, 5, 6}));
    EXPECT_EQ(unsaved.rows[0][1], QString());  // no formula text taken for a value
}

}  // namespace
