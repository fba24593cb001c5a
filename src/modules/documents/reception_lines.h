#pragma once
// The lines of a purchase order being received, as a list model and its delegate: each row shows
// the line's label, "received X of Y" under it, and at its end a field with the quantity received
// now. The field is painted; the one being typed in is the only editor that exists, so an order of
// thousands of lines opens as fast as one of ten.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/tables/document_lines.h"
#include "core/services/document_service.h"

namespace vantrel {

class ReceptionLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    // ScannedRole, written true: the field's text is a code a scanner typed, refused until it changes.
    enum Role { ReceivedTextRole = Qt::UserRole + 1, ScannedRole };

    // Each line starts at what it still awaits.
    ReceptionLinesModel(std::vector<db::DocumentLine> lines, const QtyByProduct& received, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the label; EditRole: the field's text; ReceivedTextRole: "received X of Y" in
    // the view's language.
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const db::DocumentLine& line(int row) const { return rows_[size_t(row)].line; }
    QString typed(int row) const { return rows_[size_t(row)].typed; }
    // The row's text is still the code a scanner typed into it.
    bool holdsScan(int row) const;

private:
    struct Row {
        db::DocumentLine line;
        int64_t soFar = 0;
        QString typed;
        std::optional<QString> scanned;
    };
    std::vector<Row> rows_;
};

class ReceptionLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kFieldWidth = 96;

    using QStyledItemDelegate::QStyledItemDelegate;

    static int rowHeight(const QFont& font);
    // Where the field stands in a row, mirrored in a right-to-left view.
    static QRect fieldRect(const QRect& row, Qt::LayoutDirection direction);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vantrel
