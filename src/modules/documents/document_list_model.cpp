/*
 * Works out card texts on request from the stored documents, the party names and the current
 * language, so no text is kept that could go stale. A new list is matched to the held one by id
 * and announced as row removals, insertions and repaints where the old order survives, otherwise
 * as a full reset. New party names only trigger a repaint.
 */
#include "modules/documents/document_list_model.h"

#include <algorithm>

#include "app/theme/ui_language.h"

namespace vantrel {

DocumentListModel::DocumentListModel(QObject* parent) : QAbstractListModel(parent) {}

int DocumentListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(documents_.size());
}

// The row is not checked here; it must lie within the list, as data() ensures before calling.
QString DocumentListModel::titleAt(int row) const { return docCardTitle(currentL(), documentAt(row), names_); }

QVariant DocumentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return titleAt(index.row());
    case Qt::AccessibleTextRole:
        return titleAt(index.row()) + QStringLiteral(", ") + docCardLine(currentL(), documentAt(index.row()));
    default:
        return {};
    }
}

void DocumentListModel::setDocuments(std::vector<db::Document> documents) {
    if (documents == documents_) return;
    // New documents on top of the same list (a sale just made): insert them, drop what fell past
    // the list's limit at the bottom, and repaint rows that changed in place.
    size_t added = 0;
    if (!documents_.empty()) {
        while (added < documents.size() && documents[added].id != documents_.front().id) ++added;
    }
    bool sameTail = !documents_.empty() && added < documents.size();
    // Old [C, B, A] and new [D, C, B] give added = 1 and kept = min(3, 2) = 2, so A's row goes and
    // D's is inserted at 0.
    const size_t kept = sameTail ? std::min(documents_.size(), documents.size() - added) : 0;
    for (size_t i = 0; sameTail && i < kept; ++i) sameTail = documents[added + i].id == documents_[i].id;
    // A new list that runs on past the old bottom fails this test and takes the reset: old [B, A],
    // new [B, A, Z] has a tail of 3 but kept is 2.
    if (sameTail && documents.size() - added == kept) {
        if (kept < documents_.size()) {
            beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(documents_.size()) - 1);
            documents_.resize(kept);
            endRemoveRows();
        }
        std::vector<int> changed;
        for (size_t i = 0; i < kept; ++i) {
            // Compared before the move below empties the argument; rows are numbered as they will
            // stand after the insertion, hence the added offset.
            if (!(documents[added + i] == documents_[i])) changed.push_back(static_cast<int>(i + added));
        }
        if (added > 0) {
            beginInsertRows({}, 0, static_cast<int>(added) - 1);
            documents_ = std::move(documents);
            endInsertRows();
        } else {
            documents_ = std::move(documents);
        }
        // Emitted only once the new list is in place, so a view reading back gets the new values
        // at these rows.
        for (int r : changed) emit dataChanged(index(r), index(r));
        return;
    }
    beginResetModel();
    documents_ = std::move(documents);
    endResetModel();
}

void DocumentListModel::setPartyNames(PartyNames names) {
    if (names == names_) return;
    names_ = std::move(names);
    // Names only change the cards' titles: repaint, keep the rows.
    if (!documents_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

}  // namespace vantrel
