#pragma once
// The till: the products to sell (search and scan field, quick bar, product area), the cart
// panel beside them on a wide body (a cart button and a bottom sheet on a narrow one), and the
// actions of a sale in the app bar and on the keyboard.

#include <QWidget>

#include <deque>
#include <optional>

#include "core/db/tables/documents.h"
#include "core/services/shop_types.h"
#include "modules/pos/till/scan_field.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace vantrel {

class AppScope;
class CartPanel;
class EmptyState;
class ProductArea;
class TillKeyFilter;
class TillProductModel;

class PosScreen : public QWidget {
    Q_OBJECT
public:
    // The body width from which the cart panel stands beside the products.
    static constexpr int kWideBody = 860;
    // The window width from which the app bar shows its icon buttons instead of a menu.
    static constexpr int kWideBar = 700;
    static constexpr int kPanelWidth = 380;

    explicit PosScreen(AppScope* scope, QWidget* parent = nullptr);
    ~PosScreen() override;

    QLabel* titleLabel() const { return title_; }
    QLineEdit* searchField() const { return search_; }
    ProductArea* productArea() const { return area_; }
    TillProductModel* productModel() const { return model_; }
    EmptyState* productsEmpty() const { return empty_; }
    CartPanel* cartPanel() const { return panel_; }
    QPushButton* cartButton() const { return cartButton_; }
    QWidget* quickBar() const { return quickBar_; }
    QPushButton* openRegisterButton() const { return register_; }
    QToolButton* holdButton() const { return hold_; }
    QToolButton* clearButton() const { return clear_; }
    QToolButton* calculatorButton() const { return calc_; }
    QToolButton* overflowButton() const { return overflow_; }
    const std::optional<db::Document>& lastSale() const { return lastSale_; }

    // What the till's controls and keys do.
    void submit(const QString& text);  // a scan or a search confirmed with Enter
    void addProduct(const db::Product& product);
    void quantityTooLarge();
    void pay(bool credit = false);
    void clearCart();
    void removeLast();
    void repeatLast();
    void printLast();
    void sellVoucher();
    void holdCart();
    void toggleCalculator();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Scan {
        QString code;   // trimmed, ASCII digits
        QString soleMatch;  // the id of the only product the filter showed when Enter was pressed
        int epoch = 0;  // the field's change count right after it was emptied for this code
    };
    void nextScan();
    void scanDone(const Scan& scan, std::optional<db::Product> product, std::optional<int64_t> qty, bool failed);
    void notFound(const QString& code);
    void openSheet();
    void relayout();
    void refreshCart();
    void refreshQuickBar();
    void applySettings();
    void retranslate();
    void focusSearch();
    void refreshRegister();
    void openRegister();

    AppScope* scope_;
    TillProductModel* model_;
    QLabel* title_;
    ScanField* search_;
    QScrollArea* quickScroll_;
    QWidget* quickBar_;
    QHBoxLayout* quickRow_;
    QStackedWidget* products_;
    ProductArea* area_;
    EmptyState* empty_;
    QPushButton* addFirst_;
    QWidget* body_;
    CartPanel* panel_;
    QPushButton* cartButton_;
    QPushButton* register_;
    QToolButton* hold_;
    QToolButton* clear_;
    QToolButton* returns_;
    QToolButton* boxes_;
    QMenu* boxesMenu_;
    QToolButton* calc_;
    QToolButton* voucher_;
    QToolButton* help_;
    QToolButton* overflow_;
    TillKeyFilter* keys_;

    std::optional<db::Document> lastSale_;
    std::deque<Scan> scans_;
    bool scanning_ = false;
    int fieldEdits_ = 0;  // counts changes of the field, so a late "not found" never overwrites typing
    bool paying_ = false;
    // The open cash session: unknown until first read (outer none), then none or the session.
    std::optional<bool> registerOpen_;
};

}  // namespace vantrel
