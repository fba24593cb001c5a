#pragma once
// The documents of one list tab as a list model for a QListView: one row of data per document and
// no widget. The model holds the live list as delivered (newest first, at most 500) and the party
// names; a new document at the top is inserted as one row and a changed document repaints its own
// row, so the view keeps its scroll position and the rows it shows.

#include <QAbstractListModel>

#include <optional>
#include <vector>

#include "modules/documents/doc_card_text.h"

namespace vantrel {

class DocumentListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DocumentListModel(QObject* parent = nullptr);

    void setDocuments(std::vector<db::Document> documents);
    void setPartyNames(PartyNames names);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display and accessible text: the card's name and its kind, number and date line.
    QVariant data(const QModelIndex& index, int role) const override;

    const db::Document& documentAt(int row) const { return documents_[static_cast<size_t>(row)]; }
    const PartyNames& partyNames() const { return names_; }
    // The name shown on the card at `row`, in the view's language.
    QString titleAt(int row) const;
    // The name the card hands on when opened (none: a walk-in or an unknown party).
    std::optional<QString> partyNameAt(int row) const { return docPartyName(documentAt(row), names_); }

private:
    std::vector<db::Document> documents_;
    PartyNames names_;
};

}  // namespace vantrel
