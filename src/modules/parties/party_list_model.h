#pragma once
// The parties of one kind as a list model: the live list (by name), their live balances and the
// search. A party shows when the search is empty, its lower-cased name contains the lower-cased
// search, or its phone contains it; the search is not trimmed. Names are lowered once per list,
// so a keystroke only compares.

#include <QAbstractListModel>
#include <QHash>

#include <vector>

#include "core/db/tables/parties.h"

namespace vantrel {

class PartyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PartyListModel(QObject* parent = nullptr);

    void setParties(std::vector<db::Party> parties);
    // Until the first balances are set, the rows show none (hasBalances is false).
    void setBalances(QHash<QString, qint64> balances);
    bool hasBalances() const { return hasBalances_; }
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name; accessible text: the name and phone.
    QVariant data(const QModelIndex& index, int role) const override;

    const db::Party& partyAt(int row) const { return parties_[shown_[static_cast<size_t>(row)]]; }
    // 0 when the balances have no entry for the party.
    int64_t balanceAt(int row) const { return balances_.value(partyAt(row).id, 0); }
    int64_t balanceOf(const QString& partyId) const { return balances_.value(partyId, 0); }
    // The row of a party among those shown, or -1.
    int rowOf(const QString& partyId) const;

private:
    void refilter();
    bool matches(size_t i, const QString& q) const;

    std::vector<db::Party> parties_;
    std::vector<QString> lowered_;  // names in lower case, one per party
    std::vector<size_t> shown_;     // indexes into parties_, in list order
    QHash<QString, qint64> balances_;
    bool hasBalances_ = false;
    QString query_;
};

}  // namespace vantrel
