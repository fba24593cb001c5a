// ImportService: reading a file into a sheet, and the CSV template.
#include "core/services/product_import.h"

#include "core/services/csv_reader.h"
#include "core/services/service_errors.h"
#include "core/services/xlsx_reader.h"

#include "l10n/l10n.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vantrel {
namespace {

// The template's titles; each is an exact alias of its field, so a filled-in template maps itself.
constexpr std::array<Text, 9> kTemplateTitles = {{
    {"الاسم", "Name", "Nom"},
    {"الرمز الشريطي", "Barcode", "Code-barres"},
    {"سعر البيع", "Selling price", "Prix de vente"},
    {"سعر الشراء", "Purchase price", "Prix d'achat"},
    {"الكمية", "Quantity", "Quantité"},
    {"الفئة", "Category", "Catégorie"},
    {"الوحدة", "Unit", "Unité"},
    {"الضريبة", "VAT", "TVA"},
    {"حد التنبيه", "Min stock", "Stock min"},
}};

}  // namespace

std::optional<double> SheetData::numberAt(qsizetype row, qsizetype column) const {
    const auto it = std::lower_bound(numbers.begin(), numbers.end(), std::pair(row, column),
                                     [](const SheetNumber& n, const std::pair<qsizetype, qsizetype>& place) {
                                         return std::pair(n.row, n.column) < place;
                                     });
    if (it == numbers.end() || it->row != row || it->column != column) return std::nullopt;
    return it->value;
}

bool SheetData::unsavedFormulaAt(qsizetype row, qsizetype column) const {
    return std::binary_search(unsavedFormulas.begin(), unsavedFormulas.end(), SheetPlace{row, column},
                              [](const SheetPlace& a, const SheetPlace& b) {
                                  return std::pair(a.row, a.column) < std::pair(b.row, b.column);
                              });
}

qint64 SheetData::sheetRow(qsizetype row) const {
    if (row >= 0 && static_cast<size_t>(row) < rowNumbers.size()) return rowNumbers[static_cast<size_t>(row)];
    return row + 2;
}

SheetData ImportService::read(const QByteArray& bytes, const QString& fileName) {
    importing::SheetCells cells;
    if (fileName.toLower().endsWith(QStringLiteral(".xlsx")))
        cells = readXlsx(bytes, kMaxSheetCells);
    else
        cells = readCsvCells(bytes, kMaxSheetCells);
    std::vector<QStringList>& rows = cells.rows;
    // The readers already trimmed every cell and dropped blank rows.
    if (rows.size() < 2) throw ImportException(QStringLiteral("empty"));
    qsizetype width = 0;
    for (const QStringList& row : rows) width = std::max(width, row.size());
    // Filling every row to the widest one multiplies: many rows and one very wide row would
    // otherwise ask for billions of cells.
    if (static_cast<qint64>(width) > kMaxSheetCells / static_cast<qint64>(rows.size()))
        throw RefusedException(Refusal::SheetTooLarge);
    for (QStringList& row : rows) {
        row.reserve(width);
        while (row.size() < width) row.append(QString());
    }
    SheetData sheet;
    sheet.header = std::move(rows.front());
    sheet.rows.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
    // The header's numbers are titles; the others move up a row with the data.
    for (SheetNumber& n : cells.numbers) {
        if (n.row == 0) continue;
        --n.row;
        sheet.numbers.push_back(n);
    }
    for (SheetPlace& f : cells.unsavedFormulas) {
        if (f.row == 0) continue;
        --f.row;
        sheet.unsavedFormulas.push_back(f);
    }
    // Kept only where they differ from the plain count (a blank row left out, a header below row 1).
    bool counted = cells.rowNumbers.size() == cells.rows.size();
    for (size_t i = 0; counted && i < cells.rowNumbers.size(); ++i) counted = cells.rowNumbers[i] == qint64(i + 1);
    if (!counted && cells.rowNumbers.size() == cells.rows.size())
        sheet.rowNumbers.assign(cells.rowNumbers.begin() + 1, cells.rowNumbers.end());
    return sheet;
}

QByteArray ImportService::templateCsv(const QString& lang) {
    // Unlike the interface texts, any code other than "ar" and "fr" gives English here.
    const Lang language = lang == u"ar" ? Lang::Ar : lang == u"fr" ? Lang::Fr : Lang::En;
    const L l(language);
    QStringList titles;
    for (const Text& t : kTemplateTitles) titles << l(t);
    const QString category = language == Lang::Ar ? QStringLiteral("مواد غذائية") : QStringLiteral("Alimentation");
    const QStringList example = {QStringLiteral("Café 250g"), QStringLiteral("6130001000012"), QStringLiteral("450"),
                                 QStringLiteral("300"),       QStringLiteral("20"),            category,
                                 QStringLiteral("pcs"),       QStringLiteral("0"),             QStringLiteral("5")};
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QChar(0xFEFF) + titles.join(u';') + crlf + example.join(u';') + crlf;
    return text.toUtf8();
}

}  // namespace vantrel
