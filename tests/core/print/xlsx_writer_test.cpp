/*
 * Builds workbooks with buildXlsx and checks them at three levels: the exact bytes of the parts
 * inside the archive, the values LibreOffice shows after a conversion to CSV, and the doubles
 * openpyxl reads back. firstSheetRows and kFirstSheetXml belong together as input and expected
 * output, so a change to one needs the matching change in the other. The byte tests read the
 * archive through readWithPython or call worksheetXml directly, while the last two write a
 * workbook into a temporary folder and start an outside program on it. Nothing is kept between
 * tests; the one process-wide setting touched, TZ, is put back inside its test.
 */
#include "core/print/xlsx_writer.h"

#include "core/print/xlsx_parts.h"
#include "core/print/xlsx_text.h"
#include "python_zip.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>

#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel::print {
namespace {

// The root element follows this declaration with no line break between them. Parts are compared as
// whole byte arrays, so one added newline in the writer fails the comparison.
const QByteArray kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The first sheet of the workbook every test here starts from.
std::vector<XlsxRow> firstSheetRows() {
    // Each row has its own purpose. The first has a gap between two values, the second has no
    // cells at all, and the third puts a whole number, a real that needs 17 digits (0.1 + 0.2 is
    // 0.30000000000000004), text made of digits, and an empty text side by side.
    return {
        {QStringLiteral("Total"), XlsxCell{}, 12.0},
        {},
        {int64_t{5}, 0.1 + 0.2, QStringLiteral("007"), QString()},
    };
}

// The two kinds of empty differ here: XlsxCell{} writes no element, so C1 follows A1 directly,
// while an empty QString writes D3 with an empty text. The row without cells still gets its own
// row element. The real 12.0 keeps its ".0", whereas the integer 5 is written bare.
const QByteArray kFirstSheetXml =
    kDecl +
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Total</t></is></c><c r="C1"><v>12.0</v></c></row>)"
    R"(<row r="2"></row>)"
    R"(<row r="3"><c r="A3"><v>5</v></c><c r="B3"><v>0.30000000000000004</v></c>)"
    R"(<c r="C3" t="inlineStr"><is><t>007</t></is></c><c r="D3" t="inlineStr"><is><t></t></is></c></row>)"
    R"(</sheetData></worksheet>)";

TEST(Xlsx, WritesEveryPartByteForByteInTheStandardOrder) {
    // Spreadsheet programs accept at most 31 characters in a sheet name. This one has 32, so the
    // expected workbook part ends it at "2024", without the final x. The size is asserted first
    // because a shorter name would leave the cut untested.
    const QString name32 = QStringLiteral("Sales per day and per user 2024x");
    ASSERT_EQ(name32.size(), 32);
    const std::vector<XlsxSheet> sheets{
        {QStringLiteral("A&B"), firstSheetRows()},
        {name32, {{QStringLiteral("a<b>\"c'")}}},
    };
    const test::PythonZip read = test::readWithPython(buildXlsx(sheets));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // Python's testzip returns None when each entry's checksum matches its data; otherwise it
    // returns the name of the first bad entry.
    EXPECT_EQ(read.testzip, QStringLiteral("None"));

    // Ends with the closing of the Override element, so each sheet's entry is its PartName text
    // followed by this.
    const QByteArray worksheetCt =
        R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    // The array order is the expected entry order: content types, package relationships, workbook,
    // workbook relationships, then the sheets. The parts also have to agree with each other: the
    // second sheet has sheetId 2 and r:id rId2, and the relationship rId2 points to
    // worksheets/sheet2.xml.
    const std::pair<QString, QByteArray> expected[] = {
        {QStringLiteral("[Content_Types].xml"),
         kDecl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                 R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                 R"(<Default Extension="xml" ContentType="application/xml"/>)"
                 R"(<Override PartName="/xl/workbook.xml" )"
                 R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
                 R"(<Override PartName="/xl/worksheets/sheet1.xml" )" +
             worksheetCt + R"(<Override PartName="/xl/worksheets/sheet2.xml" )" + worksheetCt + "</Types>"},
        {QStringLiteral("_rels/.rels"),
         kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                 R"(<Relationship Id="rId1" )"
                 R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
                 R"(Target="xl/workbook.xml"/></Relationships>)"},
        {QStringLiteral("xl/workbook.xml"),
         kDecl + R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
                 R"(<sheet name="A&amp;B" sheetId="1" r:id="rId1"/>)"
                 R"(<sheet name="Sales per day and per user 2024" sheetId="2" r:id="rId2"/>)"
                 R"(</sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                 R"(<Relationship Id="rId1" )"
                 R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
                 R"(Target="worksheets/sheet1.xml"/>)"
                 R"(<Relationship Id="rId2" )"
                 R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
                 R"(Target="worksheets/sheet2.xml"/></Relationships>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), kFirstSheetXml},
        {QStringLiteral("xl/worksheets/sheet2.xml"),
         kDecl + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                 R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a&lt;b&gt;&quot;c'</t></is></c></row>)"
                 R"(</sheetData></worksheet>)"},
    };
    // Stops the test on a wrong count, because the loop indexes read.entries by the positions of
    // expected and would run past the end of a shorter list.
    ASSERT_EQ(read.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(read.entries[i].name, expected[i].first);
        EXPECT_EQ(read.entries[i].data, expected[i].second) << expected[i].first.toStdString();
    }
}

TEST(Xlsx, EveryValueKeepsItsOwnColumn) {
    // Zero-based index 25 is column Z, so 26 is the first two-letter column, AA. One and two
    // letters together name 26 + 26 * 26 = 702 columns, indexes 0 to 701, so index 702 is the
    // first with three letters, AAA. The other 701 cells stay empty and must write nothing.
    XlsxRow wide(703);
    wide[26] = int64_t{27};
    wide[702] = int64_t{703};
    // The third row holds the limits of number text: the lowest int64_t has no positive
    // counterpart, so code that negates before printing would overflow, and 1e21 must come out in
    // exponent form.
    const std::vector<XlsxRow> rows{
        {QStringLiteral("t"), XlsxCell{}, int64_t{1}},
        // A real a spreadsheet cannot hold is left empty; the next value keeps column C.
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -1.5},
        {std::numeric_limits<int64_t>::min(), 1e21},
        wide,
    };
    const QByteArray xml = xlsx::worksheetXml(rows);
    // Drops the declaration and the worksheet tag, which the byte-for-byte test already covers,
    // and compares from the sheet data to the end.
    const QByteArray data = xml.mid(xml.indexOf("<sheetData>"));
    EXPECT_EQ(data,
              R"(<sheetData>)"
              R"(<row r="1"><c r="A1" t="inlineStr"><is><t>t</t></is></c><c r="C1"><v>1</v></c></row>)"
              R"(<row r="2"><c r="C2"><v>-1.5</v></c></row>)"
              R"(<row r="3"><c r="A3"><v>-9223372036854775808</v></c><c r="B3"><v>1e+21</v></c></row>)"
              R"(<row r="4"><c r="AA4"><v>27</v></c><c r="AAA4"><v>703</v></c></row>)"
              R"(</sheetData></worksheet>)");
}

TEST(Xlsx, AnEmptyListGivesOneEmptySheetSoTheFileOpens) {
    const test::PythonZip read = test::readWithPython(buildXlsx({}));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // Four package parts and one sheet. Indexes 2 and 4 below are the workbook and the first sheet
    // in the standard part order.
    ASSERT_EQ(read.entries.size(), 5u);
    EXPECT_TRUE(read.entries[2].data.contains(R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"));
    EXPECT_EQ(read.entries[4].name, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(read.entries[4].data.endsWith("<sheetData></sheetData></worksheet>"));
}

TEST(Xlsx, TheSameSheetsGiveTheSameBytesInAnyTimeZone) {
    const std::vector<XlsxSheet> sheets{{QStringLiteral("S"), firstSheetRows()}};
    // A ZIP entry carries a date and time without a zone, so a writer that took it from the local
    // clock would give other bytes under another TZ.
    const QByteArray first = buildXlsx(sheets);
    EXPECT_EQ(buildXlsx(sheets), first);

    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The isNull check below depends on that difference to restore the exact former
    // state.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library keeps the zone it last read, so changing TZ needs tzset to take effect, both
    // here and after the restore.
    tzset();
    const QByteArray elsewhere = buildXlsx(sheets);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(elsewhere, first);
}

// The spreadsheet program a user is likely to open the file with reads it as we mean it.
TEST(XlsxLibreOffice, ReadsTextsNumbersAndTextDigits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<XlsxRow> rows = firstSheetRows();
    // Becomes row 4: right-to-left text outside ASCII with an ampersand to escape, and a negative
    // real.
    rows.push_back({QStringLiteral("قهوة & حليب"), -2.5});
    QFile file(dir.filePath(QStringLiteral("b.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildXlsx({{QStringLiteral("Report"), rows}, {QStringLiteral("Other"), {{int64_t{1}}}}}));
    // Writes out what QFile still buffers before another process opens the workbook.
    file.close();

    QProcess soffice;
    soffice.setWorkingDirectory(dir.path());
    // A profile folder of its own: no clash with a running office or another test.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    // A first start on a new profile may end early while it sets the profile up (exit code 81):
    // the conversion is then asked once more, as a user would.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // 44 and 34 are the character codes of the comma and the double quote, which the parsing
        // below splits on and strips.
        soffice.start(QStringLiteral("soffice"),
                      {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                       QStringLiteral("--outdir"), dir.path(), file.fileName()});
        ASSERT_TRUE(soffice.waitForStarted()) << "soffice is missing: scripts/setup installs libreoffice-calc-nogui";
        ASSERT_TRUE(soffice.waitForFinished(::vantrel::test::kOfficeMs));
        // The output's presence decides whether to stop, not the exit code. After two runs without
        // it the loop ends as well, and the checks below then judge the last run.
        if (QFile::exists(dir.filePath(QStringLiteral("b.csv")))) break;
    }
    ASSERT_EQ(soffice.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(soffice.exitCode(), 0) << soffice.readAllStandardError().toStdString();

    QFile csv(dir.filePath(QStringLiteral("b.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << soffice.readAllStandardOutput().toStdString();
    // Only completely empty lines are dropped. The empty second row must still come out as a line
    // of commas, because lines[2] is taken to be row 3.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    // Text cells come out in double quotes; none of these holds a comma or a quote of its own.
    auto cells = [](const QString& line) { return line.trimmed().remove(u'"').split(u','); };
    const QStringList first = cells(lines[0]);
    const QStringList third = cells(lines[2]);
    const QStringList fourth = cells(lines[3]);
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first[0], QStringLiteral("Total"));
    EXPECT_EQ(first[2], QStringLiteral("12"));
    ASSERT_GE(third.size(), 3);
    EXPECT_EQ(third[0], QStringLiteral("5"));
    // Splits the raw line instead of using third, because cells removes the quotes and they are
    // what shows the cell is text.
    EXPECT_EQ(lines[2].split(u',').value(2), QStringLiteral("\"007\""));  // a text cell: its zeros stay
    ASSERT_GE(fourth.size(), 2);
    EXPECT_EQ(fourth[0], QStringLiteral("قهوة & حليب"));
    EXPECT_EQ(fourth[1], QStringLiteral("-2.5"));
}

// Thousands of random reals written into a sheet read back, through openpyxl, as the same doubles.
TEST(XlsxOpenpyxl, RandomRealsReadBackAsTheSameDoubles) {
    // A fixed seed gives the same values on each run with the same standard library, so a failing
    // index can be looked at again.
    std::mt19937_64 random(32);
    // Without arguments the range is 0 to the largest uint64_t, so each 64-bit pattern can occur,
    // including subnormal numbers and negative zero.
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int64_t> hundredths(-1000000000, 1000000000);
    std::vector<double> values;
    // Even positions take random bit patterns, odd ones take amounts. A rejected pattern adds
    // nothing, so the size keeps its parity and the same position is drawn again.
    while (values.size() < 4000) {
        double v;
        if (values.size() % 2 == 0) {
            const uint64_t b = bits(random);
            std::memcpy(&v, &b, sizeof v);
            // Infinities and NaN are written as empty cells, which would come back as NoneType and
            // not as float.
            if (!std::isfinite(v)) continue;
        } else {
            // Gives -10000000.00 to 10000000.00 in steps of 0.01. Whole amounts matter too: 500 /
            // 100 must be written as 5.0, since openpyxl reads a bare 5 as an int and the type
            // check below would fail.
            v = double(hundredths(random)) / 100;  // amounts as a report exports them
        }
        values.push_back(v);
    }
    std::vector<XlsxRow> rows;
    for (const double v : values) rows.push_back({v});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("reals.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildXlsx({{QStringLiteral("Reals"), rows}}));
    file.close();

    QProcess python;
    // The script unpacks one cell per row, so rows must stay one column wide. It prints the type
    // and the hexadecimal form of a float, which is exact, so no decimal rounding on the way back
    // can hide or cause a difference.
    python.start(QStringLiteral(VANTREL_OPENPYXL_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for (c,) in ws.iter_rows(values_only=True):\n"
                                 "    print(type(c).__name__, float(c).hex() if isinstance(c, float) else c)\n"),
                  file.fileName()});
    ASSERT_TRUE(python.waitForFinished(::vantrel::test::kToolMs));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    // Checked before the loop, which pairs line i with value i.
    ASSERT_EQ(lines.size(), qsizetype(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        const QList<QByteArray> parts = lines[qsizetype(i)].split(' ');
        ASSERT_EQ(parts.size(), 2) << lines[qsizetype(i)].constData();
        ASSERT_EQ(parts[0], "float") << i << ": " << lines[qsizetype(i)].constData();
        const double back = std::strtod(parts[1].constData(), nullptr);
        // Compares bits and not values, because == treats 0.0 and -0.0 as equal.
        ASSERT_EQ(std::memcmp(&back, &values[i], sizeof back), 0)
            << i << ": wrote " << xlsx::realText(values[i]).constData() << ", read " << parts[1].constData();
    }
}

}  // namespace
}  // namespace vantrel::print
