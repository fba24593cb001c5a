/*
 * Holds the lines of a stock count and the text typed for each product, and reads those texts as
 * quantities only when asked. The search keys lie in vectors parallel to lines_, and shown_ holds
 * the indices that pass the query; a row number is a position in shown_, not in lines_. Typed
 * texts and scan notes are kept in two maps by product id, so narrowing or replacing the list
 * leaves them alone. Ask refusedCount before using counts: the latter skips texts it cannot read
 * and checks neither scans nor bounds.
 */
#include "modules/stock/stock_count_model.h"

#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/money_field.h"
#include "core/money/money_text.h"
#include "l10n/pos_texts.h"
#include "l10n/stock_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

StockCountModel::StockCountModel(QObject* parent) : QAbstractListModel(parent) {}

int StockCountModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

Qt::ItemFlags StockCountModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant StockCountModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return lineAt(index.row()).product.name;
    case Qt::EditRole:
        return countedText(index.row());
    case Qt::AccessibleTextRole:
        return lineAt(index.row()).product.name + QStringLiteral(", ") + subtitleAt(index.row());
    default:
        return {};
    }
}

bool StockCountModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
    const QString id = lineAt(index.row()).product.id;
    const QString text = value.toString();
    // An unchanged text is accepted without a signal. An uncounted product reads as empty here, so
    // committing an empty field adds no entry for it.
    if (counted_.value(id) == text) return true;
    counted_.insert(id, text);
    emit dataChanged(index, index);
    return true;
}

int StockCountModel::rowOf(const QString& productId) const {
    for (size_t r = 0; r < shown_.size(); ++r)
        if (lines_[shown_[r]].product.id == productId) return static_cast<int>(r);
    return -1;
}

// A count parsed as 3 against a stock of 5 gives -2. A held scan gives none even when its digits
// read as a quantity, so no huge difference is shown for a barcode.
std::optional<int64_t> StockCountModel::differenceAt(int row) const {
    const std::optional<int64_t> counted = parseQty(countedText(row));
    if (holdsScan(lineAt(row).product.id)) return std::nullopt;
    const int64_t stock = lineAt(row).stock;
    if (!counted || *counted == stock) return std::nullopt;
    return *counted - stock;
}

QString StockCountModel::subtitleAt(int row) const {
    const L l = currentL();
    const StockLine& line = lineAt(row);
    const QString expected = l(texts::stockExpected) + QStringLiteral(": ") + qtyInText(line.stock) +
                             QLatin1Char(' ') + unitLabel(l, line.product.unit);
    const QString place = line.product.location.value_or(QString()).trimmed();
    // The place isolated: the line reads in the language's direction even when a code in Latin
    // letters ("A-12") comes first.
    return place.isEmpty() ? expected : isolate(place) + QStringLiteral(" · ") + expected;
}

// Returns indices into lines_ in rising order, so the rows keep the list's order and setQuery can
// compare two results directly. An empty query lets each line through.
std::vector<size_t> StockCountModel::filtered() const {
    std::vector<size_t> out;
    const QString q = query_.toLower();
    out.reserve(q.isEmpty() ? lines_.size() : 64);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (q.isEmpty() || names_[i].contains(q) || barcodes_[i].contains(q) || places_[i].contains(q))
            out.push_back(i);
    }
    return out;
}

void StockCountModel::setLines(std::vector<StockLine> lines) {
    std::vector<QString> names, barcodes, places;
    names.reserve(lines.size());
    barcodes.reserve(lines.size());
    places.reserve(lines.size());
    for (const StockLine& line : lines) {
        names.push_back(line.product.name.toLower());
        // The barcode as stored: the query is lowered, so a code with letters matches as typed in
        // lower case only, like the name.
        barcodes.push_back(line.product.barcode.value_or(QString()));
        places.push_back(line.product.location.value_or(QString()).toLower());
    }
    // Same products in the same places: only the figures changed, and an open editor stays open.
    bool sameRows = lines.size() == lines_.size();
    // The size test comes first and keeps the indexing in range. A stock going from 9 to 7 leaves
    // the rows as they are; a new barcode or location forces a reset, because the line may no
    // longer match the query.
    for (size_t i = 0; sameRows && i < lines.size(); ++i) sameRows = lines[i].product.id == lines_[i].product.id &&
                                                                 names[i] == names_[i] && barcodes[i] == barcodes_[i] &&
                                                                 places[i] == places_[i];
    if (sameRows) {
        lines_ = std::move(lines);
        // With no rows shown, the last index would be -1, which is no valid range to announce.
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    lines_ = std::move(lines);
    names_ = std::move(names);
    barcodes_ = std::move(barcodes);
    places_ = std::move(places);
    // Comes after the moves, because filtered reads the members, and before the reset ends,
    // because lineAt goes through shown_ into lines_: old indices could point past the end of a
    // shorter list.
    shown_ = filtered();
    endResetModel();
}

void StockCountModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    std::vector<size_t> next = filtered();
    // A longer query that leaves the same rows sends no reset, since a reset would close an open
    // editor. The query itself is already stored for the next setLines.
    if (next == shown_) return;
    beginResetModel();
    shown_ = std::move(next);
    endResetModel();
}

StockCounts StockCountModel::counts() const {
    StockCounts out;
    if (counted_.isEmpty()) return out;
    // Walks lines_ and not shown_, so counts hidden by the search are included. A count whose
    // product has left the list is passed over but stays in the map.
    for (const StockLine& line : lines_) {
        const auto it = counted_.constFind(line.product.id);
        if (it == counted_.constEnd()) continue;
        if (const std::optional<int64_t> qty = parseQty(*it)) out.emplace_back(line.product.id, *qty);
    }
    return out;
}

namespace {

// The count of `line` that reads as `text`: a code scanned into it, a quantity beyond what a shop
// holds of one product, or a text that is no quantity; none when it can be applied.
std::optional<QString> countRefusal(const StockLine& line, const QString& text, bool scanned) {
    const QString& name = line.product.name;
    // Checked first, because a barcode's digits may also read as a quantity or as one too large,
    // and the message should name the scan.
    if (scanned) return texts::rowQuantityScanned(currentL(), name);
    if (const std::optional<QString> tooLarge =
            tooLargeError(text, FieldMeasure::Quantity, name, fieldBounds::stockQuantity))
        return tooLarge;
    // Blank text is let through, so a field typed into and then emptied does not stop the count.
    if (text.trimmed().isEmpty() || parseQty(text)) return std::nullopt;
    return texts::rowValueUnreadable(currentL(), name);
}

}  // namespace

// A scan holds while the counted text equals the one noted by setScanned. After a scan of 4006,
// editing it to 400 lifts the refusal without setData touching the note; typing 4006 again brings
// it back.
bool StockCountModel::holdsScan(const QString& productId) const {
    const auto it = scanned_.constFind(productId);
    return it != scanned_.constEnd() && *it == counted_.value(productId);
}

std::optional<StockCountModel::Refused> StockCountModel::refusedCount() const {
    // Searches the whole list, so a refused count hidden by the query is found too; that is why
    // the result carries a product id and not a row.
    for (const StockLine& line : lines_) {
        const auto it = counted_.constFind(line.product.id);
        if (it == counted_.constEnd()) continue;
        if (const std::optional<QString> error = countRefusal(line, *it, holdsScan(line.product.id)))
            return Refused{line.product.id, *error};
    }
    return std::nullopt;
}

std::optional<StockCountModel::Refused> StockCountModel::refusedAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    const StockLine& line = lineAt(row);
    if (const std::optional<QString> error =
            countRefusal(line, counted_.value(line.product.id), holdsScan(line.product.id)))
        return Refused{line.product.id, *error};
    return std::nullopt;
}

// Notes the text the model holds at this moment, so the scanned text must have arrived through
// setData first. Noted too early, it would be the previous text and would not match the scan.
void StockCountModel::setScanned(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QString& id = lineAt(row).product.id;
    scanned_.insert(id, counted_.value(id));
}

void StockCountModel::clearCounted() {
    counted_.clear();
    // Cleared together with the counts: a note left behind would refuse the same digits if they
    // were typed later.
    scanned_.clear();
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

}  // namespace vantrel
