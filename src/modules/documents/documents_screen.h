#pragma once
// A tabbed screen of document lists: the sales screen (module "sales") and the purchases screen
// (module "purchases") are two fixed configurations of it. Each tab lists its kinds, newest
// first; the add button at the bottom end follows the tab shown and names the kind it starts.

#include <QWidget>

#include <optional>
#include <vector>

#include "core/db/tables/documents.h"
#include "modules/documents/doc_tab.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class TabStrip;

class AppScope;
class DocumentList;

class DocumentsScreen : public QWidget {
    Q_OBJECT
public:
    DocumentsScreen(AppScope* scope, const Text& title, std::vector<DocTab> tabs, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    TabStrip* tabBar() const { return tabBar_; }
    // Shows the add buttons, for when something takes newDocumentRequested (the document editor).
    void offerNewDocuments(bool offered);
    // The add button of the current tab; hidden when the tab has none or new documents are not offered.
    QPushButton* addButton() const { return add_; }
    int tabCount() const { return static_cast<int>(lists_.size()); }
    DocumentList* list(int tab) const { return lists_[static_cast<size_t>(tab)]; }
    int currentTab() const;
    void setCurrentTab(int tab);

signals:
    // The add button of a tab was pressed: a new document of `kind` is wanted.
    void newDocumentRequested(const QString& kind);
    // A card was chosen.
    void documentChosen(const db::Document& document, const std::optional<QString>& partyName);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();
    void followTab();
    void placeAddButton();

    Text titleText_;
    std::vector<DocTab> tabs_;
    QLabel* title_;
    TabStrip* tabBar_;
    QStackedWidget* stack_;
    QPushButton* add_;
    bool offersNew_ = false;
    std::vector<DocumentList*> lists_;
};

// The screens of modules "sales" and "purchases".
DocumentsScreen* salesScreen(AppScope* scope, QWidget* parent);
DocumentsScreen* purchasesScreen(AppScope* scope, QWidget* parent);

}  // namespace vantrel
