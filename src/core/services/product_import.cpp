// ImportService: the product import, and the readings of VAT and unit cells.
#include "core/services/product_import.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/tables/categories.h"
#include "core/db/tables/products.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/services/clean_name.h"
#include "core/services/shop_service.h"
#include "core/services/signed_in.h"

#include <QHash>
#include <QPromise>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vantrel {

using namespace vantrel::db;

namespace {

// Longer names do not fit the products table: such rows are skipped, not the whole file refused.
constexpr qsizetype kMaxNameLength = 120;

struct UnitWords {
    QString unit;
    QStringList words;  // lower-case
};

// One data row's cell of a field: the trimmed text of its mapped column, none when the field is
// not mapped, the row is too short or the text is empty.
std::optional<QString> cellOf(const QStringList& row, const ImportMapping& mapping, ImportField field) {
    const auto it = mapping.find(field);
    if (it == mapping.end() || it->second < 0 || it->second >= row.size()) return std::nullopt;
    QString text = row[it->second].trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A numeric cell's value in hundredths (places 2) or thousandths (places 3), half away from zero.
// The rounding is done on the shortest decimal that reads back as the value, the number the
// spreadsheet shows: 96.805 is stored as 96.80499999…, and must still come in as 96,81. None
// beyond the stored bound.
std::optional<int64_t> scaledNumber(double value, int places) {
    std::array<char, 400> buffer{};  // the longest fixed form of a double is some 330 characters
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (ec != std::errc()) return std::nullopt;
    std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    int64_t scaled = 0;
    const auto push = [&scaled](char digit) {
        if (scaled > kMaxStoredMagnitude / 10) return false;
        scaled = scaled * 10 + (digit - '0');
        return true;
    };
    for (char digit : whole)
        if (!push(digit)) return std::nullopt;
    for (int i = 0; i < places; ++i)
        if (!push(static_cast<size_t>(i) < fraction.size() ? fraction[static_cast<size_t>(i)] : '0')) return std::nullopt;
    if (fraction.size() > static_cast<size_t>(places) && fraction[static_cast<size_t>(places)] >= '5') ++scaled;
    if (scaled > kMaxStoredMagnitude) return std::nullopt;
    return negative ? -scaled : scaled;
}

// The numeric columns and how each is read; a stock is a count, and a count may be below 0 (more
// sold than recorded as received).
enum class Measure { Amount, Quantity, Rate };
struct NumericColumn {
    ImportField field;
    Measure measure;
    bool mayBeNegative;
};
constexpr NumericColumn kNumericColumns[] = {
    {ImportField::price, Measure::Amount, false},   {ImportField::cost, Measure::Amount, false},
    {ImportField::stock, Measure::Quantity, true},  {ImportField::minStock, Measure::Quantity, false},
    {ImportField::vat, Measure::Rate, false},
};

}  // namespace

RateReading importVatRate(const QString& cell) {
    // A cell with its "%" is a percentage, read as a typed rate is.
    if (cell.trimmed().endsWith(u'%')) return readRate(cell);
    // Without it, a number above 0 and at most 1 is a fraction (a spreadsheet's "19 %" cell holds
    // 0.19); 1 is 100 %, not 1 %. The same rules of writing as a typed rate's.
    constexpr int64_t kOne = 1'000'000'000;  // the value in billionths: 1
    const std::optional<int64_t> billionths = parseSignedPercent(cell, 9);
    if (billionths && *billionths > 0 && *billionths <= kOne) return {*parseSignedPercent(cell, 4), RateFault::Unreadable};
    return readRate(cell);
}

QString importUnit(const QString& cell) {
    static const std::array<UnitWords, 4> table = {{
        {units::kg, {QStringLiteral("kg"), QStringLiteral("kilo"), QStringLiteral("كغ"), QStringLiteral("كلغ")}},
        {units::l,
         {QStringLiteral("l"), QStringLiteral("litre"), QStringLiteral("liter"), QStringLiteral("لتر"),
          QStringLiteral("ل")}},
        {units::m,
         {QStringLiteral("m"), QStringLiteral("mètre"), QStringLiteral("metre"), QStringLiteral("meter"),
          QStringLiteral("متر")}},
        {units::box,
         {QStringLiteral("box"), QStringLiteral("boîte"), QStringLiteral("boite"), QStringLiteral("carton"),
          QStringLiteral("علبة"), QStringLiteral("كرتون")}},
    }};
    const QString word = cell.toLower().trimmed();
    for (const UnitWords& entry : table)
        if (entry.words.contains(word)) return entry.unit;
    return units::pcs;
}

ImportService::ImportService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

QFuture<ImportResult> ImportService::importProducts(SheetData sheet, ImportMapping mapping, int64_t defaultVat,
                                                    std::optional<QString> userId) {
    return importProducts(std::move(sheet), std::move(mapping), defaultVat, std::move(userId), ImportProgress());
}

QFuture<ImportResult> ImportService::importProducts(SheetData sheet, ImportMapping mapping, int64_t defaultVat,
                                                    std::optional<QString> userId, ImportProgress progress) {
    // Refused before the store is touched at all.
    if (!mapping.contains(ImportField::name)) {
        QPromise<ImportResult> refused;
        refused.start();
        refused.setException(std::make_exception_ptr(ImportException(QStringLiteral("no_name"))));
        refused.finish();
        return refused.future();
    }
    return db_.transaction([self = *this, sheet = std::move(sheet), mapping = std::move(mapping), defaultVat,
                            userId = std::move(userId), progress = std::move(progress)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.importProductsIn(s, sheet, mapping, defaultVat, userId, progress);
    });
}

ImportResult ImportService::importProductsIn(Session& s, const SheetData& sheet, const ImportMapping& mapping,
                                             int64_t defaultVat, const std::optional<QString>& userId) {
    return importProductsIn(s, sheet, mapping, defaultVat, userId, ImportProgress());
}

ImportResult ImportService::importProductsIn(Session& outer, const SheetData& sheet, const ImportMapping& mapping,
                                             int64_t defaultVat, const std::optional<QString>& userId,
                                             const ImportProgress& progress) {
    if (!mapping.contains(ImportField::name)) throw ImportException(QStringLiteral("no_name"));
    return outer.transaction([&](Session& s) {
        ShopService shop(db_, deviceId_, db_.clock());

        // Live products by barcode and by lower-cased name, categories by lower-cased name; on
        // duplicates the row read last wins.
        QHash<QString, QString> byBarcode;
        QHash<QString, QString> byName;
        s.forEach(QStringLiteral("SELECT id, name, barcode FROM products WHERE deleted_at IS NULL ORDER BY rowid"), {},
                  [&](const ResultRow& r) {
                      const QString id = r.text(QStringLiteral("id"));
                      const QString barcode = r.text(QStringLiteral("barcode"));  // null text for NULL
                      if (!barcode.isEmpty()) byBarcode.insert(barcode, id);
                      byName.insert(r.text(QStringLiteral("name")).toLower(), id);
                      return true;
                  });
        QHash<QString, QString> categories;
        s.forEach(QStringLiteral("SELECT id, name FROM categories WHERE deleted_at IS NULL ORDER BY rowid"), {},
                  [&](const ResultRow& r) {
                      categories.insert(r.text(QStringLiteral("name")).toLower(), r.text(QStringLiteral("id")));
                      return true;
                  });

        ImportResult result;
        const int total = static_cast<int>(sheet.rows.size());
        int done = 0;
        // Every 64 rows: often enough for a bar, rare enough to cost nothing beside the writes.
        const auto tell = [&] {
            if (progress && (++done % 64 == 0 || done == total)) progress(done, total);
        };
        for (size_t index = 0; index < sheet.rows.size(); ++index) {
            const QStringList& row = sheet.rows[index];
            const qsizetype rowIndex = static_cast<qsizetype>(index);
            const int rowNumber = static_cast<int>(sheet.sheetRow(rowIndex));
            tell();
            // A formula whose result the file never saved reads as blank: imported, the product
            // would take 0 or lose the field. The row waits for the file saved by a spreadsheet.
            const auto unsaved = std::find_if(mapping.begin(), mapping.end(), [&](const auto& m) {
                return m.second >= 0 && sheet.unsavedFormulaAt(rowIndex, m.second);
            });
            if (unsaved != mapping.end()) {
                ++result.skipped;
                result.reasons.push_back({sheet.sheetRow(rowIndex), unsaved->first, ImportSkip::Reason::FormulaWithoutValue});
                continue;
            }
            const auto cell = [&](ImportField f) { return cellOf(row, mapping, f); };
            // Names are kept without control characters or direction overrides, measured once cleaned.
            const auto cleanCell = [&](ImportField f) -> std::optional<QString> {
                const auto c = cell(f);
                if (!c) return std::nullopt;
                QString text = cleanName(*c);
                if (text.isEmpty()) return std::nullopt;
                return text;
            };
            const auto name = cleanCell(ImportField::name);
            if (!name || name->size() > kMaxNameLength) {
                ++result.skipped;
                continue;
            }
            const auto barcode = cell(ImportField::barcode);
            const auto sku = cell(ImportField::sku);
            // One rule for every numeric column, CSV and XLSX alike. A number beyond what the
            // program keeps, or below 0 where no sign is taken, is no typing slip to leave out:
            // the file is refused with the cell's place, and the transaction takes back the rows
            // before it. A cell that reads as no number at all ("12a4", "#N/A") leaves its row
            // out with its place, as a formula without its value does: read as 0 or as nothing, it
            // would make a product at 0 DA or keep its old price without a word.
            std::array<std::optional<int64_t>, std::size(kImportFields)> numbers;
            std::optional<ImportSkip> unreadable;
            for (const NumericColumn& n : kNumericColumns) {
                const auto c = cell(n.field);
                if (!c) continue;
                const bool quantity = n.measure == Measure::Quantity;
                const auto refuse = [&](ImportValueException::Fault fault) {
                    const int column = mapping.at(n.field);
                    const QString title = column < sheet.header.size() ? sheet.header[column].trimmed() : QString();
                    throw ImportValueException(rowNumber, title.isEmpty() ? QString::number(column + 1) : title,
                                               quantity, fault);
                };
                std::optional<int64_t> v;
                if (n.measure == Measure::Rate) {
                    // The one rate's rules: below 0 refuses the file as every negative cell does;
                    // above 100 % or unreadable ("1e3", "%5", "5%%") leaves the row out, named.
                    const RateReading rate = importVatRate(*c);
                    if (!rate.bp && rate.fault == RateFault::Negative) refuse(ImportValueException::Fault::Negative);
                    if (!rate.bp) {
                        const bool above = rate.fault == RateFault::AboveHundred;
                        unreadable = ImportSkip{sheet.sheetRow(rowIndex), n.field,
                                                above ? ImportSkip::Reason::RateAboveHundred : ImportSkip::Reason::Unreadable, *c};
                        break;
                    }
                    v = rate.bp;
                } else if (const auto number = sheet.numberAt(rowIndex, mapping.at(n.field))) {
                    // A cell the file stored as a number is read as that number.
                    v = scaledNumber(*number, quantity ? 3 : 2);
                    if (!v) refuse(ImportValueException::Fault::BeyondBound);
                } else {
                    // A text cell by the rules of a typed amount or quantity.
                    v = quantity ? parseQty(*c) : parseMoney(*c);
                    if (!v && (quantity ? qtyBeyondBound(*c) : moneyBeyondBound(*c)))
                        refuse(ImportValueException::Fault::BeyondBound);
                }
                if (!v) {
                    unreadable = ImportSkip{sheet.sheetRow(rowIndex), n.field, ImportSkip::Reason::Unreadable, *c};
                    break;
                }
                if (*v < 0 && !n.mayBeNegative) refuse(ImportValueException::Fault::Negative);
                numbers[static_cast<size_t>(n.field)] = *v;
            }
            if (unreadable) {
                ++result.skipped;
                result.reasons.push_back(*unreadable);
                continue;
            }
            const auto number = [&](ImportField f) { return numbers[static_cast<size_t>(f)]; };
            // A price or a cost no product's form takes (a barcode in the price column) leaves its
            // row out, named, as an unreadable cell does; the rest of the file goes in.
            const auto dear = std::find_if(std::begin(kNumericColumns), std::end(kNumericColumns), [&](const NumericColumn& n) {
                return n.measure == Measure::Amount && number(n.field) && *number(n.field) > kMaxUnitPrice;
            });
            if (dear != std::end(kNumericColumns)) {
                ++result.skipped;
                result.reasons.push_back(
                    {sheet.sheetRow(rowIndex), dear->field, ImportSkip::Reason::PriceTooLarge, *cell(dear->field)});
                continue;
            }
            const auto price = number(ImportField::price);
            const auto cost = number(ImportField::cost);
            const auto stock = number(ImportField::stock);
            const auto minStock = number(ImportField::minStock);
            const auto vat = number(ImportField::vat);
            const auto unitCell = cell(ImportField::unit);

            std::optional<QString> categoryId;
            if (const auto category = cleanCell(ImportField::category)) {
                const QString key = category->toLower();
                auto it = categories.constFind(key);
                if (it == categories.constEnd()) {
                    CategoriesCompanion c = CategoriesCompanion::insert(*category);
                    c.deviceId = deviceId_;
                    it = categories.insert(key, s.categories().insertReturning(c).id);
                }
                categoryId = *it;
            }

            QString existing;  // the id of the product this row updates; empty: a new product
            if (barcode) existing = byBarcode.value(*barcode);
            if (existing.isEmpty()) existing = byName.value(name->toLower());

            ProductsCompanion write = ProductsCompanion::insert(*name);
            if (barcode) write.barcode = barcode;
            if (sku) write.sku = sku;
            if (price) write.price = *price;
            if (cost) write.cost = *cost;
            if (vat)
                write.taxRate = *vat;
            else if (existing.isEmpty())
                write.taxRate = defaultVat;
            if (minStock) write.minStock = *minStock;
            if (categoryId) write.categoryId = categoryId;
            if (unitCell) write.unit = importUnit(*unitCell);

            if (existing.isEmpty()) {
                const QString id = shop.saveProductIn(s, write, stock.value_or(0), userId);
                // A later row of the same file naming this product updates it.
                byName.insert(name->toLower(), id);
                if (barcode) byBarcode.insert(*barcode, id);
                ++result.created;
            } else {
                write.id = existing;
                shop.saveProductIn(s, write, 0, userId);
                if (stock) shop.adjustStockIn(s, existing, *stock, userId, movementNotes::import_);
                ++result.updated;
            }
        }
        return result;
    });
}

}  // namespace vantrel
