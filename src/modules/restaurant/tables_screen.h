#pragma once
// The dining-room floor: a grid of cards (tables by position, then take-away orders, then
// deliveries) over the three live lists. A tap opens the table's order (made at once) on the order
// screen, shown as a page over the floor; a long press edits the table.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/reservations_screen.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QMenu;

namespace vantrel {

class AppScope;
class CardGridView;
class EmptyState;
class FloorModel;
class HappyHourBanner;
class ReservationsScreen;

class TablesScreen : public QWidget {
    Q_OBJECT
public:
    explicit TablesScreen(AppScope* scope, QWidget* parent = nullptr);

    // Opens (or finds) the order of a table, or a new take-away order without one, then its page.
    void open(const std::optional<QString>& tableId);
    // The order screen for an order, as a page over the floor.
    OrderScreen* openOrderScreen(const QString& orderId);
    // Re-reads the clock: minutes and booking windows move on (the minute tick does this).
    void tick();

    // --- what a test drives and reads ---
    FloorModel* floorModel() const { return model_; }
    CardGridView* grid() const { return grid_; }
    EmptyState* emptyState() const { return empty_; }
    QPushButton* takeAwayButton() const { return takeAway_; }
    QToolButton* moreButton() const { return more_; }
    QMenu* moreMenu() const { return moreMenu_; }
    // The order page while one is open.
    OrderScreen* orderScreen() const { return order_; }
    // Where the floor's other toolbar buttons and its banner go.
    QBoxLayout* toolbarSlot() const { return toolbarSlot_; }
    QBoxLayout* bannerSlot() const { return bannerSlot_; }
    HappyHourBanner* happyHourBanner() const { return banner_; }
    QToolButton* reservationsButton() const { return reservationsButton_; }
    QToolButton* newDeliveryButton() const { return newDelivery_; }
    ReservationsScreen* reservationsPage() const { return reservations_; }
    // The "more" menu's entry carrying `value` ("table", "happy", "waiters").
    QAction* menuEntry(const QString& value) const;

    // The floor's own actions, as their buttons run them.
    void newDelivery();
    void openReservations();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void retranslate();
    void tapped(int row);
    void longPressed(int row);

    AppScope* scope_;
    QStackedLayout* pages_ = nullptr;
    QWidget* floor_ = nullptr;
    FloorModel* model_ = nullptr;
    CardGridView* grid_ = nullptr;
    EmptyState* empty_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* addFirst_ = nullptr;
    QAction* addTable_ = nullptr;
    QPushButton* takeAway_ = nullptr;
    QToolButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QBoxLayout* toolbarSlot_ = nullptr;
    QBoxLayout* bannerSlot_ = nullptr;
    HappyHourBanner* banner_ = nullptr;
    QToolButton* reservationsButton_ = nullptr;
    QToolButton* newDelivery_ = nullptr;
    QAction* happyEntry_ = nullptr;
    QAction* waitersEntry_ = nullptr;
    bool deliveryBusy_ = false;
    QPointer<ReservationsScreen> reservations_;  // the page while open
    QPointer<OrderScreen> order_;
};

}  // namespace vantrel
