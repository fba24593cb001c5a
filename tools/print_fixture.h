#pragma once
// Print fixtures: one JSON file describing one printed output with its data, rendered headless by
// render_fixture and read by the print tests with this same reader.
//
//   {
//     "output": "ticket" | "slip" | "a4" | "statement" | "labels" | "xlsx",
//     "language": "ar" | "fr" | "en",
//     "now": "2025-03-14T09:05:00Z",                 // the clock of outputs that print the time
//     "settings": {"company_name": "Test Shop", "currency": "DA", …},   // texts only
//     "document": {"kind", "number", "date", "status", "subtotal", "tax", "stamp", "discount",
//                  "total", "note", "due_date"},
//     "lines": [{"label", "qty", "unit_price", "discount", "line_total", "tax_rate"}, …],
//     "party": null | {"kind", "name", "phone", "address", "nif", "nis", "rc"},
//     "slip": {"created_at", "reference", "title", "footer", "large", "lines": ["…"],
//              "rows": [["label", "value"], …], "with_company"},
//     "entries": [{"date", "description", "debit", "credit", "balance"}, …],
//     "labels": {"format": "sheet" | "roll", "copies", "show_price",
//                "products": [{"name", "barcode", "price"}, …]},
//     "sheets": [{"name": "…", "rows": [["text", 12, {"real": 12.5}, null], …]}, …]
//   }
//
// Money is in hundredths and quantities in thousandths (JSON integers); times are ISO 8601 with a
// zone (UTC: "Z"). A spreadsheet cell is a text, an integer, {"real": number} or null. Keys a
// section does not know are refused, so a misspelt key cannot silently print a default.
// "statement" prints `now` as its time of printing; "xlsx" writes the workbook's bytes.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/parties.h"
#include "core/print/pdf_fonts.h"
#include "core/print/print_data.h"
#include "core/print/slip_pdf.h"
#include "core/print/statement_pdf.h"
#include "core/print/xlsx_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vantrel::fixture {

// A fixture that cannot be read or rendered; the message is one line.
class FixtureException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using StatementRow = StatementPrintEntry;

struct LabelProduct {
    QString name;
    std::optional<QString> barcode;
    int64_t price = 0;
};

struct LabelsRequest {
    QString format;  // "sheet" or "roll"
    int copies = 1;
    bool showPrice = true;
    std::vector<LabelProduct> products;
};

using SheetCell = print::XlsxCell;
using Sheet = print::XlsxSheet;

struct PrintFixture {
    QString output;
    QString language;
    std::optional<QDateTime> now;
    SettingsMap settings;
    std::optional<db::Document> document;
    std::vector<db::DocumentLine> lines;
    std::optional<db::Party> party;
    std::optional<SlipContent> slip;
    bool slipWithCompany = true;
    std::vector<StatementRow> entries;
    std::optional<LabelsRequest> labels;
    std::vector<Sheet> sheets;  // in order
};

// Throws FixtureException naming the first fault (key and section).
PrintFixture parsePrintFixture(const QByteArray& json);
PrintFixture readPrintFixture(const QString& path);

// The bytes of the fixture's output (a PDF, or the workbook of "xlsx"), its amounts written with
// the settings' currency symbol. Builders' own refusals (labels without a barcode) pass through.
QByteArray renderPrintFixture(const PrintFixture& fixture, const PdfFonts& fonts);

}  // namespace vantrel::fixture
