#pragma once
// The products screen (module "products"): the catalogue with a search field that also takes
// scanned codes, category chips, stock pills with the adjust dialog, the "New product" button and
// a menu for the import, its template, the bulk price change and the labels of the listed products.

#include <QWidget>

#include <utility>
#include <vector>

#include "l10n/l10n.h"

#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vantrel {

class AppScope;
class EmptyState;
class ProductListModel;
class ProductRowDelegate;

class ProductsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductsScreen(AppScope* scope, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    QScrollArea* chipsArea() const { return chipsArea_; }
    // The chip buttons, "Categories" first.
    std::vector<QPushButton*> chips() const { return chips_; }
    QListView* listView() const { return view_; }
    ProductListModel* model() const { return model_; }
    ProductRowDelegate* delegate() const { return delegate_; }
    EmptyState* emptyState() const { return empty_; }
    QPushButton* newButton() const { return new_; }
    bool showsEmptyState() const;

    // What the controls do.
    void openNew();
    void openRow(int row);
    void adjustRow(int row);
    void chooseCategory(const std::optional<QString>& categoryId);
    void focusSearch();
    void runMenu(const QString& key);  // "import", "template", "bulk", "labels"

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void showProducts();
    void showChips();
    void fitChips();
    void showStock();
    void showEmptyOrList();
    void placeNewButton();

    AppScope* scope_;
    QWidget* content_;
    QLabel* title_;
    QToolButton* menuButton_;
    QMenu* menu_;
    QLineEdit* search_;
    QScrollArea* chipsArea_;
    QWidget* chipsBox_;
    QHBoxLayout* chipsRow_;
    std::vector<QPushButton*> chips_;
    QPushButton* allChip_ = nullptr;  // "Categories": every category
    std::vector<std::pair<QAction*, const Text*>> menuTexts_;
    QStackedWidget* stack_;
    QListView* view_;
    ProductListModel* model_;
    ProductRowDelegate* delegate_;
    EmptyState* empty_;
    QPushButton* new_;
};

}  // namespace vantrel
