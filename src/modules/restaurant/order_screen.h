#pragma once
// The order of one table, one take-away customer or one delivery: the menu beside the order panel
// (from 900 px; narrower, a bottom button opens the panel in a sheet). It follows the open orders
// and closes itself, once, when its order leaves them (paid, cancelled, here or on another PC).

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/open_order.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QMenu;

namespace vantrel {

class AppScope;
class CardGridView;
class MenuModel;
class OrderPanel;
struct ListedProduct;
struct OrderPaymentResult;

class OrderScreen : public QWidget {
    Q_OBJECT
public:
    OrderScreen(AppScope* scope, QString orderId, QWidget* parent = nullptr);
    // Its sheet, a window of its own, goes with it.
    ~OrderScreen() override;

    const QString& orderId() const { return orderId_; }
    // The order as the open orders show it now, or none.
    const std::optional<OpenOrder>& order() const { return order_; }
    bool isWide() const { return wide_; }

    // --- the actions, as their buttons run them ---
    void addProduct(const ListedProduct& product);
    void addWithNote(const ListedProduct& product);
    void send();
    void pay();
    void split(const OpenOrder& shown);
    void cancel();
    // Onto a table, or take-away with none.
    void moveTo(const std::optional<QString>& tableId);

    // --- what a test drives and reads ---
    QLabel* titleLabel() const { return title_; }
    QLineEdit* searchField() const { return search_; }
    CardGridView* menuView() const { return menuView_; }
    MenuModel* menuModel() const { return menu_; }
    OrderPanel* panel() const { return panel_; }
    QPushButton* sheetButton() const { return sheetButton_; }
    QToolButton* actionsButton() const { return actions_; }
    // A delivery's buttons: edit its details, print its slip, send it out.
    QToolButton* deliveryEditButton() const { return deliveryEdit_; }
    QToolButton* deliverySlipButton() const { return deliverySlip_; }
    QPushButton* onTheWayButton() const { return onTheWay_; }
    void editDelivery();
    void printSlipOfDelivery();
    void sendOnTheWay();
    // The entries of the actions menu, rebuilt each time it opens.
    QMenu* actionsMenu();
    // The sheet of the narrow layout while open.
    OrderPanel* sheetPanel() const;

signals:
    // The screen is done (its order left the open orders, or the user went back).
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Says at once why a dish cannot be ordered, before anything is written; true when refused.
    bool refusesDish(const ListedProduct& product);
    // Says at once why a bill cannot be paid (a copy of a shop's PC, else `beyond`: what keeps the
    // bill past what one payment settles), before the payment is asked for; true when refused.
    bool refusedBeforeMoney(std::optional<QString> beyond);
    void onOrders();
    void refreshTitle();
    void refreshSheetButton();
    void refreshDeliveryButtons();
    void relayout();
    void openSheet();
    void closeOnce();
    // A payment dialog of this screen gave its answer.
    void paid(const OrderPaymentResult& r);
    void setBusy(bool busy);
    bool isBusy() const { return busy_ > 0; }

    AppScope* scope_;
    QString orderId_;
    std::optional<OpenOrder> order_;
    bool closing_ = false;  // an own action ends the order: the list's change does not close again
    bool closed_ = false;
    bool paying_ = false;        // a payment dialog of this screen stands open
    bool seen_ = false;          // the order was in the open orders once
    int busy_ = 0;
    bool wide_ = true;

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* actions_ = nullptr;
    QMenu* menuOfActions_ = nullptr;
    QToolButton* deliveryEdit_ = nullptr;
    QToolButton* deliverySlip_ = nullptr;
    QPushButton* onTheWay_ = nullptr;
    QLineEdit* search_ = nullptr;
    MenuModel* menu_ = nullptr;
    CardGridView* menuView_ = nullptr;
    QWidget* panelCard_ = nullptr;
    OrderPanel* panel_ = nullptr;
    QPushButton* sheetButton_ = nullptr;
    QPointer<QDialog> sheet_;  // the narrow layout's sheet while open
};

}  // namespace vantrel
