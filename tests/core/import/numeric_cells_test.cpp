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

}  // namespace
