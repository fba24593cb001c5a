/*
 * Serves a filtered view of the parties through shown_, a list of indexes into parties_, so a
 * search never moves or copies a party. New parties or a new query rebuild shown_ inside a model
 * reset, while new balances only announce changed rows. A view's row number must pass through
 * shown_ before it means a party.
 */
#include "modules/parties/party_list_model.h"

namespace vantrel {

PartyListModel::PartyListModel(QObject* parent) : QAbstractListModel(parent) {}

int PartyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PartyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const db::Party& p = partyAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return p.name;
    case Qt::AccessibleTextRole:
        return p.phone ? p.name + QStringLiteral(", ") + *p.phone : p.name;
    default:
        return {};
    }
}

int PartyListModel::rowOf(const QString& partyId) const {
    for (size_t r = 0; r < shown_.size(); ++r)
        if (parties_[shown_[r]].id == partyId) return static_cast<int>(r);
    return -1;
}

void PartyListModel::setParties(std::vector<db::Party> parties) {
    // An equal list is dropped early, because a reset makes views lose their selection and current
    // row.
    if (parties == parties_) return;
    beginResetModel();
    parties_ = std::move(parties);
    // Rebuilt before refilter runs, since matches reads lowered_ and parties_ with the same index.
    lowered_.clear();
    lowered_.reserve(parties_.size());
    for (const db::Party& p : parties_) lowered_.push_back(p.name.toLower());
    refilter();
    endResetModel();
}

void PartyListModel::setBalances(QHash<QString, qint64> balances) {
    // The first call passes even with an empty hash, so hasBalances_ turns true and the rows get
    // their badges.
    if (hasBalances_ && balances == balances_) return;
    hasBalances_ = true;
    balances_ = std::move(balances);
    // Balances only change the badges: repaint the rows, keep them and the scroll position.
    if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void PartyListModel::setQuery(const QString& query) {
    if (query == query_) return;
    beginResetModel();
    query_ = query;
    refilter();
    endResetModel();
}

bool PartyListModel::matches(size_t i, const QString& q) const {
    if (lowered_[i].contains(q)) return true;
    const std::optional<QString>& phone = parties_[i].phone;
    return phone && phone->contains(q);
}

void PartyListModel::refilter() {
    shown_.clear();
    const QString q = query_.toLower();
    if (q.isEmpty()) {
        shown_.resize(parties_.size());
        for (size_t i = 0; i < parties_.size(); ++i) shown_[i] = i;
        return;
    }
    for (size_t i = 0; i < parties_.size(); ++i)
        if (matches(i, q)) shown_.push_back(i);
}

}  // namespace vantrel
