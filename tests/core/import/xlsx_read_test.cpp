// Reading XLSX workbooks: openpyxl's files, parts assembled with zipfile, damaged and hostile files.
#include "import_support.h"

#include "core/print/zip_reader.h"
#include "core/print/zip_writer.h"
#include "core/services/service_errors.h"
#include "core/services/xlsx_reader.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using vantrel::test::row;

SheetData readBook(const QString& name) { return ImportService::read(workbook(name), name); }

TEST(XlsxRead, OpenpyxlWorkbook) {
    const SheetData sheet = readBook(QStringLiteral("book.xlsx"));
    EXPECT_EQ(sheet.header, row({"Nom", "Prix", "Qté", "Date"}));  // the first sheet, not "Other"
    const std::vector<QStringList> expected = {
        row({"Café", "12", "0.3", "45322"}),                 // a date cell gives its serial number
        row({"Thé vert", "", "2.5", ""}),                     // cells in A and C only: B is empty
        row({"padded", "0.333333", "6130001000012", ""}),   // the blank row before it is gone
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST(XlsxRead, StoredValues) {
    const SheetData sheet = readBook(QStringLiteral("numbers.xlsx"));
    EXPECT_EQ(sheet.header, row({"Name", "Value"}));  // shared strings, rich-text runs joined
    const std::vector<QStringList> expected = {
        row({"Café", "12"}),        // a padded shared string is trimmed; 12.0 is an integer
        row({"0.3", "1000"}),       // 0.30000000000000004 rounded to 6 places; 1E3
        row({"0", "#DIV/0!"}),      // -0.0000001 rounds to 0, never "-0"; an error value as written
        row({"1", "2"}),            // a boolean; 2.0000004 rounds to 2
        row({"abc", "Name"}),       // text as written; a shared index that is no number counts as 0
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST(XlsxRead, WorksheetPaths) {
    // The numeric cell keeps its value beside its text.
    const SheetData expected{row({"Name", "Price"}), {row({"Tea", "3"})}, {SheetNumber{0, 1, 3.0}}};
    EXPECT_EQ(readBook(QStringLiteral("inline.xlsx")), expected);    // target "/xl/worksheets/data.xml"
    EXPECT_EQ(readBook(QStringLiteral("relative.xlsx")), expected);  // target "sheets/first.xml" under xl/
    // Without a workbook part the default path is read; cells without "r" follow one another.
    EXPECT_EQ(readBook(QStringLiteral("default_path.xlsx")),
              (SheetData{row({"Name", "Code"}), {row({"#N/A", "123"})}, {SheetNumber{0, 1, 123.0}}}));
    // Any case of the extension reads as a workbook.
    EXPECT_EQ(ImportService::read(workbook(QStringLiteral("inline.xlsx")), QStringLiteral("LIST.XLSX")), expected);
    // The last column a sheet can have.
    const SheetData last = readBook(QStringLiteral("last_column.xlsx"));
    ASSERT_EQ(last.header.size(), 16384);
    EXPECT_EQ(last.header.last(), QStringLiteral("1"));
    EXPECT_EQ(last.rows[0].size(), 16384);
}

TEST(XlsxRead, Failures) {
    struct Case {
        QString file;
        QByteArray bytes;
        std::optional<QString> importCode;  // else a refusal
        Refusal refusal = Refusal::SheetMalformed;
    } cases[] = {
        {QStringLiteral("list.xlsx"), "Name;Price\nTea;3\n", QStringLiteral("not_xlsx")},  // a CSV renamed
        {QStringLiteral("list.xlsx"), QByteArray(), QStringLiteral("not_xlsx")},
        {QStringLiteral("missing_sheet.xlsx"), {}, QStringLiteral("not_xlsx")},
        {QStringLiteral("bomb.xlsx"), {}, QStringLiteral("not_xlsx")},  // inflates past 200 MiB
        {QStringLiteral("header_only.xlsx"), {}, QStringLiteral("empty")},
        {QStringLiteral("huge_column.xlsx"), {}, std::nullopt, Refusal::SheetMalformed},
        {QStringLiteral("bad_index.xlsx"), {}, std::nullopt, Refusal::SheetMalformed},
        {QStringLiteral("broken_xml.xlsx"), {}, std::nullopt, Refusal::SheetMalformed},
        {QStringLiteral("wide.xlsx"), {}, std::nullopt, Refusal::SheetTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray bytes = c.bytes.isNull() && c.file != u"list.xlsx" ? workbook(c.file) : c.bytes;
        try {
            ImportService::read(bytes, c.file);
            ADD_FAILURE() << "read";
        } catch (const ImportException& e) {
            EXPECT_EQ(std::optional<QString>(e.code()), c.importCode);
        } catch (const RefusedException& e) {
            EXPECT_FALSE(c.importCode);
            EXPECT_EQ(e.code(), c.refusal);
        }
    }
}

TEST(XlsxRead, ColumnLetters) {
    EXPECT_EQ(xlsxColumn(QStringLiteral("A1")), 0);
    EXPECT_EQ(xlsxColumn(QStringLiteral("Z9")), 25);
    EXPECT_EQ(xlsxColumn(QStringLiteral("AA1")), 26);
    EXPECT_EQ(xlsxColumn(QStringLiteral("XFD1")), 16383);
    EXPECT_EQ(xlsxColumn(QStringLiteral("1")), -1);
    EXPECT_EQ(xlsxColumn(QStringLiteral("a1")), -1);  // capitals only
    EXPECT_THROW(xlsxColumn(QStringLiteral("XFE1")), RefusedException);
    EXPECT_THROW(xlsxColumn(QStringLiteral("ZZZZZZZZZZ1")), RefusedException);
}

TEST(XlsxRead, NumberTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"20", "20"},         {"20.0", "20"},       {"2.5", "2.5"},   {"0.3333333333", "0.333333"},
        {"1e3", "1000"},      {"-4.25", "-4.25"},   {"+7", "7"},      {"0.0000004", "0"},
        {"123456789.123", "123456789.123"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(xlsxNumberText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    for (const char* text : {"", "abc", "1,5", "inf", "nan", "0x10", "1e", "--1", "+-1", "#N/A"})
        EXPECT_EQ(xlsxNumberText(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(ZipRead, EntriesUnderACap) {
    print::ZipWriter writer;
    writer.add(QStringLiteral("a.txt"), QByteArray("hello"));
    writer.add(QStringLiteral("dir/b.bin"), QByteArray(100000, 'x'));
    const print::ZipReader zip(writer.finish());
    EXPECT_TRUE(zip.contains(QStringLiteral("a.txt")));
    EXPECT_FALSE(zip.contains(QStringLiteral("A.TXT")));
    EXPECT_EQ(zip.read(QStringLiteral("a.txt"), 5), QByteArray("hello"));
    EXPECT_EQ(zip.read(QStringLiteral("dir/b.bin"), 100000), QByteArray(100000, 'x'));
    EXPECT_EQ(zip.read(QStringLiteral("missing"), 10), std::nullopt);
    EXPECT_THROW(zip.read(QStringLiteral("a.txt"), 4), print::ZipReadError);
    EXPECT_THROW(zip.read(QStringLiteral("dir/b.bin"), 99999), print::ZipReadError);
    EXPECT_THROW(print::ZipReader(QByteArray("PK not really")), print::ZipReadError);
}

}  // namespace
