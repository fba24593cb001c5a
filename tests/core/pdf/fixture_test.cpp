// The fixture format and render_fixture: a good fixture renders, a bad one fails with one line and
// writes nothing.
#include "print_fixtures.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "test_paths.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Two layers are tested here. The command-line tool is run as a child process on a JSON file, and
// its exit code, error text and output file are checked; the parser is also called directly and
// its parsed structure inspected. The failing cases start from one good fixture and change one
// detail in its text, so that each error can be traced to that detail. A ToolRun carries what a
// run left behind from renderFixture to the test.
struct ToolRun {
    int exitCode = -1;
    QString stderrText;
};

// Blocks until the tool ends or kToolMs runs out. A timeout or a tool that cannot start is
// recorded by EXPECT_TRUE without stopping the test, so the checks that follow still run and add
// their own messages.
ToolRun renderFixture(const QString& in, const QString& out) {
    QProcess p;
    p.start(QStringLiteral(RENDER_FIXTURE), {in, out});
    EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Gives the raw text instead of a parsed fixture, because the bad cases edit the JSON itself and
// some of them must no longer parse.
QString fixtureText(const char* name) {
    QFile f(QStringLiteral(VANTREL_TEST_DATA "/print/") + QString::fromLatin1(name) + QStringLiteral(".json"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

TEST(RenderFixtureTest, RendersATicketToThePathGiven) {
    PdfFolder folder;
    const ToolRun run = renderFixture(QStringLiteral(VANTREL_TEST_DATA "/print/ticket_receipt_en.json"), folder.path("out"));
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    EXPECT_EQ(pdfInfo(folder.path("out")).title, QStringLiteral("TK-2025-0042"));
}

TEST(RenderFixtureTest, BadFixturesFailWithOneLineAndWriteNothing) {
    const QString good = fixtureText("ticket_receipt_en");
    // QString::replace edits in place, so each case works on its own copy of the good text. The
    // search text must match the fixture file exactly, spacing included: if nothing matched, the
    // fixture would stay good, the tool would exit with 0 and the case would fail. The
    // zoneless_time pattern runs on into the next line so that it hits only the date followed by a
    // key starting with "sub".
    const struct {
        const char* name;
        QString json;
        const char* message;
    } cases[] = {
        {"not_json", QStringLiteral("{\"output\": "), "not JSON"},
        {"not_object", QStringLiteral("[1, 2]"), "must be a JSON object"},
        {"unknown_output", QString(good).replace("\"ticket\"", "\"poster\""), "output must be one of"},
        {"bad_language", QString(good).replace("\"en\"", "\"de\""), "language"},
        {"unknown_key", QString(good).replace("\"total\"", "\"totl\""), "unknown key \"totl\" in document"},
        {"text_qty", QString(good).replace("\"qty\": 1500", "\"qty\": \"1,5\""), "lines[0].qty must be a whole number"},
        {"fractional_money", QString(good).replace("\"tax\": 2746", "\"tax\": 27.46"), "document.tax must be a whole number"},
        {"zoneless_time", QString(good).replace("09:05:00Z\",\n    \"sub", "09:05:00\",\n    \"sub"), "document.date must be an ISO 8601 time"},
        {"no_document", QStringLiteral("{\"output\": \"ticket\", \"language\": \"en\"}"), "needs \"document\""},
        {"no_copies", QStringLiteral("{\"output\": \"labels\", \"language\": \"en\", \"labels\": {\"format\": \"roll\", \"copies\": 0}}"),
         "labels.copies must be between 1 and 1000"},
        {"no_barcode", QStringLiteral("{\"output\": \"labels\", \"language\": \"en\", \"labels\": {\"format\": \"roll\", \"products\": [{\"name\": \"Pain\"}]}}"),
         "no product has a barcode"},
        {"setting_number", QString(good).replace("\"DA\"", "12"), "settings.currency must be a text"},
    };
    PdfFolder folder;
    for (const auto& c : cases) {
        const QString in = folder.path(QString::fromLatin1(c.name)) + QStringLiteral(".json");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.json.toUtf8());
        // Closing flushes the text to disk before the other process opens the file.
        f.close();
        // Each case has its own output path, so a file found there can only come from this case.
        const QString out = folder.path(QStringLiteral("out_") + c.name);
        const ToolRun run = renderFixture(in, out);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        QString err = run.stderrText;
        // Qt may note its runtime folder; the fixture's own message is the line naming the tool.
        const QStringList lines = err.split('\n', Qt::SkipEmptyParts).filter(QStringLiteral("render_fixture:"));
        // Exactly one line: a second complaint about the same fixture fails the case as much as
        // silence does.
        EXPECT_EQ(lines.size(), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.message))) << c.name << ": " << err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

TEST(PrintFixtureTest, ReadsEveryOutputsSections) {
    const QByteArray json = R"({
      "output": "xlsx", "language": "fr", "now": "2025-03-14T10:05:00+01:00",
      "settings": {}, "party": {"kind": "supplier", "name": "Sarl Lait", "nif": "0001"},
      "entries": [{"date": "2025-01-02T00:00:00Z", "description": "BA-2025-0001", "debit": 150000, "balance": 150000}],
      "labels": {"format": "roll", "copies": 3, "show_price": false,
                 "products": [{"name": "Lait", "barcode": "6130000000017", "price": 12000}, {"name": "Pain", "barcode": null}]},
      "sheets": [{"name": "Résumé", "rows": [["Total", 12, {"real": 12}, null], []]}, {"name": "Vide"}]
    })";
    const fixture::PrintFixture f = fixture::parsePrintFixture(json);
    // The offset is applied, not dropped: 10:05 at +01:00 is 09:05 UTC.
    EXPECT_EQ(f.now, QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC));
    EXPECT_EQ(f.party->kind, QStringLiteral("supplier"));
    EXPECT_EQ(f.party->nif, QStringLiteral("0001"));
    ASSERT_EQ(f.entries.size(), 1u);
    EXPECT_EQ(f.entries[0].debit, 150000);
    // The entry gives a debit but no credit, and a missing amount reads as zero.
    EXPECT_EQ(f.entries[0].credit, 0);
    EXPECT_EQ(f.labels->copies, 3);
    EXPECT_FALSE(f.labels->showPrice);
    // A JSON null for the barcode means no barcode, not an empty text.
    EXPECT_EQ(f.labels->products[1].barcode, std::nullopt);
    ASSERT_EQ(f.sheets.size(), 2u);
    EXPECT_EQ(f.sheets[0].name, QStringLiteral("Résumé"));
    const std::vector<fixture::SheetCell>& cells = f.sheets[0].rows[0];
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(std::get<QString>(cells[0]), QStringLiteral("Total"));
    // The JSON type picks the alternative of the cell: a bare 12 is an integer, {"real": 12} is a
    // double even though its value is whole, and null is an empty cell.
    EXPECT_EQ(std::get<int64_t>(cells[1]), 12);
    EXPECT_EQ(std::get<double>(cells[2]), 12.0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cells[3]));
    // An empty row is kept as a row, so the rows below it would not move up.
    EXPECT_TRUE(f.sheets[0].rows[1].empty());
    // A sheet without "rows" is accepted and has none.
    EXPECT_TRUE(f.sheets[1].rows.empty());

    // A bare 12.5 is refused; a fractional cell has to be written in the {"real": ...} form.
    EXPECT_THROW(fixture::parsePrintFixture(R"({"output": "xlsx", "language": "en", "sheets": [{"name": "A", "rows": [[12.5]]}]})"),
                 fixture::FixtureException);
    EXPECT_THROW(fixture::parsePrintFixture(R"({"output": "labels", "language": "en", "labels": {"format": "a5"}})"),
                 fixture::FixtureException);
}

TEST(PrintFixtureTest, LineTotalDefaultsToQuantityTimesPriceLessDiscount) {
    const fixture::PrintFixture f = fixture::parsePrintFixture(R"({"output": "ticket", "language": "en",
        "document": {"kind": "receipt", "number": "TK-1", "date": "2025-01-01T00:00:00Z"},
        "lines": [{"label": "Bread", "qty": 2000, "unit_price": 2500, "discount": 500}, {"label": "Nuts", "qty": 333, "unit_price": 150}]})");
    // Quantities are in thousandths: 2000 is 2 units, 2 × 2500 = 5000, less the discount of 500
    // gives 4500.
    EXPECT_EQ(f.lines[0].lineTotal, 4500);
    EXPECT_EQ(f.lines[1].lineTotal, 50);  // 49,95 rounded half away from zero
    // Positions count from 0 in the order of the lines when the JSON gives none.
    EXPECT_EQ(f.lines[1].position, 1);
}

}  // namespace
