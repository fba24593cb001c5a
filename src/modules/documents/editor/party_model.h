#pragma once
// The editor's party drop-down: the live customers or suppliers by name, as one list model, so a
// shop with 20 000 customers fills the drop-down without 20 000 items being made.

#include <QAbstractListModel>

#include <optional>
#include <vector>

#include "core/db/tables/parties.h"

namespace vantrel {

class PartyModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PartyModel(QObject* parent = nullptr);

    void setParties(std::vector<db::Party> parties);
    const db::Party& partyAt(int row) const { return parties_[static_cast<size_t>(row)]; }
    // The row of `id`, or -1 when it is not listed.
    int rowOf(const std::optional<QString>& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<db::Party> parties_;
};

}  // namespace vantrel
