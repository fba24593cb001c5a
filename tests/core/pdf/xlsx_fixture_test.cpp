// render_fixture writes workbooks: the writer's own bytes, the same on every run.
#include "print_fixtures.h"

#include "core/print/xlsx_writer.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "test_paths.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Runs the render_fixture program in a process of its own and returns the bytes of the workbook it
// wrote. The checks in here record a failure but do not stop the test; if the file cannot be
// opened the result is empty, which the caller has to test for.
QByteArray renderWorkbook(const PdfFolder& folder, const QString& name) {
    const QString out = folder.path(name) + QStringLiteral(".xlsx");
    QProcess p;
    p.start(QStringLiteral(RENDER_FIXTURE), {QStringLiteral(VANTREL_TEST_DATA "/print/xlsx_report.json"), out});
    EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(XlsxFixtureTest, TheSameFixtureGivesTheSameBytesTwice) {
    PdfFolder folder;
    const QByteArray first = renderWorkbook(folder, QStringLiteral("first"));
    const QByteArray second = renderWorkbook(folder, QStringLiteral("second"));
    ASSERT_FALSE(first.isEmpty());
    // These four bytes open the first entry of a ZIP archive, the container format of a workbook.
    EXPECT_TRUE(first.startsWith("PK\x03\x04"));
    EXPECT_EQ(first, second);
    // Building the same sheets inside the test process must give the same bytes, so the program
    // adds nothing of its own to the writer's output.
    EXPECT_EQ(first, print::buildXlsx(printFixture(QStringLiteral("xlsx_report")).sheets));
}

TEST(XlsxFixtureTest, CellsKeepTheirTypesAndIntegersStayExact) {
    const fixture::PrintFixture f = printFixture(QStringLiteral("xlsx_report"));
    ASSERT_EQ(f.sheets.size(), 2u);
    const print::XlsxRow& row = f.sheets[0].rows[0];
    ASSERT_EQ(row.size(), 5u);
    // std::get throws when the variant holds another type, so these lines check the type of each
    // cell as well as its value.
    EXPECT_EQ(std::get<QString>(row[0]), QStringLiteral("Total"));
    EXPECT_EQ(std::get<int64_t>(row[1]), 12);
    EXPECT_EQ(std::get<double>(row[2]), 1234.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row[3]));
    // An empty row keeps its place in the list, which is why the row after it is found at index 2.
    EXPECT_TRUE(f.sheets[0].rows[1].empty());
    // Above 2^53 a double would lose the last digit.
    EXPECT_EQ(std::get<int64_t>(f.sheets[0].rows[2][1]), int64_t(9007199254740993));
}

}  // namespace
