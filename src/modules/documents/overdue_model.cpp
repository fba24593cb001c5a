/*
 * Holds the first overdue invoices and a map of customer names, and builds each row's text from
 * both when asked. The two setters may be called in either order, and each returns early when its
 * data is unchanged, so the view is not disturbed for nothing.
 */
#include "modules/documents/overdue_model.h"

#include <algorithm>

#include "app/theme/ui_language.h"
#include "l10n/document_list_texts.h"

namespace vantrel {

OverdueModel::OverdueModel(QObject* parent) : QAbstractListModel(parent) {}

int OverdueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

QString OverdueModel::titleAt(int row) const {
    const db::Document& d = overdueAt(row).document;
    return partyNameAt(row).value_or(d.number);
}

QString OverdueModel::lineAt(int row) const {
    const Overdue& o = overdueAt(row);
    return isolate(o.document.number) + QStringLiteral(" · ") + texts::daysLate(currentL(), o.daysLate);
}

QVariant OverdueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return titleAt(index.row());
    case Qt::AccessibleTextRole:
        return titleAt(index.row()) + QStringLiteral(", ") + lineAt(index.row());
    default:
        return {};
    }
}

void OverdueModel::setOverdue(const std::vector<Overdue>& overdue) {
    // Capped before the iterator moves: 20 invoices give 8, and 3 give 3 without running past the
    // end.
    const auto shown = static_cast<std::ptrdiff_t>(std::min<size_t>(overdue.size(), kShown));
    std::vector<Overdue> first(overdue.begin(), overdue.begin() + shown);
    // A change beyond the last kept row ends here, without a reset.
    if (first == rows_) return;
    beginResetModel();
    rows_ = std::move(first);
    endResetModel();
}

void OverdueModel::setCustomerNames(PartyNames names) {
    if (names == names_) return;
    names_ = std::move(names);
    // Names alter text but not the number of rows, so a repaint is enough. An empty model has no
    // last index to report.
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

}  // namespace vantrel
