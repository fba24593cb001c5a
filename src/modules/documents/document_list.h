#pragma once
// The list of one tab of a documents screen: the live documents of the tab's kinds as cards, or
// the tab's empty text while there are none (and while the list is still loading). It follows
// the live documents and both party lists and updates its rows in place.

#include <QStackedWidget>

#include <optional>

#include "core/db/tables/documents.h"
#include "modules/documents/doc_tab.h"

class QListView;

namespace vantrel {

class AppScope;
class DocumentCardDelegate;
class DocumentListModel;
class EmptyState;

class DocumentList : public QStackedWidget {
    Q_OBJECT
public:
    DocumentList(AppScope* scope, DocTab tab, QWidget* parent = nullptr);

    const DocTab& tab() const { return tab_; }
    DocumentListModel* model() const { return model_; }
    DocumentCardDelegate* cardDelegate() const { return delegate_; }
    QListView* view() const { return view_; }
    EmptyState* emptyState() const { return empty_; }
    bool showsEmptyState() const;

signals:
    // A card was chosen: its document and its party's name (none: walk-in or unknown party).
    void documentChosen(const db::Document& document, const std::optional<QString>& partyName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showDocuments();
    void showPartyNames();
    void retranslate();

    AppScope* scope_;
    DocTab tab_;
    DocumentListModel* model_;
    DocumentCardDelegate* delegate_;
    QListView* view_;
    EmptyState* empty_;
};

}  // namespace vantrel
