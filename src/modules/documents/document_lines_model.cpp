/*
 * Holds one document's lines and formats them on request, storing no text. New lines arrive as a
 * full reset, on which the line delegate drops its column widths.
 */
#include "modules/documents/document_lines_model.h"

#include "core/money/money_text.h"

namespace vantrel {

DocumentLinesModel::DocumentLinesModel(QObject* parent) : QAbstractListModel(parent) {}

void DocumentLinesModel::setLines(std::vector<db::DocumentLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

// The row must lie within rowCount(); callers check it first.
DocumentLinesModel::Row DocumentLinesModel::rowAt(int row) const {
    const db::DocumentLine& line = lineAt(row);
    return {line.label, formatQty(line.qty) + QStringLiteral(" × ") + formatMoney(line.unitPrice),
            formatMoney(line.lineTotal)};
}

int DocumentLinesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DocumentLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const Row r = rowAt(index.row());
        // Tabs separate the three columns in the single text given for display and accessibility.
        return r.label + QLatin1Char('\t') + r.qtyAndPrice + QLatin1Char('\t') + r.total;
    }
    return {};
}

}  // namespace vantrel
