/*
 * Shows the floor as a grid of cards and puts an order page over it in the same stacked layout.
 * Changes in the tables, open orders or reservations rebuild the model, while a minute tick only
 * moves its clock and refreshes the banner. Taps lead to openOrderScreen(), directly for a card
 * that already has an order and through the service for a table or a take-away. order_ and
 * reservations_ are guarded pointers that keep each kind of page to one at a time, and slow
 * answers look at order_ again before they open anything.
 */
#include "modules/restaurant/tables_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/page_host.h"
#include "core/async/continue_on.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_delegate.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/happy_hour_banner.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/waiter_report.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/restaurant_common.h"
#include "modules/restaurant/table_form.h"

namespace vantrel {

TablesScreen::TablesScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    const L l = currentL();
    setObjectName(QStringLiteral("tablesScreen"));
    pages_ = new QStackedLayout(this);
    floor_ = new QWidget(this);
    pages_->addWidget(floor_);
    auto* box = new QVBoxLayout(floor_);
    box->setContentsMargins(0, 12, 0, 0);
    box->setSpacing(8);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 0);
    title_ = plainLabel(l(texts::rest::tablesTitle), TextStyle::PageTitle, floor_);
    bar->addWidget(title_, 1);
    toolbarSlot_ = new QHBoxLayout;  // reservations and a new delivery stand here
    bar->addLayout(toolbarSlot_);
    // Each call appends to toolbarSlot_, so the order of the calls is the order of the buttons in
    // the bar.
    auto toolButton = [this](const QString& icon, const QString& name) {
        auto* b = new QToolButton(floor_);
        b->setObjectName(name);
        b->setIcon(materialIcon(icon));
        b->setAutoRaise(true);
        toolbarSlot_->addWidget(b);
        return b;
    };
    reservationsButton_ = toolButton(QStringLiteral("event_seat"), QStringLiteral("floorReservations"));
    reservationsButton_->setToolTip(l(texts::rest::reservations));
    connect(reservationsButton_, &QToolButton::clicked, this, &TablesScreen::openReservations);
    newDelivery_ = toolButton(QStringLiteral("delivery_dining"), QStringLiteral("floorNewDelivery"));
    newDelivery_->setToolTip(l(texts::rest::newDelivery));
    connect(newDelivery_, &QToolButton::clicked, this, &TablesScreen::newDelivery);
    more_ = new QToolButton(floor_);
    more_->setObjectName(QStringLiteral("floorMore"));
    more_->setIcon(materialIcon(QStringLiteral("more_vert")));
    more_->setToolTip(l(texts::rest::floorMore));
    more_->setAutoRaise(true);
    // The menu opens on the press itself, as the button has no action of its own; the style sheet
    // below removes the small arrow Qt would draw for it.
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    moreMenu_ = new QMenu(more_);
    QAction* add = addTable_ = moreMenu_->addAction(materialIcon(QStringLiteral("add")), l(texts::rest::addTable), this,
                                        [this] { showTableForm(this, scope_); });
    // The data string is the fixed key menuEntry() searches for. The visible text cannot serve,
    // because it changes with the language.
    add->setData(QStringLiteral("table"));
    happyEntry_ = moreMenu_->addAction(materialIcon(QStringLiteral("local_bar")), l(texts::rest::happyHour), this,
                                       [this] { showHappyHourDialog(this, scope_); });
    happyEntry_->setData(QStringLiteral("happy"));
    waitersEntry_ = moreMenu_->addAction(materialIcon(QStringLiteral("leaderboard")), l(texts::rest::salesPerWaiter),
                                         this, [this] { showWaiterReport(this, scope_); });
    waitersEntry_->setData(QStringLiteral("waiters"));
    more_->setMenu(moreMenu_);
    bar->addWidget(more_);
    takeAway_ = makeButton(l(texts::rest::takeAway), ButtonVariant::Filled, floor_);
    takeAway_->setObjectName(QStringLiteral("floorTakeAway"));
    takeAway_->setIcon(materialIcon(QStringLiteral("takeout_dining"), Qt::white));
    connect(takeAway_, &QPushButton::clicked, this, [this] { open(std::nullopt); });
    bar->addWidget(takeAway_);
    box->addLayout(bar);

    QPushButton* addFirst = addFirst_ = makeButton(l(texts::rest::addTable), ButtonVariant::Filled);
    connect(addFirst, &QPushButton::clicked, this, [this] { showTableForm(this, scope_); });
    empty_ = new EmptyState(QStringLiteral("table_restaurant"), l(texts::rest::noTablesYet), addFirst, floor_);
    box->addWidget(empty_, 1);
    content_ = new QWidget(floor_);
    auto* contentBox = new QVBoxLayout(content_);
    contentBox->setContentsMargins(0, 0, 0, 0);
    bannerSlot_ = new QVBoxLayout;  // the happy-hour banner stands here
    contentBox->addLayout(bannerSlot_);
    banner_ = new HappyHourBanner(scope_, content_);
    bannerSlot_->addWidget(banner_);
    model_ = new FloorModel(this);
    grid_ = new CardGridView(200, 1.25, 12, 16, content_);
    grid_->setObjectName(QStringLiteral("floorGrid"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new FloorDelegate(model_, grid_, grid_));
    contentBox->addWidget(grid_, 1);
    box->addWidget(content_, 1);
    connect(grid_, &CardGridView::tapped, this, [this](const QModelIndex& i) { tapped(i.row()); });
    connect(grid_, &CardGridView::longPressed, this, [this](const QModelIndex& i) { longPressed(i.row()); });

    // The three lists share one slot, so a change in one of them hands the model all three again
    // and the cards never mix an old list with a new one.
    for (ObservableBase* list : std::initializer_list<ObservableBase*>{&scope_->tables(), &scope_->openOrders(),
                                                                        &scope_->reservations()})
        connect(list, &ObservableBase::changed, this, &TablesScreen::rebuild);
    startMinuteTick(this, [this] { tick(); });
    // Fills the floor once now, without waiting for a first change; it needs the model, the empty
    // state and the content to exist already.
    rebuild();
}

// Lists and clock are handed over together, so the cards are worked out for one moment. Exactly
// one of empty_ and content_ is left showing; the banner lives inside content_, so it disappears
// with the grid when there are no cards.
void TablesScreen::rebuild() {
    model_->setLists(scope_->tables().value(), scope_->openOrders().value(), scope_->reservations().value(),
                     scope_->platform().now());
    empty_->setVisible(model_->isEmpty());
    content_->setVisible(!model_->isEmpty());
}

void TablesScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

// Texts set in the constructor are set again here, so a new caption on the floor has to be added
// in both places. The cards hold no labels: the delegate paints them, and a repaint of the
// viewport is enough.
void TablesScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::rest::tablesTitle));
    more_->setToolTip(l(texts::rest::floorMore));
    addTable_->setText(l(texts::rest::addTable));
    happyEntry_->setText(l(texts::rest::happyHour));
    waitersEntry_->setText(l(texts::rest::salesPerWaiter));
    reservationsButton_->setToolTip(l(texts::rest::reservations));
    newDelivery_->setToolTip(l(texts::rest::newDelivery));
    takeAway_->setText(l(texts::rest::takeAway));
    addFirst_->setText(l(texts::rest::addTable));
    empty_->setText(l(texts::rest::noTablesYet));
    grid_->viewport()->update();
}

void TablesScreen::tick() {
    model_->setNow(scope_->platform().now());
    banner_->refresh();  // a happy hour ends without the settings changing
}

// Returns null when no entry carries the value, so the caller has to check before using it.
QAction* TablesScreen::menuEntry(const QString& value) const {
    for (QAction* a : moreMenu_->actions())
        if (a->data().toString() == value) return a;
    return nullptr;
}

void TablesScreen::newDelivery() {
    // Disabling the button is not enough, as this method is public and can be called without a
    // click; the flag stops a second form while the first is open.
    if (deliveryBusy_) return;
    deliveryBusy_ = true;
    newDelivery_->setEnabled(false);
    continueOn(this, showDeliveryForm(this, scope_)).then([this](const std::optional<QString>& id) {
        deliveryBusy_ = false;
        newDelivery_->setEnabled(true);
        // No id means no order to show. An order page that was opened while the form was up is
        // left in place.
        if (id && !order_) openOrderScreen(*id);
    });
}

void TablesScreen::openReservations() {
    // The guarded pointer becomes null once the page is destroyed, so a new one can be opened
    // after that without any reset here.
    if (reservations_) return;
    // The page keeps this callback and may call it after the floor is gone, hence a guarded
    // pointer in place of a plain this.
    QPointer<TablesScreen> self(this);
    auto* page = new ReservationsScreen(scope_, [self](const QString& orderId) {
        if (!self) return;
        if (self->reservations_) closeHost(self->reservations_, 0);
        if (!self->order_) self->openOrderScreen(orderId);
    });
    reservations_ = page;
    pushPage(this, page, currentL()(texts::rest::reservations));
}

// A table card may have no order yet, so it goes through open(), which finds or makes one. The
// other cards stand for an order that exists, and its page opens without asking the service.
void TablesScreen::tapped(int row) {
    const FloorCard& c = model_->cardAt(row);
    if (c.kind == FloorCard::Kind::Table)
        open(c.table->id);
    else
        openOrderScreen(c.order->order.id);
}

void TablesScreen::longPressed(int row) {
    const FloorCard& c = model_->cardAt(row);
    // Take-away and delivery cards have no table row to edit, so a long press on them does
    // nothing.
    if (c.kind == FloorCard::Kind::Table) showTableForm(this, scope_, c.table);
}

void TablesScreen::open(const std::optional<QString>& tableId) {
    const auto& user = scope_->session().value();
    // The id of the signed-in user goes along with the request; with nobody signed in it is sent
    // as nullopt.
    continueOn(this, restaurantServiceOf(scope_).openOrder(tableId, user ? std::optional<QString>(user->id) : std::nullopt))
        .then([this](QFuture<QString> done) {
            try {
                const QString id = done.result();
                if (!order_) openOrderScreen(id);
            } catch (...) {
                failureToast(this, std::current_exception(), "open an order");
            }
        });
}

OrderScreen* TablesScreen::openOrderScreen(const QString& orderId) {
    // While a page is open it is returned as it is, even when orderId names another order; close
    // it first to show a different one.
    if (order_) return order_;
    auto* screen = new OrderScreen(scope_, orderId, this);
    order_ = screen;
    pages_->addWidget(screen);
    pages_->setCurrentWidget(screen);
    connect(screen, &OrderScreen::closed, this, [this, screen] {
        // Cleared at once and not when the deletion happens, so the next tap can open a page
        // straight away.
        if (order_ == screen) order_ = nullptr;
        pages_->setCurrentWidget(floor_);
        pages_->removeWidget(screen);
        screen->hide();
        // The screen is still emitting its closed signal at this point, so deleting it directly
        // would destroy an object whose code is running. removeWidget() only takes it out of the
        // layout; it stays a child of this widget until the event loop deletes it.
        screen->deleteLater();
    });
    return screen;
}

}  // namespace vantrel
