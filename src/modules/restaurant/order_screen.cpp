/*
 * Runs the screen of one open order: a searchable menu on one side, the order's lines on the
 * other, or in a sheet when the window is narrow. Actions go to the restaurant service, and the
 * screen redraws from the followed list of open orders through onOrders(). Payments run as a chain
 * of futures that ends in paid(). Three pieces of state steer this: busy_ counts running actions,
 * paying_ holds back closing during a payment, and closing_ marks that the screen is on its way
 * out.
 */
#include "modules/restaurant/order_screen.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/services/restaurant_settle.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/dish_note_dialog.h"
#include "modules/restaurant/kitchen_ticket.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/menu_tile_delegate.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_payment.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/restaurant_common.h"
#include "modules/restaurant/split_dialog.h"

namespace vantrel {

namespace {
// At a width of 900 the panel stands beside the menu; at 899 the sheet button takes its place.
constexpr int kWideFrom = 900;
constexpr int kPanelWidth = 400;
constexpr int kSheetPercent = 85;
}  // namespace

OrderScreen::OrderScreen(AppScope* scope, QString orderId, QWidget* parent)
    : QWidget(parent), scope_(scope), orderId_(std::move(orderId)) {
    const L l = currentL();
    setObjectName(QStringLiteral("orderScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(12);

    auto* bar = new QHBoxLayout;
    auto* back = back_ = new QToolButton(this);
    back->setObjectName(QStringLiteral("orderBack"));
    // The arrow points to where reading starts, so it is chosen by the layout direction, and
    // chosen again on a language change.
    back->setIcon(materialIcon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                    : QStringLiteral("arrow_back")));
    back->setToolTip(l(texts::rest::back));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { closeOnce(); });
    bar->addWidget(back);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    bar->addWidget(title_, 1);
    deliveryEdit_ = new QToolButton(this);
    deliveryEdit_->setObjectName(QStringLiteral("deliveryEdit"));
    deliveryEdit_->setIcon(materialIcon(QStringLiteral("edit")));
    deliveryEdit_->setToolTip(l(texts::rest::editDelivery));
    deliveryEdit_->setAutoRaise(true);
    connect(deliveryEdit_, &QToolButton::clicked, this, &OrderScreen::editDelivery);
    bar->addWidget(deliveryEdit_);
    deliverySlip_ = new QToolButton(this);
    deliverySlip_->setObjectName(QStringLiteral("deliverySlip"));
    deliverySlip_->setIcon(materialIcon(QStringLiteral("print")));
    deliverySlip_->setToolTip(l(texts::rest::deliverySlip));
    deliverySlip_->setAutoRaise(true);
    connect(deliverySlip_, &QToolButton::clicked, this, &OrderScreen::printSlipOfDelivery);
    bar->addWidget(deliverySlip_);
    onTheWay_ = makeButton(l(texts::rest::onTheWay), ButtonVariant::Outlined, this);
    onTheWay_->setObjectName(QStringLiteral("deliveryOnTheWay"));
    onTheWay_->setIcon(materialIcon(QStringLiteral("delivery_dining")));
    connect(onTheWay_, &QPushButton::clicked, this, &OrderScreen::sendOnTheWay);
    bar->addWidget(onTheWay_);
    actions_ = new QToolButton(this);
    actions_->setObjectName(QStringLiteral("orderActions"));
    actions_->setIcon(materialIcon(QStringLiteral("more_vert")));
    actions_->setToolTip(l(texts::rest::orderActions));
    actions_->setAutoRaise(true);
    actions_->setPopupMode(QToolButton::InstantPopup);
    actions_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    menuOfActions_ = new QMenu(actions_);
    actions_->setMenu(menuOfActions_);
    // The entries are built each time the menu is about to open, so they follow the tables, order
    // and language of that moment.
    connect(menuOfActions_, &QMenu::aboutToShow, this, [this] { actionsMenu(); });
    bar->addWidget(actions_);
    box->addLayout(bar);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    auto* menuSide = new QVBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("orderSearch"));
    search_->setPlaceholderText(l(texts::rest::search));
    search_->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    menuSide->addWidget(search_);
    menu_ = new MenuModel(this);
    menuView_ = new CardGridView(170, 1.4, 8, 0, this);
    menuView_->setObjectName(QStringLiteral("menuGrid"));
    menuView_->setEachTapCounts(true);  // a waiter taps a dish twice for two
    menuView_->setModel(menu_);
    menuView_->setItemDelegate(new MenuTileDelegate(menu_, menuView_, menuView_));
    // The order's notices (a dish refused, a bill past what one payment settles) stand over the
    // menu's foot, never over the order's lines, its total, "Split the bill" or "Pay".
    setNoticeArea(this, menuView_);
    menuSide->addWidget(menuView_, 1);
    body->addLayout(menuSide, 1);
    panelCard_ = new QFrame(this);
    panelCard_->setObjectName(QStringLiteral("orderPanelCard"));
    panelCard_->setProperty("card", true);
    panelCard_->setFixedWidth(kPanelWidth);
    auto* cardBox = new QVBoxLayout(panelCard_);
    cardBox->setContentsMargins(0, 0, 0, 0);
    panel_ = new OrderPanel(scope_, panelCard_);
    cardBox->addWidget(panel_);
    body->addWidget(panelCard_);
    box->addLayout(body, 1);
    sheetButton_ = makeButton(QString(), ButtonVariant::Filled, this);
    sheetButton_->setObjectName(QStringLiteral("orderSheetButton"));
    sheetButton_->setIcon(materialIcon(QStringLiteral("receipt_long"), Qt::white));
    sheetButton_->setMinimumHeight(48);
    connect(sheetButton_, &QPushButton::clicked, this, &OrderScreen::openSheet);
    box->addWidget(sheetButton_);

    connect(search_, &QLineEdit::textChanged, menu_, &MenuModel::setQuery);
    connect(menuView_, &CardGridView::tapped, this, [this](const QModelIndex& i) { addProduct(menu_->productAt(i.row())); });
    connect(menuView_, &CardGridView::longPressed, this,
            [this](const QModelIndex& i) { addWithNote(menu_->productAt(i.row())); });
    connect(panel_, &OrderPanel::sendRequested, this, &OrderScreen::send);
    connect(panel_, &OrderPanel::payRequested, this, &OrderScreen::pay);
    connect(panel_, &OrderPanel::splitRequested, this, &OrderScreen::split);

    // Followed last, once the widgets exist: the handlers write to the title, the panel, the sheet
    // button and the delivery buttons.
    scope_->products().follow(this, [this](const ListedProducts& p) { menu_->setProducts(p); });
    connect(&scope_->tables(), &ObservableBase::changed, this, &OrderScreen::refreshTitle);
    scope_->openOrders().follow(this, [this](const auto&) { onOrders(); });
    relayout();
}

// The sheet is a child of the window, not of this screen, so it would otherwise stay open after
// the screen is gone.
OrderScreen::~OrderScreen() {
    if (sheet_) {
        sheet_->hide();
        sheet_->deleteLater();
    }
}

// Takes over each new state of the list: copies this screen's order out of it, updates what shows
// it, then decides whether the screen should close. paid() calls it too, to repeat a decision put
// off during the payment.
void OrderScreen::onOrders() {
    const Observable<std::vector<OpenOrder>>& orders = scope_->openOrders();
    const OpenOrder* found = findOrder(orders.value(), orderId_);
    if (found) {
        // A copy, because the pointer leads into the list, which may change while the screen still
        // needs the order.
        order_ = *found;
        seen_ = true;
    } else {
        order_.reset();
    }
    panel_->setOrder(order_);
    refreshTitle();
    refreshSheetButton();
    refreshDeliveryButtons();
    // A payment of this screen under way closes the order itself: the screen closes when the
    // payment dialog gives it back, not under it.
    if (found || !orders.isLoaded() || closing_ || paying_) return;
    if (seen_) {
        // After this turn, so that whoever changed the list finishes first.
        QTimer::singleShot(0, this, [this] {
            // Asked again, since the list may hold the order once more by the time this runs.
            if (!order_) closeOnce();
        });
        return;
    }
    // Never seen: the list may have been read just before the order was made; the store says.
    continueOn(this, isOrderOpen(scope_->db(), orderId_)).then([this](bool open) {
        // The list may have caught up while the store was asked, so an order that has appeared
        // meanwhile keeps the screen open.
        if (!open && !order_) closeOnce();
    });
}

void OrderScreen::refreshDeliveryButtons() {
    const bool delivery = order_ && order_->order.kind == QStringLiteral("delivery");
    deliveryEdit_->setVisible(delivery);
    deliverySlip_->setVisible(delivery);
    // `delivery` is true only with an order, which makes reading order_ here valid. The button
    // goes away once the status is reached.
    onTheWay_->setVisible(delivery && order_->order.deliveryStatus != QStringLiteral("on_the_way"));
    // Editing and sending off change the order and wait for other actions. Printing a slip changes
    // nothing and is left out.
    deliveryEdit_->setEnabled(!isBusy());
    onTheWay_->setEnabled(!isBusy());
}

void OrderScreen::editDelivery() {
    if (!order_ || isBusy()) return;
    // Busy lasts until the form's future completes, not just until the form is open.
    setBusy(true);
    continueOn(this, showDeliveryForm(this, scope_, order_->order)).then([this](const std::optional<QString>&) {
        setBusy(false);
    });
}

void OrderScreen::printSlipOfDelivery() {
    if (!order_) return;
    // Guards against a second slip while the first one prints. It uses the button itself rather
    // than busy_, so the rest of the screen stays usable.
    deliverySlip_->setEnabled(false);
    QPointer<QToolButton> button(deliverySlip_);
    continueOn(this, printDeliverySlip(this, scope_, *order_)).then([button] {
        if (button) button->setEnabled(true);
    });
}

void OrderScreen::sendOnTheWay() {
    if (!order_ || isBusy()) return;
    setBusy(true);
    DeliveryUpdate changes;
    changes.status = QStringLiteral("on_the_way");
    continueOn(this, restaurantServiceOf(scope_).updateDelivery(orderId_, changes))
        .then([this] { setBusy(false); })
        .onFailed([this] {
            setBusy(false);
            failureToast(this, std::current_exception(), "delivery status");
        });
}

void OrderScreen::refreshTitle() {
    // With the order gone the last title stays, so the bar does not go blank just before the
    // screen closes.
    if (!order_) return;
    title_->setText(orderTitle(currentL(), scope_->tables().value(), order_->order));
}

void OrderScreen::refreshSheetButton() {
    const L l = currentL();
    // Counts lines, not dishes: two lines of three dishes each count as 2.
    const size_t lines = order_ ? order_->items.size() : 0;
    QString text = l.items(static_cast<int64_t>(lines));
    if (order_ && order_->hasUnsent()) text += QStringLiteral("  ●");
    text += QStringLiteral("   ") + isolate(formatMoney(order_ ? order_->total() : 0));
    sheetButton_->setText(text);
}

// Renews the texts this screen owns. The panel does the same in its own changeEvent, and the
// actions menu is rebuilt whenever it opens.
void OrderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    const L l = currentL();
    back_->setToolTip(l(texts::rest::back));
    back_->setIcon(materialIcon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                     : QStringLiteral("arrow_back")));
    actions_->setToolTip(l(texts::rest::orderActions));
    deliveryEdit_->setToolTip(l(texts::rest::editDelivery));
    deliverySlip_->setToolTip(l(texts::rest::deliverySlip));
    onTheWay_->setText(l(texts::rest::onTheWay));
    search_->setPlaceholderText(l(texts::rest::search));
    refreshTitle();
    refreshSheetButton();
}

void OrderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void OrderScreen::relayout() {
    wide_ = width() >= kWideFrom;
    panelCard_->setVisible(wide_);
    sheetButton_->setVisible(!wide_);
    // The panel beside the menu now shows the same order, so an open sheet would only cover it.
    if (wide_ && sheet_) sheet_->reject();
}

OrderPanel* OrderScreen::sheetPanel() const { return sheet_ ? sheet_->findChild<OrderPanel*>() : nullptr; }

// Opens a second OrderPanel in a dialog at the foot of the window. It follows the orders on its
// own, and its three requests end in the same methods as those of the fixed panel.
void OrderScreen::openSheet() {
    if (sheet_) return;
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("orderSheet"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(dialog);
    box->setContentsMargins(0, 0, 0, 0);
    auto* panel = new OrderPanel(scope_, dialog);
    box->addWidget(panel);
    // Followed for as long as the sheet lives, which may be a moment longer than the screen.
    scope_->openOrders().follow(panel, [id = orderId_, panel](const std::vector<OpenOrder>& orders) {
        const OpenOrder* found = findOrder(orders, id);
        panel->setOrder(found ? std::optional<OpenOrder>(*found) : std::nullopt);
    });
    // A new panel starts out idle, so it has to be told of an action already running.
    panel->setBusy(isBusy());
    QPointer<QDialog> sheet(dialog);
    // The sheet is closed before the action starts, so that it does not lie over the messages and
    // dialogs that follow.
    connect(panel, &OrderPanel::sendRequested, this, [this, sheet] {
        if (sheet) sheet->reject();
        send();
    });
    connect(panel, &OrderPanel::payRequested, this, [this, sheet] {
        if (sheet) sheet->reject();
        pay();
    });
    // `shown` belongs to the sheet's panel. Rejecting a dialog set to delete on close only
    // schedules the deletion, so the order can still be read during this call.
    connect(panel, &OrderPanel::splitRequested, this, [this, sheet](const OpenOrder& shown) {
        if (sheet) sheet->reject();
        split(shown);
    });
    const QWidget* w = window();
    // In a window 800 high the sheet gets 680 and starts 120 below the window's top edge.
    const int height = w->height() * kSheetPercent / 100;
    dialog->resize(w->width(), height);
    dialog->move(w->mapToGlobal(QPoint(0, w->height() - height)));
    sheet_ = dialog;
    dialog->open();
}

// The back button, a payment, a cancellation and a vanished order can all lead here, even one
// after another. closed_ lets the signal out once, and closing_ stops onOrders() from starting
// another close.
void OrderScreen::closeOnce() {
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    if (sheet_) sheet_->reject();
    emit closed();
}

void OrderScreen::setBusy(bool busy) {
    // A count rather than a flag, so actions may overlap: with two running, the end of the first
    // leaves 1 and the buttons stay off. Each call with true therefore needs exactly one with
    // false.
    busy_ += busy ? 1 : -1;
    panel_->setBusy(isBusy());
    if (OrderPanel* p = sheetPanel()) p->setBusy(isBusy());
    refreshDeliveryButtons();
}

// A dish an older PC priced past what a price takes is said as it is tapped; the order takes
// nothing it could never be paid with.
bool OrderScreen::refusesDish(const ListedProduct& product) {
    // A price equal to the bound is still accepted.
    if (product.price <= kMaxUnitPrice) return false;
    scope_->platform().playSound(AppSound::error, scope_->settingsMap());
    toast(this, texts::rest::dishPricedPastBound(currentL(), product.name, moneyInText(product.price),
                                                 moneyInText(kMaxUnitPrice)),
          true);
    return true;
}

// Does not touch the busy state, so quick taps are not swallowed and each one asks for its own
// addition. The new line appears when the list of orders changes.
void OrderScreen::addProduct(const ListedProduct& product) {
    if (refusesDish(product)) return;
    QPointer<OrderScreen> self(this);
    continueOn(this, restaurantServiceOf(scope_).addItem(orderId_, product.toProduct())).onFailed([self] {
        orderRefusalToast(self, std::current_exception(), "add a dish");
    });
}

void OrderScreen::addWithNote(const ListedProduct& product) {
    if (refusesDish(product)) return;
    showDishNote(this, scope_, product.toProduct(), orderId_);
}

void OrderScreen::send() {
    if (isBusy()) return;
    // Taken at the press, because the ticket may be printed from the toast later, when the title
    // could have changed.
    const QString title = title_->text();
    setBusy(true);
    QPointer<OrderScreen> self(this);
    continueOn(this, restaurantServiceOf(scope_).sendToKitchen(orderId_))
        .then([this, title](QFuture<std::vector<db::OrderItem>> done) {
            setBusy(false);
            std::vector<db::OrderItem> sent;
            try {
                sent = done.result();
            } catch (...) {
                failureToast(this, std::current_exception(), "send to the kitchen");
                return;
            }
            // Nothing was waiting for the kitchen, so there is neither news to show nor a ticket
            // to offer.
            if (sent.empty()) return;
            if (Toast* t = Toast::current()) t->dismiss();
            const L l = currentL();
            QPointer<OrderScreen> view(this);
            AppScope* scope = scope_;
            // The toast's action holds its own copy of the lines just sent. The ticket thus lists
            // those and not the whole order, whatever is added before it is pressed.
            Toast* t = toastUndo(this, l(texts::rest::sentToKitchen), l(texts::rest::print), [view, scope, title, sent] {
                if (view) printKitchenTicket(view, scope, title, sent);
            });
            // Bound to the toast: if it is gone before the time is up, the timer does nothing.
            QTimer::singleShot(kToastMs, t, &Toast::dismiss);
        });
}

// Checks first, then fetches the bill, opens the payment and hands the outcome to paid(). The
// refusals come before setBusy(true), so returning early leaves the count even.
void OrderScreen::pay() {
    if (isBusy() || !order_ || order_->items.empty()) return;
    if (refusedBeforeMoney(orderBeyondPaymentWords(
            currentL(), *order_, order_->order.kind == db::orderKinds::delivery ? order_->order.deliveryFee : 0)))
        return;
    RestaurantService service = restaurantServiceOf(scope_);
    // Has to come before billOrder(), which works with the service as configured here.
    service.setDeliveryLabel(currentL()(texts::rest::delivery));
    setBusy(true);
    continueOn(this, billOrder(scope_->db(), service, orderId_))
        .then([this](QFuture<OrderBill> done) -> QFuture<OrderPaymentResult> {
            OrderBill bill;
            try {
                bill = done.result();
            } catch (...) {
                failureToast(this, std::current_exception(), "bill of an order");
                // An empty result instead of an error lets the chain go on to paid(), which lowers
                // the busy count. The empty bill below takes the same way.
                return QtFuture::makeReadyFuture(OrderPaymentResult{});
            }
            if (bill.lines.empty()) return QtFuture::makeReadyFuture(OrderPaymentResult{});
            // From here until paid() the order may leave the list through the payment itself, and
            // onOrders() must not close the screen for that.
            paying_ = true;
            return payOrderBill(this, scope_, orderId_, std::move(bill));
        })
        .then([this](const OrderPaymentResult& r) { paid(r); });
}

// Returns true when the action must stop, after the sound and the toast have told why.
bool OrderScreen::refusedBeforeMoney(std::optional<QString> beyond) {
    // A PC that waits for its letter from the shop numbers no receipt; a bill past what one payment
    // settles cannot be paid. Both said at Pay, before the payment is asked for.
    std::optional<QString> words = std::move(beyond);
    // A wait for the letter replaces the words about the bill, so one reason is shown even when
    // both apply.
    if (const db::LetterWait why = letterWaitOf(*scope_); why != db::LetterWait::None)
        words = letterWaitMessage(currentL(), why);
    if (!words) return false;
    scope_->platform().playSound(AppSound::error, scope_->settingsMap());
    toast(this, *words, true);
    return true;
}

void OrderScreen::paid(const OrderPaymentResult& r) {
    // Cleared before onOrders() is called below, which would otherwise return without considering
    // a close.
    paying_ = false;
    setBusy(false);
    // Without a receipt `settled` is empty and the comparison is false. A guest's share that
    // leaves lines open also goes on to onOrders(), and the screen stays.
    if (r.settled == Settled::OrderPaid) {
        closeOnce();
        return;
    }
    // The order may have been closed meanwhile (the payment was then refused): look again.
    onOrders();
}

// Like pay(), but a dialog first picks the quantities for one guest. A dismissed dialog, an empty
// choice or a failed bill becomes an empty bill, so each way out still passes through paid().
void OrderScreen::split(const OpenOrder& shown) {
    if (isBusy() || shown.items.empty()) return;
    // Each guest's bill is checked once chosen; a copy of a shop's PC pays none of them.
    if (refusedBeforeMoney(std::nullopt)) return;
    auto* dialog = new SplitDialog(shown, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    setBusy(true);
    // Filled when the dialog is accepted and read in the next step. The dialog deletes itself on
    // closing, so it may no longer be there to ask.
    auto chosen = std::make_shared<ItemQuantities>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->chosen(); });
    continueOn(this, openDialog(dialog))
        .then([this, chosen](int result) -> QFuture<OrderBill> {
            // Accepting with every quantity at 0 counts as dismissing; quantities of 0 and 1000 go
            // on to the bill.
            bool any = false;
            for (int64_t q : *chosen) any = any || q >= 1;
            if (result != QDialog::Accepted || !any) return QtFuture::makeReadyFuture(OrderBill{});
            return billItems(scope_->db(), restaurantServiceOf(scope_), orderId_, *chosen);
        })
        .then([this](QFuture<OrderBill> done) -> QFuture<OrderPaymentResult> {
            OrderBill bill;
            try {
                bill = done.result();
            } catch (...) {
                // The bill stays empty after a failure, and the test below then ends the payment.
                failureToast(this, std::current_exception(), "bill of a guest");
            }
            // The empty bill is tested first, so a dismissed dialog does not bring up a refusal
            // message.
            if (bill.lines.empty() || refusedBeforeMoney(billBeyondPaymentWords(currentL(), bill)))
                return QtFuture::makeReadyFuture(OrderPaymentResult{});
            paying_ = true;
            return payOrderBill(this, scope_, orderId_, std::move(bill));
        })
        .then([this](const OrderPaymentResult& r) { paid(r); });
}

// Stays busy from the question to the end of the cancellation, so no payment or sending can start
// in between.
void OrderScreen::cancel() {
    if (isBusy()) return;
    setBusy(true);
    // The order's lines are the waiter's typing: Enter keeps them, only a click cancels.
    continueOn(this, confirmDialog(this, currentL()(texts::rest::cancelOrder), EnterAnswers::cancel))
        .then([this](bool yes) -> QFuture<bool> {
            if (!yes) return QtFuture::makeReadyFuture(false);
            // Set before the service is called: the order may leave the list before the future
            // completes, and onOrders() would then start a close of its own.
            closing_ = true;
            return continueOn(this, restaurantServiceOf(scope_).cancelOrder(orderId_))
                .then([] { return true; })
                .future();
        })
        .then([this](QFuture<bool> done) {
            setBusy(false);
            try {
                // False means that the user kept the order. result() throws again if the
                // cancellation failed, which leads to the handler below.
                if (done.result()) closeOnce();
            } catch (...) {
                // The order is still to be worked with, so onOrders() must be able to close the
                // screen again later.
                closing_ = false;
                failureToast(this, std::current_exception(), "cancel an order");
            }
        });
}

// No table means take away. The new title comes with the next change of the orders, not from here.
void OrderScreen::moveTo(const std::optional<QString>& tableId) {
    QPointer<OrderScreen> self(this);
    continueOn(this, restaurantServiceOf(scope_).moveOrder(orderId_, tableId)).onFailed([self] {
        failureToast(self, std::current_exception(), "move an order");
    });
}

// Empties and refills the one menu, and returns it. Without an order it stays empty; a delivery
// gets just the cancel entry, since it is not moved to a table.
QMenu* OrderScreen::actionsMenu() {
    const L l = currentL();
    menuOfActions_->clear();
    if (!order_) return menuOfActions_;
    const db::Order& o = order_->order;
    if (o.kind != db::orderKinds::delivery) {
        for (const db::DiningTable& t : scope_->tables().value()) {
            // The order's own table is left out: with tables A, B and C and the order on A, the
            // menu offers B, C, take away and cancel. An order without a table gets all three
            // tables and no take-away entry.
            if (o.tableId && *o.tableId == t.id) continue;
            const QString id = t.id;
            QAction* a = menuOfActions_->addAction(QStringLiteral("→ ") + t.name, this, [this, id] { moveTo(id); });
            // The data names the entry's target independently of its translated text.
            a->setData(id);
        }
        if (o.tableId) {
            QAction* a = menuOfActions_->addAction(QStringLiteral("→ ") + l(texts::rest::takeAway), this,
                                                   [this] { moveTo(std::nullopt); });
            a->setData(QStringLiteral("takeaway"));
        }
    }
    QAction* c = menuOfActions_->addAction(materialIcon(QStringLiteral("delete_outline"), appColors().danger),
                                           l(texts::rest::cancelOrder), this, [this] { cancel(); });
    c->setData(QStringLiteral("cancel"));
    return menuOfActions_;
}

}  // namespace vantrel
