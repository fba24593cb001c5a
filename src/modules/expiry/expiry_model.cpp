/*
 * Keeps the full batch list and a second list of positions into it for the rows that pass the
 * filter and the search. New batches, a new filter or a new query rebuild those positions inside a
 * model reset, and the cards are composed on demand from the batch behind each row.
 */
#include "modules/expiry/expiry_model.h"

#include "app/lists/card_delegate.h"
#include "app/theme/ui_language.h"
#include "core/money/money_text.h"
#include "l10n/expiry_texts.h"
#include "l10n/pos_texts.h"

namespace vantrel {

ExpiryModel::ExpiryModel(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: rows have no children, so a valid parent has none.
int ExpiryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ExpiryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return batchAt(index.row()).product.name;
    // Joins the card's texts into one line for screen readers, as the delegate paints the card
    // rather than using child widgets.
    if (role == Qt::AccessibleTextRole) {
        const ListCard c = cardAt(index.row());
        return c.title + QStringLiteral(", ") + c.subtitle + QStringLiteral(", ") + c.endTop + QStringLiteral(", ") +
               c.pill.value_or(QString());
    }
    return {};
}

QString ExpiryModel::subtitleAt(int row) const {
    const L l = currentL();
    const BatchStatus& b = batchAt(row);
    return l(texts::expiryBatchNo) + QStringLiteral(": ") + isolate(b.batch.batchNo) + QStringLiteral(" · ") +
           l(texts::expiryBatchRemaining) + QStringLiteral(": ") + isolate(formatQty(b.remaining)) + QLatin1Char(' ') +
           unitLabel(l, b.product.unit);
}

ListCard ExpiryModel::cardAt(int row) const {
    const L l = currentL();
    const BatchStatus& b = batchAt(row);
    ListCard c;
    const QColor color = expiryColor(b.daysLeft);
    c.icon = b.daysLeft < 0 ? QStringLiteral("dangerous") : QStringLiteral("event");
    c.iconColor = color;
    c.title = b.product.name;
    c.subtitle = subtitleAt(row);
    c.endTop = expiryDateText(b.batch.expiry);
    c.pill = expiryPillText(l, b.daysLeft);
    c.pillColor = color;
    return c;
}

// keys_ runs parallel to batches_, and shown_ holds positions in it, so all three are rebuilt
// before the reset ends and views read again.
void ExpiryModel::setBatches(std::vector<BatchStatus> batches) {
    beginResetModel();
    batches_ = std::move(batches);
    keys_.clear();
    keys_.reserve(batches_.size());
    counts_ = {};
    for (const BatchStatus& b : batches_) {
        // The separator keeps a search from matching across the two parts: with product "Abc" and
        // batch "12", "c12" finds nothing.
        keys_.push_back(b.product.name.toLower() + QChar(0x1F) + b.batch.batchNo.toLower());
        // The filters overlap: a batch at -2 days counts in all four, one at 45 only in within90
        // and all. The array's size must equal the number of enumerators.
        for (size_t f = 0; f < counts_.size(); ++f)
            if (matches(static_cast<ExpiryFilter>(f), b)) ++counts_[f];
    }
    refilter();
    endResetModel();
}

void ExpiryModel::setFilter(ExpiryFilter filter) {
    // An unchanged filter skips the reset, which would cost the view its selection.
    if (filter == filter_) return;
    beginResetModel();
    filter_ = filter;
    refilter();
    endResetModel();
}

void ExpiryModel::setQuery(const QString& query) {
    if (query == query_) return;
    beginResetModel();
    query_ = query;
    refilter();
    endResetModel();
}

// Call it only between beginResetModel and endResetModel. Positions are added in rising order, so
// rows keep the order of the list given to setBatches.
void ExpiryModel::refilter() {
    shown_.clear();
    const QString q = query_.toLower();
    for (size_t i = 0; i < batches_.size(); ++i) {
        if (!matches(filter_, batches_[i])) continue;
        if (!q.isEmpty() && !keys_[i].contains(q)) continue;
        shown_.push_back(i);
    }
}

}  // namespace vantrel
