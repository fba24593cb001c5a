#pragma once
// The batch cards of the expiry screen: the shared batch list narrowed by a filter and a search
// (any case, on the product name and the batch number), earliest expiry first. The chip counts
// are taken over the whole list, whatever the search.

#include <QAbstractListModel>

#include <array>
#include <vector>

#include "core/services/pharmacy_service.h"
#include "modules/expiry/expiry_filter.h"

namespace vantrel {

struct ListCard;

class ExpiryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ExpiryModel(QObject* parent = nullptr);

    void setBatches(std::vector<BatchStatus> batches);
    void setFilter(ExpiryFilter filter);
    void setQuery(const QString& query);
    ExpiryFilter filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const BatchStatus& batchAt(int row) const { return batches_[shown_[static_cast<size_t>(row)]]; }
    // The batches of the whole list that match `filter`.
    int countFor(ExpiryFilter filter) const { return counts_[static_cast<size_t>(filter)]; }
    ListCard cardAt(int row) const;
    QString subtitleAt(int row) const;

private:
    void refilter();

    std::vector<BatchStatus> batches_;
    std::vector<QString> keys_;  // per batch: the product name and the batch number, in lower case
    std::vector<size_t> shown_;
    std::array<int, 4> counts_{};
    ExpiryFilter filter_ = ExpiryFilter::within90;
    QString query_;
};

}  // namespace vantrel
