/*
 * Serves the parties as a flat list of names and finds the row that holds a given id.
 */
#include "modules/documents/editor/party_model.h"

namespace vantrel {

PartyModel::PartyModel(QObject* parent) : QAbstractListModel(parent) {}

void PartyModel::setParties(std::vector<db::Party> parties) {
    beginResetModel();
    parties_ = std::move(parties);
    endResetModel();
}

// Scans from the top on each call; -1 is also the index QComboBox takes for no selection.
int PartyModel::rowOf(const std::optional<QString>& id) const {
    if (!id) return -1;
    for (size_t i = 0; i < parties_.size(); ++i)
        if (parties_[i].id == *id) return static_cast<int>(i);
    return -1;
}

int PartyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(parties_.size());
}

QVariant PartyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Both roles give the name: views draw DisplayRole, while a QCompleter matches on EditRole by
    // default.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return parties_[static_cast<size_t>(index.row())].name;
    return {};
}

}  // namespace vantrel
