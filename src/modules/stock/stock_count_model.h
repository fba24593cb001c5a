#pragma once
// The rows of a stock count: every stock line, narrowed by a search on the name (any case), the
// barcode (as stored) or the location, each with the quantity counted so far. Counted texts are
// kept by product id, so they survive searches and refreshes of the list, and every one that
// reads as a quantity is applied, shown or not.

#include <QAbstractListModel>
#include <QHash>

#include <optional>
#include <vector>

#include "core/services/stock_service.h"

namespace vantrel {

class StockCountModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StockCountModel(QObject* parent = nullptr);

    void setLines(std::vector<StockLine> lines);
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const StockLine& lineAt(int row) const { return lines_[shown_[static_cast<size_t>(row)]]; }
    // The row of a product among those shown, or -1.
    int rowOf(const QString& productId) const;
    QString countedText(int row) const { return counted_.value(lineAt(row).product.id); }
    // counted − stock when the counted text reads as a quantity that differs from the stock.
    std::optional<int64_t> differenceAt(int row) const;
    // "Expected: 2 pcs", after the location when there is one.
    QString subtitleAt(int row) const;

    // Every counted quantity of a listed product, in the list's order.
    StockCounts counts() const;
    // The first listed product whose counted text is not blank and reads as no quantity the store
    // could keep, with what is wrong ("Value too large for “Hammer”: …", "Hammer: Enter a valid
    // number"); none when every count can be applied.
    struct Refused {
        QString productId;
        QString error;
    };
    std::optional<Refused> refusedCount() const;
    // The refusal of the count of one shown row, as refusedCount says it.
    std::optional<Refused> refusedAt(int row) const;
    // The counted text of a shown row is a code a scanner typed: refused until it changes.
    void setScanned(int row);
    bool holdsScan(const QString& productId) const;
    // Empties every counted text.
    void clearCounted();

private:
    std::vector<size_t> filtered() const;

    std::vector<StockLine> lines_;
    // Per line, what the search looks in: the name in lower case, the barcode, the location in lower case.
    std::vector<QString> names_, barcodes_, places_;
    std::vector<size_t> shown_;
    QHash<QString, QString> counted_;
    QHash<QString, QString> scanned_;  // product id → the code scanned into its count
    QString query_;
};

}  // namespace vantrel
