// Reading CSV text: separators, quoting, the "sep=" line, blank rows, filling to the widest row.
#include "import_support.h"

#include "core/services/csv_reader.h"
#include "core/services/service_errors.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

SheetData readCsvText(const QByteArray& text) { return ImportService::read(text, QStringLiteral("list.csv")); }

using vantrel::test::row;

TEST(CsvRead, FrenchFileWithByteOrderMarkAndCrLf) {
    const SheetData sheet = readCsvText(utf8("\xEF\xBB\xBFNom;Prix;Code-barres;Quantité\r\nCafé;450;00123;12\r\n"));
    EXPECT_EQ(sheet.header, row({"Nom", "Prix", "Code-barres", "Quantité"}));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0], row({"Café", "450", "00123", "12"}));  // a barcode stays text
    // The same file without the mark and with bare line feeds reads the same.
    EXPECT_EQ(readCsvText(utf8("Nom;Prix;Code-barres;Quantité\nCafé;450;00123;12")), sheet);
}

TEST(CsvRead, SeparatorDetection) {
    struct Case {
        const char* text;
        const char* separator;
    } cases[] = {
        {"a;b;c,d\ne;f;g,h\ni;j;k,l\n", ";"},  // two semicolons and one comma a line
        {"a,b;c\nd,e;f\n", ","},                // equal scores: the earlier candidate stays
        {"a\tb\tc\nd\te\tf\n", "\t"},
        {"a|b\nc|d\n", "|"},
        {"name\nx\n", ","},                     // no candidate at all
        {"sep=|\na,b,c|d\ne,f,g|h\n", "|"},     // the sep= line wins even where commas dominate
        {"sep= ; \na;b\nc;d\n", ";"},           // trimmed
        {"sep=::\na::b\nc::d\n", "::"},         // more than one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csvLayout(decodeCsvText(c.text)).separator, QString::fromUtf8(c.separator));
    }
    // The sep= line is not a row.
    const SheetData bar = readCsvText(utf8("sep=|\na,b,c|d\ne,f,g|h\n"));
    EXPECT_EQ(bar.header, row({"a,b,c", "d"}));
    EXPECT_EQ(bar.rows, std::vector<QStringList>{row({"e,f,g", "h"})});
    // "sep=" with nothing after it is an ordinary first line.
    const SheetData plain = readCsvText(utf8("sep=\na;b\nc;d\n"));
    EXPECT_EQ(plain.header, row({"sep=", ""}));
    EXPECT_EQ(plain.rows.size(), 2u);
}

TEST(CsvRead, OnlyTheFirstTenLinesScore) {
    // Ten comma lines, then many semicolon lines: the semicolons occur but do not score.
    QByteArray text;
    for (int i = 0; i < 10; ++i) text += "a,b\n";
    for (int i = 0; i < 50; ++i) text += "a;b;c;d;e\n";
    EXPECT_EQ(csvLayout(decodeCsvText(text)).separator, QStringLiteral(","));
}

TEST(CsvRead, QuotedFields) {
    struct Case {
        const char* text;
        std::vector<QStringList> rows;  // header first
    } cases[] = {
        {"h;v\n1;\"x;\"\"y\"\"\"\n", {row({"h", "v"}), row({"1", "x;\"y\""})}},
        {"h;v\n\"multi\nline\";2\n", {row({"h", "v"}), row({"multi\nline", "2"})}},
        {"h;v\n\"a\"b\";2\n", {row({"h", "v"}), row({"a\"b", "2"})}},       // a quote inside stays
        {"h;v\nx\"y;2\n", {row({"h", "v"}), row({"x\"y", "2"})}},           // not at the start: ordinary
        {"h;v\n\"open;2\n", {row({"h", "v"}), row({"open;2", ""})}},      // never closed: runs to the end
        {"h;v\r\n\"a\"\r\nb;c\r\n", {row({"h", "v"}), row({"a", ""}), row({"b", "c"})}},
        {"h;v\n;;\n1;2\n", {row({"h", "v"}), row({"1", "2"})}},              // a row of separators is dropped
        {"h;v\n  ; \t\n1;2", {row({"h", "v"}), row({"1", "2"})}},            // so is a row of blanks
        {"h;v\r1;2\r", {row({"h", "v"}), row({"1", "2"})}},                  // bare CR line ends
        {"h;v\n1;2;3;4;5\n", {row({"h", "v", "", "", ""}), row({"1", "2", "3", "4", "5"})}},
        {"h;v\n\" padded \";2\n", {row({"h", "v"}), row({"padded", "2"})}},
        {"h;v\n1;\n", {row({"h", "v"}), row({"1", ""})}},                    // a separator at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SheetData sheet = readCsvText(utf8(c.text));
        std::vector<QStringList> all{sheet.header};
        all.insert(all.end(), sheet.rows.begin(), sheet.rows.end());
        EXPECT_EQ(all, c.rows);
    }
}

TEST(CsvRead, MalformedUtf8IsReplacedNotRefused) {
    const SheetData sheet = readCsvText(QByteArray("Name;Price\nCaf\xE9;1\n"));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0][0], QStringLiteral("Caf\uFFFD"));
}

TEST(CsvRead, TooFewRowsAreEmpty) {
    for (const char* text : {"", "\xEF\xBB\xBF", "Name;Price\n", "Name;Price\n;;\n  \n", "\n\n\n"}) {
        SCOPED_TRACE(text);
        try {
            readCsvText(utf8(text));
            ADD_FAILURE() << "read";
        } catch (const ImportException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("empty"));
        }
    }
}

TEST(CsvRead, FillingToAWideRowIsCapped) {
    // 20 000 rows, then one of 600 000 separators: 12 billion cells once filled.
    QByteArray text = "Name;Price\n";
    for (int i = 0; i < 20000; ++i) text += "p;1\n";
    text += "x" + QByteArray(600000, ';') + "\n";
    try {
        readCsvText(text);
        ADD_FAILURE() << "read";
    } catch (const RefusedException& e) {
        EXPECT_EQ(e.code(), Refusal::SheetTooLarge);
    }
    // A blank row of millions of separators costs nothing and is dropped.
    const SheetData sheet = readCsvText("Name;Price\n" + QByteArray(3000000, ';') + "\np;1\n");
    EXPECT_EQ(sheet.header.size(), 2);
    EXPECT_EQ(sheet.rows.size(), 1u);
}

// A list saved as "Unicode text" reads as the same cells in either byte order, and imports as one
// product per row.
class Utf16Csv : public ImportStore {};

TEST_F(Utf16Csv, BothByteOrdersReadAndImport) {
    for (const QString name : {QStringLiteral("utf16le.csv"), QStringLiteral("utf16be.csv")}) {
        SCOPED_TRACE(name.toStdString());
        const SheetData sheet = ImportService::read(workbook(name), name);
        EXPECT_EQ(sheet.header, row({"Nom", "Prix", "Quantité"}));
        const std::vector<QStringList> expected = {row({"Café moulu", "450,50", "12"}), row({"شاي", "120", "3"})};
        EXPECT_EQ(sheet.rows, expected);
    }
    const SheetData sheet = ImportService::read(workbook(QStringLiteral("utf16be.csv")), QStringLiteral("utf16be.csv"));
    EXPECT_EQ(await(importer->importProducts(sheet, ImportService::guessMapping(sheet.header), 0, std::nullopt)),
              (ImportResult{2, 0, 0}));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name || '|' || price, ';') FROM "
                                    "(SELECT name, price FROM products ORDER BY rowid)")),
              QStringLiteral("Café moulu|45050;شاي|12000"));
}

// NUL characters belong to no product list: the file is refused as a whole, nothing read from it.
TEST(CsvRead, AFileHoldingNulCharactersIsRefused) {
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 without its mark", workbook(QStringLiteral("utf16_no_mark.csv"))},
        {"a NUL in a name", QByteArray("Name;Price\nTea\0;3\n", 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readCsvText(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const ImportException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("nul_characters"));
        }
    }
}

}  // namespace
