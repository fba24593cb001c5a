#pragma once
// The customers or the suppliers of the store (modules "customers" and "suppliers"): a search
// field over the live list with each party's live balance, the details sheet of a tapped party,
// and "New customer" / "New supplier" (also Ctrl+N, or the user's key for a new item).

#include <QWidget>

#include "core/db/tables/parties.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class AppScope;
class EmptyState;
class PartyListModel;
class PartyRowDelegate;
class PartySheet;

class PartiesScreen : public QWidget {
    Q_OBJECT
public:
    PartiesScreen(AppScope* scope, QString kind, QWidget* parent = nullptr);

    const QString& kind() const { return kind_; }
    bool isCustomer() const { return kind_ == db::partyKinds::customer; }

    QLabel* titleLabel() const { return title_; }
    QLineEdit* searchField() const { return search_; }
    QListView* view() const { return view_; }
    PartyListModel* model() const { return model_; }
    PartyRowDelegate* rowDelegate() const { return delegate_; }
    EmptyState* emptyState() const { return empty_; }
    bool showsEmptyState() const;
    QPushButton* addButton() const { return add_; }

    // The details sheet of `party`.
    PartySheet* openDetails(const db::Party& party);
    // The party form for a new party of this screen's kind.
    void newParty();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showParties();
    void showBalances();
    void followList();
    void retranslate();
    void placeAddButton();

    AppScope* scope_;
    QString kind_;
    QLabel* title_;
    QLineEdit* search_;
    QStackedWidget* stack_;
    QListView* view_;
    EmptyState* empty_;
    PartyListModel* model_;
    PartyRowDelegate* delegate_;
    QPushButton* add_;
};

// Registered with the scope so that the global search's party hits open the form.
void registerPartyFormOpener(AppScope* scope);

}  // namespace vantrel
