/*
 * Keeps the rows as one flat list and tells views no more than needed when they are replaced.
 * setRows compares the new rows with the held ones and picks between silence, changes in place and
 * a full reset, and data answers its text roles from the same rows.
 */
#include "app/lists/row_model.h"

#include "core/money/money_text.h"

namespace vantrel {

MoneyRowModel::MoneyRowModel(QObject* parent) : QAbstractListModel(parent) {}

int MoneyRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MoneyRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MoneyRow& r = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.title;
    case Qt::AccessibleTextRole: {
        QString text = r.title;
        // The line break becomes a space so the text reads on: title "Rent" with subtitle
        // "May\ncash" gives "Rent, May cash".
        if (!r.subtitle.isEmpty()) text += QStringLiteral(", ") + QString(r.subtitle).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (r.amount) text += QStringLiteral(", ") + formatMoney(*r.amount);
        return text;
    }
    default:
        return {};
    }
}

void MoneyRowModel::setRows(std::vector<MoneyRow> rows) {
    if (rows == rows_) return;
    bool sameKeys = rows.size() == rows_.size();
    // Order counts: keys a, b turning into b, a differ at index 0 and lead to the reset.
    for (size_t i = 0; sameKeys && i < rows.size(); ++i) sameKeys = rows[i].key == rows_[i].key;
    if (sameKeys) {
        std::vector<int> changed;
        // Compared before the move below replaces the old values; the signals come after it, so
        // listeners read the new rows.
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!(rows[i] == rows_[i])) changed.push_back(static_cast<int>(i));
        }
        rows_ = std::move(rows);
        for (int r : changed) emit dataChanged(index(r), index(r));
        // A row whose line count changed needs its height measured again.
        if (!changed.empty()) emit layoutChanged();
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

}  // namespace vantrel
