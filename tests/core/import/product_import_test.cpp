// The product import: creating and updating products, categories and stock from a sheet, the
// column mapping guessed from titles, the template, and the readings of VAT and unit cells.
#include "import_support.h"

#include "core/db/session.h"
#include "core/services/service_errors.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Import = ImportStore;

QStringList titles(std::initializer_list<const char*> cells) {
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

TEST_F(Import, FrenchFileCreatesThenAdjustsStock) {
    const QByteArray first = utf8("\xEF\xBB\xBFNom;Prix;Code-barres;Quantité\r\nCafé;450;00123;12\r\n");
    EXPECT_EQ(importCsv(first), (ImportResult{1, 0, 0}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT name || '|' || price || '|' || barcode || '|' || device_id FROM products")),
              QStringLiteral("Café|45000|00123|dev-1"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT kind || '|' || qty FROM stock_movements")), QStringLiteral("opening|12000"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT action || '|' || user_id FROM audit_log")), QStringLiteral("create|u-1"));

    const QByteArray second = utf8("\xEF\xBB\xBFNom;Prix;Code-barres;Quantité\r\nCafé;450;00123;20\r\n");
    EXPECT_EQ(importCsv(second), (ImportResult{0, 1, 0}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT qty || '|' || note FROM stock_movements WHERE kind = 'adjust'")),
              QStringLiteral("8000|import"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM price_history")), QStringLiteral("0"));  // same price

    // A quantity equal to the stock adds no movement.
    EXPECT_EQ(importCsv(second), (ImportResult{0, 1, 0}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM stock_movements")), QStringLiteral("2"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM products")), QStringLiteral("1"));
}

TEST_F(Import, TemplatesMapAndImport) {
    EXPECT_EQ(ImportService::templateCsv(QStringLiteral("en")),
              utf8("\xEF\xBB\xBFName;Barcode;Selling price;Purchase price;Quantity;Category;Unit;VAT;Min stock\r\n"
                   "Café 250g;6130001000012;450;300;20;Alimentation;pcs;0;5\r\n"));
    EXPECT_EQ(ImportService::templateCsv(QStringLiteral("de")), ImportService::templateCsv(QStringLiteral("en")));
    EXPECT_TRUE(QString::fromUtf8(ImportService::templateCsv(QStringLiteral("ar"))).contains(QStringLiteral("مواد غذائية")));
    EXPECT_TRUE(ImportService::templateCsv(QStringLiteral("fr")).startsWith(utf8("\xEF\xBB\xBFNom;Code-barres;Prix de vente;")));

    ImportMapping all;
    for (int i = 0; i < 9; ++i) all[kImportFields[i]] = i;  // every field but sku, in column order
    for (const char* lang : {"ar", "fr", "en"}) {
        SCOPED_TRACE(lang);
        const SheetData sheet = ImportService::read(ImportService::templateCsv(QString::fromLatin1(lang)),
                                                    QStringLiteral("vantrel-products.csv"));
        EXPECT_EQ(ImportService::guessMapping(sheet.header), all);
    }

    const SheetData sheet = ImportService::read(ImportService::templateCsv(QStringLiteral("fr")), QStringLiteral("t.csv"));
    EXPECT_EQ(await(importer->importProducts(sheet, ImportService::guessMapping(sheet.header), 1900, std::nullopt)),
              (ImportResult{1, 0, 0}));
    EXPECT_EQ(sqlite(QStringLiteral(
                  "SELECT p.name || '|' || p.barcode || '|' || p.price || '|' || p.cost || '|' || p.tax_rate || '|' || "
                  "p.unit || '|' || p.min_stock || '|' || c.name || '|' || c.device_id || '|' || IFNULL(p.sku, '-') "
                  "FROM products p JOIN categories c ON c.id = p.category_id")),
              QStringLiteral("Café 250g|6130001000012|45000|30000|0|pcs|5000|Alimentation|dev-1|-"));
    EXPECT_EQ(await(shop->stockOf(sqlite(QStringLiteral("SELECT id FROM products")))), 20000);
}

TEST_F(Import, GuessMapping) {
    struct Case {
        QStringList header;
        ImportMapping mapping;
    } cases[] = {
        // No exact alias: containment.
        {titles({"Product_Name"}), {{ImportField::name, 0}}},
        {titles({"product   name"}), {{ImportField::name, 0}}},
        // price takes "Prix d'achat" by containment of "prix"; cost's exact alias is then taken.
        {titles({"Nom", "Prix d'achat", "PV TTC"}), {{ImportField::name, 0}, {ImportField::price, 1}}},
        // stock takes "Stock min" by containment; minStock's exact alias is then taken.
        {titles({"Désignation", "Stock min"}), {{ImportField::name, 0}, {ImportField::stock, 1}}},
        // Short aliases match only exactly.
        {titles({"name", "pv", "ean13", "EAN", "Ref"}),
         {{ImportField::name, 0}, {ImportField::price, 1}, {ImportField::barcode, 3}, {ImportField::sku, 4}}},
        // The leftmost exact match wins over an earlier containment.
        {titles({"product code", "Name"}), {{ImportField::name, 1}}},
        {titles({"", "Qty", "  TVA  ", "unité"}), {{ImportField::stock, 1}, {ImportField::vat, 2}, {ImportField::unit, 3}}},
        {titles({"السعر", "اسم المنتج", "الكمية"}),
         {{ImportField::name, 1}, {ImportField::price, 0}, {ImportField::stock, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.join(u'|').toStdString());
        EXPECT_EQ(ImportService::guessMapping(c.header), c.mapping);
    }
}

// A VAT cell by the one rate's rules; without its "%", a value above 0 and at most 1 is a fraction.
TEST(ImportCells, VatRates) {
    const std::optional<int64_t> none;
    const struct {
        const char* cell;
        std::optional<int64_t> bp;
        RateFault fault;  // when none
    } cases[] = {
        {"19", 1900, {}},     {"19%", 1900, {}},   {"19 %", 1900, {}},   {"0,19", 1900, {}},  {"0.19", 1900, {}},
        {"9.5", 950, {}},     {"0", 0, {}},        {"1", 10000, {}},     {"0.07", 700, {}},   {"100", 10000, {}},
        {"7,5 %", 750, {}},   {"0.125", 1250, {}}, {"0.0725", 725, {}},  {"0.001", 10, {}},   {"1 %", 100, {}},
        {"0,5%", 50, {}},     {"+19", 1900, {}},
        {"-5", none, RateFault::Negative},         {"-0.19", none, RateFault::Negative},
        {"150", none, RateFault::AboveHundred},    {"100,01 %", none, RateFault::AboveHundred},
        {"999999999999", none, RateFault::AboveHundred},
        // Fault: the import's own reader took these as 1 000 %, 5 % and 5 %.
        {"1e3", none, RateFault::Unreadable},      {"%5", none, RateFault::Unreadable},
        {"5%%", none, RateFault::Unreadable},      {"abc", none, RateFault::Unreadable},
        {"%", none, RateFault::Unreadable},        {"", none, RateFault::Unreadable},
        {"inf", none, RateFault::Unreadable},      {"1e400", none, RateFault::Unreadable},
    };
    for (const auto& c : cases) {
        const RateReading r = importVatRate(QString::fromUtf8(c.cell));
        EXPECT_EQ(r.bp, c.bp) << c.cell;
        if (!c.bp) EXPECT_EQ(r.fault, c.fault) << c.cell;
    }
}

TEST(ImportCells, Units) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kilo", "kg"}, {" KG ", "kg"}, {"كلغ", "kg"}, {"L", "l"},     {"litre", "l"},   {"Mètre", "m"},
        {"meter", "m"}, {"Boîte", "box"}, {"carton", "box"}, {"علبة", "box"}, {"pièce", "pcs"}, {"pcs", "pcs"},
    };
    for (const auto& [cell, unit] : cases) EXPECT_EQ(importUnit(QString::fromUtf8(cell)), QString::fromLatin1(unit)) << cell;
}

TEST_F(Import, RowsMatchCreateAndUpdate) {
    // An existing product with a stock of 12, a tax rate and a unit, and an existing category.
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Thé Vert"));
    c.taxRate = 900;
    c.unit = QStringLiteral("kg");
    c.price = 1000;
    const QString tea = await(shop->saveProduct(c, 12000));
    await(db->categories().insert(db::CategoriesCompanion::insert(QStringLiteral("Drinks"))));

    const QString longName = QString(120, u'n');
    QByteArray csv = "Name;Barcode;Price;Qty;Category;VAT;Unit\n";
    csv += "thé vert;555;12;20;drinks;;\n";          // by name in any case: gets the barcode, keeps rate and unit
    csv += "Juice;;3;;DRINKS;;Kilo\n";               // new: the default rate; the category reused
    csv += "Juice;;4;5;Snacks;19 %;pièce\n";         // the same new name again: an update
    csv += "Chips;;2;;snacks;;\n";                   // Snacks was created once
    csv += longName.toUtf8() + ";;1;;;;\n";           // 120 characters: imported
    csv += longName.toUtf8() + "x;;1;;;;\n";          // 121: skipped
    csv += ";777;1;;;;\n";                            // no name: skipped
    EXPECT_EQ(importCsv(csv, 1900), (ImportResult{3, 2, 2}));

    const auto products = await(db->products().select({}, {}, QStringLiteral("rowid")));
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(products[0].id, tea);
    EXPECT_EQ(products[0].barcode, QStringLiteral("555"));
    EXPECT_EQ(products[0].taxRate, 900);
    EXPECT_EQ(products[0].unit, QStringLiteral("kg"));
    EXPECT_EQ(products[0].price, 1200);
    EXPECT_EQ(products[1].name, QStringLiteral("Juice"));
    EXPECT_EQ(products[1].price, 400);
    EXPECT_EQ(products[1].taxRate, 1900);
    EXPECT_EQ(products[1].unit, QStringLiteral("pcs"));
    EXPECT_EQ(products[2].taxRate, 1900);  // the default, as a new product
    EXPECT_EQ(products[3].name, longName);
    EXPECT_EQ(await(shop->stockOf(tea)), 20000);
    EXPECT_EQ(await(shop->stockOf(products[1].id)), 5000);  // an adjustment from 0

    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM categories ORDER BY rowid)")),
              QStringLiteral("Drinks,Snacks"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(DISTINCT category_id) FROM products WHERE category_id IS NOT NULL")),
              QStringLiteral("2"));
    // Price changes of existing products left their history.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(old_price || '>' || new_price, ',') FROM price_history")),
              QStringLiteral("1000>1200,300>400"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(qty || ' ' || IFNULL(note, '-'), ',') FROM "
                                    "(SELECT qty, note FROM stock_movements WHERE kind = 'adjust' ORDER BY rowid)")),
              QStringLiteral("8000 import,5000 import"));

    // An empty unit cell leaves the unit; an empty VAT cell the rate.
    EXPECT_EQ(importCsv("Name;Unit;VAT\nJuice;;\n"), (ImportResult{0, 1, 0}));
    const auto juice = await(db->products().byId(products[1].id));
    EXPECT_EQ(juice->unit, QStringLiteral("pcs"));
    EXPECT_EQ(juice->taxRate, 1900);
}

TEST_F(Import, BarcodeFirstThenName) {
    const QString a = await(shop->saveProduct(db::ProductsCompanion::insert(QStringLiteral("Alpha")), 0));
    db::ProductsCompanion bc = db::ProductsCompanion::insert(QStringLiteral("Beta"));
    bc.barcode = std::optional<QString>(QStringLiteral("111"));
    const QString b = await(shop->saveProduct(bc, 0));
    // The barcode names Beta although the name is Alpha's: the barcode decides.
    EXPECT_EQ(importCsv("Name;Barcode;Price\nAlpha;111;5\n"), (ImportResult{0, 1, 0}));
    EXPECT_EQ(await(db->products().byId(b))->name, QStringLiteral("Alpha"));
    EXPECT_EQ(await(db->products().byId(a))->price, 0);
    // A deleted product is not matched: a new one is made.
    await(shop->deleteProduct(a, std::nullopt));
    EXPECT_EQ(importCsv("Name;Barcode;Price\nalpha;;5\n"), (ImportResult{0, 1, 0}));  // Beta is now named Alpha
    EXPECT_EQ(importCsv("Name;Barcode;Price\nGamma;;5\nGAMMA;222;6\n"), (ImportResult{1, 1, 0}));
}

TEST_F(Import, RefusalsLeaveTheStoreAsItWas) {
    importCsv("Name;Qty\nFirst;3\n");
    const QString before = counts();

    // No name column: refused before anything is read.
    const SheetData sheet = ImportService::read("Price;Qty\n1;2\n", QStringLiteral("p.csv"));
    try {
        await(importer->importProducts(sheet, ImportService::guessMapping(sheet.header), 0, std::nullopt));
        ADD_FAILURE() << "imported";
    } catch (const ImportException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("no_name"));
    }

    // A failure on a late row rolls back every row before it: a category name too long for the
    // store, a negative price.
    const QByteArray longCategory = "Name;Qty;Category\nA;1;Food\nB;2;" + QByteArray(81, 'c') + "\n";
    EXPECT_THROW(importCsv(longCategory), db::InvalidDataException);
    EXPECT_THROW(importCsv("Name;Qty;Price\nA;1;5\nFirst;9;-4\n"), ImportValueException);
    EXPECT_EQ(counts(), before);
}

// A price, a cost, a stock or a minimum beyond what the program keeps (an export of a 64-bit edge,
// a slip of many zeros) refuses the whole file with the cell's place, the rows before it taken
// back; a cell that is no number at all leaves its row out, and the bound itself is taken.
TEST_F(Import, ANumberBeyondTheBoundRefusesTheFileWithItsPlace) {
    importCsv("Name;Qty\nFirst;3\n");
    const QString before = counts();
    struct Case {
        QByteArray file;
        int row;
        QString column;
        bool quantity;
    };
    const std::vector<Case> cases = {
        {"Nom;Prix\nA;5\nB;92233720368547758,07\n", 3, QStringLiteral("Prix"), false},
        {"Name;Cost\nA;-100 000 000 000 000\n", 2, QStringLiteral("Cost"), false},
        {"Name;Qty\nA;1\nB;2\nFirst;1e13\n", 4, QStringLiteral("Qty"), true},
        // The row as the file counts it: the blank line 3 counts too.
        {"Nom;Prix\nA;5\n\nB;92233720368547758,07\n", 4, QStringLiteral("Prix"), false},
        {"Name;Stock min;;\nA;-9223372036854775808\n", 2, QStringLiteral("Stock min"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            importCsv(c.file);
            ADD_FAILURE() << "imported";
        } catch (const ImportValueException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("out_of_range"));
            EXPECT_EQ(e.row(), c.row);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_EQ(e.quantity(), c.quantity);
        }
        EXPECT_EQ(counts(), before);
    }
    // A price at the bound is kept by the store but taken by no product's form: its row is left
    // out, named, and the file comes in; a stock at the bound is taken.
    EXPECT_EQ(importCsv("Name;Price;Qty\nBig;100 000 000,00;9999999999999,999\nOdd;12abc;x\n"
                        "Dear;99 999 999 999 999,99;1\n"),
              (ImportResult{1, 0, 2,
                            {{3, ImportField::price, ImportSkip::Reason::Unreadable, QStringLiteral("12abc")},
                             {4, ImportField::price, ImportSkip::Reason::PriceTooLarge,
                              QStringLiteral("99 999 999 999 999,99")}}}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT name || '|' || price FROM products WHERE name IN ('Big', 'Odd', 'Dear') "
                                    "ORDER BY name")),
              QStringLiteral("Big|10000000000"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT qty FROM stock_movements WHERE product_id = (SELECT id FROM products WHERE name = 'Big')")),
              QStringLiteral("9999999999999999"));
}

// Fault: a cell of a numeric column that read as no number was left out, so "Bad price,12a4,100,3"
// made "Bad price" at 0 DA and said "1 created, 0 updated, 0 skipped", and an existing product kept
// its old price without a word. Whatever the column, such a row is now left out with its row, its
// field and the cell as written; the rows around it come in.
TEST_F(Import, AnUnreadableCellLeavesItsRowOutWithItsPlace) {
    const db::Product kept = [&] {
        db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Kept"));
        c.price = 50000;
        c.taxRate = 900;
        const QString id = await(shop->saveProduct(c, 4000));
        return *await(db->products().byId(id));
    }();
    const QString before = sqlite(QStringLiteral("SELECT name || '|' || price || '|' || tax_rate FROM products"));
    QByteArray csv = "Name,Price,Cost,Qty,Min,VAT\n";
    csv += "Bad price,12a4,100,3,,\n";
    csv += "Bad cost,10,1O0,,,\n";
    csv += "Bad stock,10,,3 kg,,\n";
    csv += "Bad min,10,,,two,\n";
    csv += "Bad VAT,10,,,,19 pct\n";
    csv += "Good,10,,-2,1,19\n";  // a count may be below 0
    csv += "Kept,#VALUE!,,,,\n";  // an update: the product keeps what it had
    const std::vector<ImportSkip> reasons = {
        {2, ImportField::price, ImportSkip::Reason::Unreadable, QStringLiteral("12a4")},
        {3, ImportField::cost, ImportSkip::Reason::Unreadable, QStringLiteral("1O0")},
        {4, ImportField::stock, ImportSkip::Reason::Unreadable, QStringLiteral("3 kg")},
        {5, ImportField::minStock, ImportSkip::Reason::Unreadable, QStringLiteral("two")},
        {6, ImportField::vat, ImportSkip::Reason::Unreadable, QStringLiteral("19 pct")},
        {8, ImportField::price, ImportSkip::Reason::Unreadable, QStringLiteral("#VALUE!")},
    };
    EXPECT_EQ(importCsv(csv), (ImportResult{1, 0, 6, reasons}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT name || '|' || price || '|' || tax_rate FROM products WHERE name <> 'Good'")),
              before);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT p.price || '|' || p.min_stock || '|' || p.tax_rate || '|' || m.qty "
                                    "FROM products p JOIN stock_movements m ON m.product_id = p.id WHERE p.name = 'Good'")),
              QStringLiteral("1000|1000|1900|-2000"));
    EXPECT_EQ(await(shop->stockOf(kept.id)), 4000);
}

// Fault: the VAT column took "1e3" as 1 000 %, "%5" and "5%%" as 5 %, and any rate above 100 %,
// which made every later sale of the product all VAT. Such a row is left out and named, as an
// unreadable cell is; the rows around it come in, and 100 % itself is taken.
TEST_F(Import, AVatThatIsNoRateLeavesItsRowOutWithItsPlace) {
    QByteArray csv = "Name,Price,VAT\n";
    csv += "Thousand,10,1e3\n";
    csv += "Leading,10,%5\n";
    csv += "Doubled,10,5%%\n";
    csv += "Over,10,150\n";
    csv += "Huge,10,999999999999\n";
    csv += "Good,10,19 %\n";
    csv += "Whole,10,100\n";
    const std::vector<ImportSkip> reasons = {
        {2, ImportField::vat, ImportSkip::Reason::Unreadable, QStringLiteral("1e3")},
        {3, ImportField::vat, ImportSkip::Reason::Unreadable, QStringLiteral("%5")},
        {4, ImportField::vat, ImportSkip::Reason::Unreadable, QStringLiteral("5%%")},
        {5, ImportField::vat, ImportSkip::Reason::RateAboveHundred, QStringLiteral("150")},
        {6, ImportField::vat, ImportSkip::Reason::RateAboveHundred, QStringLiteral("999999999999")},
    };
    EXPECT_EQ(importCsv(csv), (ImportResult{2, 0, 5, reasons}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name || ' ' || tax_rate, ',') FROM (SELECT * FROM products ORDER BY name)")),
              QStringLiteral("Good 1900,Whole 10000"));
}

// Fault: a negative price refused the whole file with "The price cannot be negative." and no row,
// leaving the owner to search the file. A number below 0 where none is taken (a price, a cost, a
// threshold, a VAT rate) now refuses it with the cell's place, nothing written; a stock, being a
// count, may be below 0.
TEST_F(Import, ANegativeNumberWhereNoneIsTakenRefusesTheFileWithItsPlace) {
    importCsv("Name;Qty\nFirst;3\n");
    const QString before = counts();
    const struct Case {
        QByteArray file;
        int row;
        QString column;
    } cases[] = {
        {"Name;Qty;Price\nA;1;5\nFirst;9;-4\n", 3, QStringLiteral("Price")},
        {"Nom;Coût\nA;-0,01\n", 2, QStringLiteral("Coût")},
        {"Name;Seuil\nA;1\n\nB;-0,5\n", 4, QStringLiteral("Seuil")},
        {"Name;VAT\nFine;19\nBroken;-19\n", 3, QStringLiteral("VAT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            importCsv(c.file);
            ADD_FAILURE() << "imported";
        } catch (const ImportValueException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("negative"));
            EXPECT_EQ(e.fault(), ImportValueException::Fault::Negative);
            EXPECT_EQ(e.row(), c.row);
            EXPECT_EQ(e.column(), c.column);
        }
        EXPECT_EQ(counts(), before);
    }
    EXPECT_EQ(importCsv("Name;Qty\nOwed;-2,5\nFirst;-1\n"), (ImportResult{1, 1, 0}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT p.name || ' ' || SUM(m.qty) AS x "
                                    "FROM products p JOIN stock_movements m ON m.product_id = p.id "
                                    "GROUP BY p.id ORDER BY p.name)")),
              QStringLiteral("First -1000,Owed -2500"));
}

}  // namespace
