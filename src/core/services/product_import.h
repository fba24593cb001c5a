#pragma once
// Product lists coming in from spreadsheet files: reading CSV and XLSX files into a sheet of text
// cells, the CSV template users fill in, guessing which column holds which product field, and the
// import itself, which creates and updates products, categories and stock in one transaction.
//
//   SheetData sheet = ImportService::read(bytes, fileName);        // static, no database
//   ImportMapping mapping = ImportService::guessMapping(sheet.header);
//   continueOn(this, ImportService(db, deviceId).importProducts(sheet, mapping, profileVat, userId))
//       .then([](ImportResult r) { … r.created, r.updated, r.skipped … });

#include "core/db/clocked_database.h"
#include "core/money/money_text.h"
#include "core/services/product_import_rows.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// A file read into cells: the first non-blank row and every following non-blank row, each cell
// trimmed, every list filled with empty texts to the width of the widest row.
struct SheetData {
    QStringList header;
    std::vector<QStringList> rows;
    // The data cells the file stored as numbers (a workbook's numeric cells), by row (an index in
    // `rows`) then column. The import reads their values: their text cannot tell 84.034 from
    // eighty-four thousand and thirty-four.
    std::vector<SheetNumber> numbers;
    // The number the file gives each row of `rows` (the header's row and blank rows counted);
    // empty when they follow a header in row 1 with none left out.
    std::vector<qint64> rowNumbers;
    // The data cells holding a formula whose result the file did not save (blank in `rows`), by
    // row then column.
    std::vector<SheetPlace> unsavedFormulas;
    bool operator==(const SheetData&) const = default;

    // The value of the numeric cell at a row of `rows` and a column; none for a text cell.
    std::optional<double> numberAt(qsizetype row, qsizetype column) const;
    // Whether the cell at a row of `rows` and a column is a formula without a saved result.
    bool unsavedFormulaAt(qsizetype row, qsizetype column) const;
    // The file's number of a row of `rows`.
    qint64 sheetRow(qsizetype row) const;
};

// A file that cannot be imported; code() is "empty" (fewer than two non-blank rows), "not_xlsx"
// (an .xlsx file that is no readable workbook), "nul_characters" (a text file holding NUL
// characters) or "no_name" (no column mapped to the name).
// Other reading failures are RefusedException: Refusal::SheetMalformed, Refusal::SheetTooLarge.
class ImportException : public std::runtime_error {
public:
    explicit ImportException(const QString& code) : std::runtime_error(code.toStdString()), code_(code) {}
    const QString& code() const { return code_; }

private:
    QString code_;
};

// A cell whose number lies beyond what the program keeps (core/money/stored_bound.h): a price or a
// cost beyond the bound of an amount, a stock or a minimum beyond that of a quantity; or a number
// below 0 where none is taken (a price, a cost, a minimum, a VAT rate; a stock may be below 0).
// The whole file is refused, nothing of it written, with the cell's place; code() is
// "out_of_range" or "negative".
class ImportValueException : public ImportException {
public:
    enum class Fault { BeyondBound, Negative };
    ImportValueException(int row, QString column, bool quantity, Fault fault = Fault::BeyondBound)
        : ImportException(fault == Fault::Negative ? QStringLiteral("negative") : QStringLiteral("out_of_range")),
          row_(row), column_(std::move(column)), quantity_(quantity), fault_(fault) {}
    // The cell's row as the sheet counts it, its header being row 1.
    int row() const { return row_; }
    // The column's title in the header; its number (from 1) when the title is blank.
    const QString& column() const { return column_; }
    bool quantity() const { return quantity_; }
    Fault fault() const { return fault_; }

private:
    int row_;
    QString column_;
    bool quantity_;
    Fault fault_;
};

// The product fields a column can feed, in the order their columns are guessed.
enum class ImportField { name, barcode, price, cost, stock, category, unit, vat, minStock, sku };
inline constexpr ImportField kImportFields[] = {
    ImportField::name,     ImportField::barcode, ImportField::price, ImportField::cost, ImportField::stock,
    ImportField::category, ImportField::unit,    ImportField::vat,   ImportField::minStock, ImportField::sku};

// Field → column index (from 0) of the sheet; a field without an entry is not imported.
using ImportMapping = std::map<ImportField, int>;

// A data row left out for a reason the user can act on: a formula without its saved result, a
// numeric cell (price, cost, stock, minimum, VAT) whose text reads as no number ("12a4", a VAT of
// "1e3" or "5%%"), a VAT above 100 %, or a price or cost above what a product's form takes
// (kMaxUnitPrice, core/money/line_bounds.h: a barcode in the price column).
struct ImportSkip {
    enum class Reason { FormulaWithoutValue, Unreadable, RateAboveHundred, PriceTooLarge };
    qint64 row = 0;  // as the file numbers its rows
    ImportField field = ImportField::name;  // the first mapped field at fault
    Reason reason = Reason::FormulaWithoutValue;
    QString text;  // the unreadable cell's text
    bool operator==(const ImportSkip&) const = default;
};

struct ImportResult {
    int created = 0;
    int updated = 0;
    int skipped = 0;
    // The skipped rows that have a reason to tell, in the file's order (each also in `skipped`).
    std::vector<ImportSkip> reasons;
    bool operator==(const ImportResult&) const = default;
};

// The most cells a sheet may have once every row is filled to the widest row's width. A few MB of
// file can otherwise ask for billions of cells (many rows plus one very wide one).
inline constexpr qint64 kMaxSheetCells = 10'000'000;
// The most bytes one workbook part may inflate to.
inline constexpr qint64 kMaxWorkbookPartBytes = 200LL << 20;

// Operations copy the service into their closure, so it may go out of scope before they complete.
class ImportService {
public:
    // deviceId: this PC's id for the open store (empty when the store has none yet).
    // `clock`: the time its work stamps by; empty: the store's own clock.
    ImportService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    // The file's cells: a name ending in ".xlsx" (any case) is read as a workbook, anything else as
    // CSV text. Throws ImportException "empty" or "not_xlsx", or RefusedException (see above).
    static SheetData read(const QByteArray& bytes, const QString& fileName);

    // The bytes of the CSV template ("vantrel-products.csv") for a language code: "ar" Arabic
    // titles, "fr" French, anything else English. (`template` itself is a C++ keyword.)
    static QByteArray templateCsv(const QString& lang);

    // Which column holds which field, from the header's titles.
    static ImportMapping guessMapping(const QStringList& header);

    // Creates new products and updates existing ones (matched by barcode, then by name in any
    // case); creates missing categories, sets stock levels: all in one transaction, so a failure
    // leaves nothing of the file behind. A row with a mapped cell that is a formula without a
    // saved result, a price, cost, stock, minimum or VAT cell that reads as no number, a VAT
    // above 100 %, or a price or cost above kMaxUnitPrice (and above the one the product it
    // updates holds: an older PC's figure comes back unchanged), is skipped with that reason, never
    // imported with the cell left out, read as 0 or kept out of range. Product and category
    // names are cleaned (cleanName) before they are matched or measured; a numeric cell
    // of a price, cost, stock or minimum is read as its number, rounded half away from zero to the
    // hundredth or the thousandth. defaultVat (basis points) goes to new products without a VAT
    // cell. Fails with ImportException "no_name" when no column is mapped to the name, and with
    // ImportValueException at the first cell beyond the program's bound, or below 0 where no
    // sign is taken.
    QFuture<ImportResult> importProducts(SheetData sheet, ImportMapping mapping, int64_t defaultVat,
                                         std::optional<QString> userId);
    ImportResult importProductsIn(db::Session& s, const SheetData& sheet, const ImportMapping& mapping,
                                  int64_t defaultVat, const std::optional<QString>& userId);

    // Told on the worker, every few rows and after the last, how many data rows are done.
    using ImportProgress = std::function<void(int done, int total)>;
    // The same import, telling `progress` how far it got (for a progress bar).
    QFuture<ImportResult> importProducts(SheetData sheet, ImportMapping mapping, int64_t defaultVat,
                                         std::optional<QString> userId, ImportProgress progress);
    ImportResult importProductsIn(db::Session& s, const SheetData& sheet, const ImportMapping& mapping,
                                  int64_t defaultVat, const std::optional<QString>& userId,
                                  const ImportProgress& progress);

private:
    db::ClockedDatabase db_;
    QString deviceId_;
};

// The VAT rate of a cell in basis points, by the rules of a typed rate (readRate): a cell ending in
// "%" is a percentage ("19 %" → 1900, "1 %" → 100); without it, a value above 0 and at most 1 is a
// fraction (0.19 → 1900, 1 → 10000), any other a percentage (19 → 1900); half away from zero. A
// rate below 0, above 100 % or unreadable ("1e3", "%5", "5%%") has its fault instead.
RateReading importVatRate(const QString& cell);
// The unit key of a unit cell ("Kilo" → "kg"); anything unknown is "pcs".
QString importUnit(const QString& cell);

}  // namespace vantrel
