#pragma once
// The lines of one saved document as the document view lists them: the label, the quantity and
// unit price ("2 × 120 DA", left to right), and the line's total.

#include <QAbstractListModel>

#include <vector>

#include "core/db/tables/document_lines.h"

namespace vantrel {

class DocumentLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DocumentLinesModel(QObject* parent = nullptr);

    void setLines(std::vector<db::DocumentLine> lines);
    const db::DocumentLine& lineAt(int row) const { return lines_[static_cast<size_t>(row)]; }

    // What the row of `row` reads.
    struct Row {
        QString label;
        QString qtyAndPrice;  // "2 × 120 DA"
        QString total;
    };
    Row rowAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<db::DocumentLine> lines_;
};

}  // namespace vantrel
