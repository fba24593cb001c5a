#pragma once
// The dashboard tile of module "sales": the customers' invoices past their due date and not paid
// in full, the eight due first, each with its customer, how late it is (in the danger colour)
// and what is left to pay. It follows documents and payments by itself; while the list is
// loading or empty the tile is hidden and takes no room.

#include <optional>

#include "app/widgets/section.h"
#include "core/db/tables/documents.h"

class QListView;

namespace vantrel {

class AppScope;
class OverdueModel;

class OverdueTile : public Section {
    Q_OBJECT
public:
    // Without a scope (no store open) the tile stays hidden.
    explicit OverdueTile(AppScope* scope, QWidget* parent = nullptr);

    OverdueModel* model() const { return model_; }
    QListView* view() const { return view_; }
    // Whether the tile has rows to show (it is hidden otherwise).
    bool hasRows() const;

signals:
    // A row was chosen: its invoice and its customer's name (none when not listed).
    void documentChosen(const db::Document& document, const std::optional<QString>& partyName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRows();
    void showNames();
    void retranslate();

    AppScope* scope_;
    OverdueModel* model_;
    QListView* view_;
};

}  // namespace vantrel
