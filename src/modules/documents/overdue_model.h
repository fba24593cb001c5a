#pragma once
// The rows of the overdue-invoices tile: the first eight overdue invoices, by due date, with the
// customers' names. A list model, so the tile paints its rows instead of building them.

#include <QAbstractListModel>

#include <optional>
#include <vector>

#include "core/services/overdue_invoices.h"
#include "modules/documents/doc_card_text.h"

namespace vantrel {

class OverdueModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kShown = 8;

    explicit OverdueModel(QObject* parent = nullptr);

    // The whole overdue list; the model keeps its first eight.
    void setOverdue(const std::vector<Overdue>& overdue);
    void setCustomerNames(PartyNames names);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Overdue& overdueAt(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The customer's name, or the document's number when the customer is not listed.
    QString titleAt(int row) const;
    // The number and how late it is: "FA-12 · 3 days late".
    QString lineAt(int row) const;
    // The name handed on when the row is opened: none when the customer is not listed.
    std::optional<QString> partyNameAt(int row) const { return docPartyName(overdueAt(row).document, names_); }

private:
    std::vector<Overdue> rows_;
    PartyNames names_;
};

}  // namespace vantrel
