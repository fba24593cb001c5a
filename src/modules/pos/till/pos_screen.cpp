/*
 * Runs the till: scans, typed searches, tiles, quick buttons and shortcut keys become lines of the
 * scope's PosCart, which pay takes through the payment dialog. A code goes from submit into a
 * queue; nextScan looks it up and scanDone adds the product, then starts the next lookup. Changes
 * of the cart, settings, products, profile and language come back as signals to the refresh
 * methods, and refreshCart ends in relayout, which shows or hides widgets by width. Dialogs and
 * lookups answer later, so their callbacks hold the screen through a QPointer, while scanning_ and
 * paying_ keep a second lookup or payment from starting meanwhile.
 */
#include "modules/pos/till/pos_screen.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/shortcuts/shortcut_map.h"
#include "app/shortcuts/shortcuts_editor.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/click_write.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "app/router/router.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/cash_service.h"
#include "core/money/money_text.h"
#include "core/print/printer_dispatch.h"
#include "app/platform/platform_services.h"
#include "l10n/common_texts.h"
#include "l10n/stored_value_texts.h"
#include "l10n/till_texts.h"
#include "modules/pos/calculator/calculator_pad.h"
#include "app/sales/pos_cart.h"
#include "app/sales/payment_dialog.h"
#include "app/printing/print_voucher.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/pos/till/cart_panel.h"
#include "app/sales/held_sales.h"
#include "modules/pos/till/icon_text_button.h"
#include "modules/pos/till/line_refusal.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/remove_reason.h"
#include "modules/pos/till/scan_field.h"
#include "core/services/till_catalog.h"
#include "app/widgets/product_picture.h"
#include "app/widgets/sheet_dialog.h"
#include "modules/pos/till/till_key_filter.h"
#include "modules/pos/till/till_product_model.h"
#include "app/widgets/scaled_font.h"

namespace vantrel {

namespace {

// A receipt or invoice number of a plain series: the return dialog opens with it.
const QRegularExpression& returnNumberPattern() {
    // The anchors make the whole text match: "tk-0001-7" does, in either case, while "TK-0001" or
    // a number with words around it is looked up as a product code. Built once, on first use.
    static const QRegularExpression re(QStringLiteral("^(TK|FA)-\\d{4}-\\d+$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The widest a quick button's name grows before it is cut.
constexpr int kQuickNameWidth = 180;

// Tells a likely barcode from typed words: 6 to 14 digits and nothing else, so "123456" passes,
// while "12345" and "milk" do not. Without Unicode properties \d takes ASCII digits only, which is
// why submit converts the text first.
bool offersCreate(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^\\d{6,14}$"));
    return re.match(code).hasMatch();
}

// Makes one icon button of the app bar. It gets no text or tooltip here, since those depend on the
// language and are set in retranslate.
QToolButton* barButton(const QString& icon, QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(materialIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Builds the widgets first, then connects the signals, then fills everything in. The order
// matters: retranslate, applySettings, refreshCart and relayout use nearly every widget without a
// null check, so the first retranslate has to wait until all of them exist.
PosScreen::PosScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("posScreen"));
    model_ = new TillProductModel(this);
    db::AppDatabase* db = &scope->db();
    // The fetcher captures the database and not the screen, so the database has to outlive the
    // model's use of it.
    model_->setPictureFetcher([db](const QString& id, int side) { return fetchProductPicture(*db, id, side); });

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // --- app bar ---
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 8, 8);
    title_ = plainLabel(QString(), TextStyle::PageTitle, content);
    title_->setObjectName(QStringLiteral("tillTitle"));
    bar->addWidget(title_);
    bar->addStretch(1);
    register_ = makeButton(QString(), ButtonVariant::Text, content);
    register_->setObjectName(QStringLiteral("openRegisterButton"));
    register_->setIcon(materialIcon(QStringLiteral("lock")));
    bar->addWidget(register_);
    hold_ = barButton(QStringLiteral("pause_circle_outline"), content, QStringLiteral("holdButton"));
    clear_ = barButton(QStringLiteral("remove_shopping_cart"), content, QStringLiteral("clearCartButton"));
    returns_ = barButton(QStringLiteral("assignment_return"), content, QStringLiteral("returnButton"));
    boxes_ = barButton(QStringLiteral("grid_view"), content, QStringLiteral("productBoxesButton"));
    // Left empty here; applySettings fills it, and fills it again whenever the settings or the
    // language change.
    boxesMenu_ = new QMenu(boxes_);
    boxes_->setMenu(boxesMenu_);
    boxes_->setPopupMode(QToolButton::InstantPopup);
    calc_ = barButton(QStringLiteral("calculate"), content, QStringLiteral("calculatorButton"));
    calc_->setCheckable(true);
    voucher_ = barButton(QStringLiteral("card_giftcard"), content, QStringLiteral("giftVoucherButton"));
    help_ = barButton(QStringLiteral("keyboard"), content, QStringLiteral("shortcutsButton"));
    overflow_ = barButton(QStringLiteral("more_vert"), content, QStringLiteral("overflowButton"));
    overflow_->setPopupMode(QToolButton::InstantPopup);
    overflow_->setMenu(new QMenu(overflow_));
    for (QToolButton* b : {hold_, clear_, returns_, boxes_, calc_, voucher_, help_, overflow_}) bar->addWidget(b);
    outer->addLayout(bar);
    // Above the products and the cart, at every width: a copy of a shop's PC sells nothing yet.
    auto* waits = new LetterWaitNotice(scope, content);
    waits->setContentsMargins(16, 0, 16, 8);
    outer->addWidget(waits);

    // --- body ---
    body_ = new QWidget(content);
    auto* bodyRow = new QHBoxLayout(body_);
    bodyRow->setContentsMargins(12, 0, 12, 12);
    bodyRow->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    search_ = new ScanField(body_);
    search_->setObjectName(QStringLiteral("tillSearch"));
    search_->addAction(materialIcon(QStringLiteral("qr_code_scanner")), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(40);
    left->addWidget(search_);
    quickScroll_ = new QScrollArea(body_);
    quickScroll_->setObjectName(QStringLiteral("quickBar"));
    quickScroll_->setFrameShape(QFrame::NoFrame);
    // The bar widget follows the size of the scroll area, and with the vertical scroll bar off a
    // long row of quick buttons scrolls sideways only. The height is fixed in applySettings.
    quickScroll_->setWidgetResizable(true);
    quickScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    quickBar_ = new QWidget;
    quickRow_ = new QHBoxLayout(quickBar_);
    quickRow_->setContentsMargins(0, 0, 0, 0);
    quickScroll_->setWidget(quickBar_);
    left->addWidget(quickScroll_);
    products_ = new CurrentPageStack(body_);
    area_ = new ProductArea(model_, products_);
    // The language is asked for at each call, so the unit labels need no new function after a
    // language change.
    area_->tileDelegate()->setUnitText([](const QString& unit) { return unitLabel(currentL(), unit); });
    // A store without products offers to add the first one, to a user who may.
    addFirst_ = makeButton(QString(), ButtonVariant::Filled);
    addFirst_->setObjectName(QStringLiteral("addFirstProduct"));
    addFirst_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    addFirst_->setMinimumHeight(44);
    connect(addFirst_, &QPushButton::clicked, this, [this] {
        if (scope_->productFormOpener && scope_->can(Permission::manageProducts)) scope_->productFormOpener(this, QString());
    });
    empty_ = new EmptyState(QStringLiteral("inventory_2"), QString(), addFirst_, products_);
    const auto showAddFirst = [this] {
        addFirst_->setVisible(scope_->productFormOpener && scope_->can(Permission::manageProducts));
    };
    // The right to add products depends on who is signed in and on what the role allows, so a
    // change of either runs the check again. The button is the connection's context, which ends
    // the connection with the button.
    connect(&scope_->session(), &ObservableBase::changed, addFirst_, showAddFirst);
    connect(&scope_->rolePerms(), &ObservableBase::changed, addFirst_, showAddFirst);
    showAddFirst();
    // The order of these two calls counts: the page switches elsewhere use the bare index, 0 for
    // the product tiles and 1 for the empty state.
    products_->addWidget(area_);
    products_->addWidget(empty_);
    left->addWidget(products_, 1);
    // The till's notices (a line or a sale refused, a scan not found) stand over the foot of the
    // products, never over the cart, its total or Pay, which the cashier needs next.
    setNoticeArea(this, products_);
    cartButton_ = new IconTextButton(QStringLiteral("shopping_cart"), QString(), body_);
    setButtonVariant(cartButton_, ButtonVariant::Filled);
    cartButton_->setObjectName(QStringLiteral("cartButton"));
    cartButton_->setMinimumHeight(48);
    left->addWidget(cartButton_);
    bodyRow->addLayout(left, 1);
    // The panel is handed a lookup into the till's own model, so it finds products without holding
    // the model itself.
    panel_ = new CartPanel(scope, [this](const QString& id) { return model_->findProduct(id); }, body_);
    panel_->setFixedWidth(kPanelWidth);
    panel_->setOnPay([this] { pay(false); });
    bodyRow->addWidget(panel_);
    outer->addWidget(body_, 1);
    body_->installEventFilter(this);  // the width rules follow the body's own width

    // --- keys: the shortcut map's actions, and the keyboard wedge ---
    auto* shortcuts = new ActionShortcuts(scope,
                                          {
                                              {AppAction::focusSearch, [this] { focusSearch(); }},
                                              {AppAction::pay, [this] { pay(false); }},
                                              {AppAction::payCredit, [this] { pay(true); }},
                                              {AppAction::hold, [this] { holdCart(); }},
                                              {AppAction::removeLast, [this] { removeLast(); }},
                                              {AppAction::qtyUp, [this] { if (!PosCart::of(scope_).cartNotifier().bumpLast(+1)) quantityTooLarge(); }},
                                              {AppAction::qtyDown, [this] { PosCart::of(scope_).cartNotifier().bumpLast(-1); }},
                                              {AppAction::clearCart, [this] { clearCart(); }},
                                              {AppAction::printLast, [this] { printLast(); }},
                                              {AppAction::repeatLast, [this] { repeatLast(); }},
                                          },
                                          content, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(shortcuts);
    // Text caught by the key filter and Return in the search field both end in submit, so a code
    // is treated the same whichever way it came.
    keys_ = new TillKeyFilter(this, search_, [this](const QString& text) { submit(text); }, this);

    // --- wiring ---
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Counts each change of the field's text, including the one made by clear() in submit. A
        // scan remembers the count, and scanDone compares it to learn whether anything was typed
        // since.
        ++fieldEdits_;
        model_->setQuery(text);
        products_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0);
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { submit(search_->text()); });
    connect(area_, &ProductArea::productChosen, this, [this](const QString& id) {
        if (const db::Product* p = model_->findProduct(id)) addProduct(*p);
    });
    // A reset can change the number of rows without any typing, so the page is chosen again here
    // as well as in the textChanged handler.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        products_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0);
    });
    connect(cartButton_, &QPushButton::clicked, this, &PosScreen::openSheet);
    connect(register_, &QPushButton::clicked, this, &PosScreen::openRegister);
    connect(hold_, &QToolButton::clicked, this, &PosScreen::holdCart);
    connect(clear_, &QToolButton::clicked, this, &PosScreen::clearCart);
    connect(returns_, &QToolButton::clicked, this, [this] { showReturnDialog(this, scope_); });
    connect(calc_, &QToolButton::clicked, this, &PosScreen::toggleCalculator);
    connect(voucher_, &QToolButton::clicked, this, &PosScreen::sellVoucher);
    connect(help_, &QToolButton::clicked, this, [this] { showShortcutsHelp(scope_, this); });

    // The program's one product list: shown now when another screen has read it already.
    const auto showProducts = [this] {
        // The signal also comes when the list has no value to read, so value() is used only past
        // this check.
        if (!scope_->products().isLoaded()) return;  // a failed read keeps the tiles shown
        model_->setProducts(scope_->products().value());
        products_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0);
        refreshQuickBar();
    };
    connect(&scope->products(), &ObservableBase::changed, this, showProducts);
    showProducts();
    scope->stock().follow(this, [this](const QHash<QString, qint64>& stock) { model_->setStock(stock); });
    PosCart& cart = PosCart::of(scope);
    connect(&cart.cartNotifier(), &CartNotifier::changed, this, &PosScreen::refreshCart);
    connect(&cart.cartDiscount(), &ObservableBase::changed, this, &PosScreen::refreshCart);
    connect(&scope->settings(), &ObservableBase::changed, this, &PosScreen::applySettings);
    // The tooltips of hold and clear carry their keys, so a changed shortcut needs the same pass
    // as a changed language.
    connect(&shortcutsOf(scope), &ObservableBase::changed, this, &PosScreen::retranslate);
    connect(&scope->profile(), &ObservableBase::changed, this, &PosScreen::refreshRegister);
    auto* cash = CashService(scope->db(), QString(), scope->clock()).watchOpen(this);
    cash->onValue(this, [this](const std::optional<db::CashSession>& open) {
        // Gives the optional its first value. Until then it is empty, which means not known yet,
        // and refreshRegister keeps the button hidden rather than flash it at start.
        registerOpen_ = open.has_value();
        refreshRegister();
    });

    retranslate();  // applies the settings too
    refreshRegister();
    search_->setFocus();
}

// Shown where the business keeps a register, once it is known that none is open.
void PosScreen::refreshRegister() {
    // The profile may have no value yet; the null pointer then counts as a business without a
    // register.
    const BusinessProfile* profile = scope_->profile().value();
    const bool hasCash = profile && profile->modules.contains(QStringLiteral("cash"));
    register_->setVisible(hasCash && registerOpen_.has_value() && !*registerOpen_);
}

// Climbs from the screen through its parents and uses the first Router that is a direct child of
// one of them, so the screen needs no pointer to it. When there is none, the click does nothing.
void PosScreen::openRegister() {
    for (QObject* o = this; o; o = o->parent()) {
        if (auto* router = o->findChild<Router*>(QString(), Qt::FindDirectChildrenOnly)) {
            router->go(QStringLiteral("/cash"));
            return;
        }
    }
}

PosScreen::~PosScreen() = default;

// Sets each text that depends on the language or on a shortcut. It runs at the end of the
// constructor and again on either change, so everything here has to be repeatable without piling
// up.
void PosScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::checkout));
    register_->setText(l(texts::openRegister));
    search_->setPlaceholderText(l(texts::scanOrSearch));
    empty_->setText(l(texts::noProductsYet));
    addFirst_->setText(l(texts::addFirstProduct));
    hold_->setToolTip(withKey(scope_, l(texts::hold), AppAction::hold));
    clear_->setToolTip(withKey(scope_, l(texts::clearCart), AppAction::clearCart));
    returns_->setToolTip(l(texts::returnExchange));
    boxes_->setToolTip(l(texts::productBoxes));
    calc_->setToolTip(l(texts::calculator));
    voucher_->setToolTip(l(texts::sellGiftVoucher));
    help_->setToolTip(l(texts::keyboardShortcuts));
    overflow_->setToolTip(l(texts::moreActions));
    QMenu* more = overflow_->menu();
    // Emptied first, or each language change would add the three entries once more. The menu owns
    // these actions, so clear() deletes them.
    more->clear();
    more->addAction(l(texts::returnExchange), this, [this] { showReturnDialog(this, scope_); });
    // Opens the calculator directly, without the toggle of toggleCalculator: this menu is for
    // narrow windows, where that method would open it too.
    more->addAction(l(texts::calculator), this, [this] { showCalculator(this); });
    more->addAction(l(texts::sellGiftVoucher), this, &PosScreen::sellVoucher);
    applySettings();  // the boxes menu carries the labels
    refreshCart();
}

// Brings the tiles, the boxes menu and the calculator in line with the stored settings. It writes
// nothing itself, so it can run after any change, and also to put the menu back after a write that
// failed.
void PosScreen::applySettings() {
    const SettingsMap& s = scope_->settingsMap();
    const bool touch = s.value(QStringLiteral("touch_mode")) == QLatin1String("1");
    const QString styleKey = s.value(QStringLiteral("pos_tile_style"), QStringLiteral("cards"));
    const TileStyle style = tileStyleFromKey(styleKey);
    // The touch flag last applied is kept as a dynamic property, which reads false while unset.
    // Comparing both values spares the tiles a new style when some other setting has changed.
    if (area_->tileStyle() != style || area_->property("touch").toBool() != touch) {
        area_->setProperty("touch", touch);
        area_->setTileStyle(style, touch);
    }
    quickScroll_->setFixedHeight(touch ? 72 : 56);

    boxesMenu_->clear();  // deletes the menu's actions, not their group
    // The groups are children of the menu and survive its clear(); without this line each run
    // would leave one more behind.
    qDeleteAll(boxesMenu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* group = new QActionGroup(boxesMenu_);
    for (const TileStyleEntry& e : tileStyles(currentL())) {
        QAction* a = boxesMenu_->addAction(materialIcon(e.icon), e.label);
        a->setCheckable(true);
        a->setChecked(e.key == styleKey);  // an unknown value checks nothing
        a->setData(e.key);
        group->addAction(a);
        // A copy for the lambda: e refers to an entry of the list being looped over, which is gone
        // by the time the menu is used.
        const QString key = e.key;
        // The menu ticks the style the store holds again when it cannot take the choice.
        connect(a, &QAction::triggered, this,
                [this, key] { writeSetting(this, scope_, QStringLiteral("pos_tile_style"), key, [this] { applySettings(); }); });
    }
    // Missing settings count as on: with neither key stored, the empty string differs from both
    // "0" and "1", so calcOn is true. The calculator goes off when "pos_calculator" is "0" or
    // "pos_calc_hidden" is "1".
    const bool calcOn = s.value(QStringLiteral("pos_calculator")) != QLatin1String("0") &&
                        s.value(QStringLiteral("pos_calc_hidden")) != QLatin1String("1");
    calc_->setChecked(calcOn);
    panel_->setWithCalculator(calcOn);
}

void PosScreen::toggleCalculator() {
    const SettingsMap& s = scope_->settingsMap();
    const bool allowed = s.value(QStringLiteral("pos_calculator")) != QLatin1String("0");
    // A checkable button has already flipped itself when clicked arrives. This puts it back to
    // what the store holds; a successful write then moves it through the settings signal and
    // applySettings, so it does not show a choice that was not saved.
    calc_->setChecked(allowed && s.value(QStringLiteral("pos_calc_hidden")) != QLatin1String("1"));
    // The docked calculator is shown or hidden only where the window has room for it, in width and
    // in height. In a smaller window, or with the calculator turned off in the settings, the click
    // opens it separately and leaves the stored choice alone.
    if (allowed && window()->width() >= kWideBody && window()->height() >= 720) {
        const bool hidden = s.value(QStringLiteral("pos_calc_hidden")) == QLatin1String("1");
        // Only "1" means hidden, so a missing value counts as shown and the first click stores
        // "1".
        const QString next = hidden ? QStringLiteral("0") : QStringLiteral("1");
        writeSetting(this, scope_, QStringLiteral("pos_calc_hidden"), next);
    } else {
        showCalculator(this);
    }
}

// Rebuilds the row from the model, one button for each active product marked quick, and hides the
// bar when there are none.
void PosScreen::refreshQuickBar() {
    // takeAt hands the item over to the caller, so both the widget and the item are deleted here.
    // The stretch at the end has no widget, and deleting its null pointer does nothing.
    while (QLayoutItem* item = quickRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool touch = scope_->settingsMap().value(QStringLiteral("touch_mode")) == QLatin1String("1");
    int count = 0;
    for (const ListedProduct& tp : model_->allProducts()) {
        if (!tp.active || !tp.quick) continue;
        QPushButton* b = makeButton(QString(), ButtonVariant::Outlined, quickBar_);
        b->setObjectName(QStringLiteral("quickButton"));
        QFont f = b->font();
        f.setBold(true);
        if (touch) f = scaledFont(f, 1.15);
        b->setFont(f);
        // Measured with the font set just above; with the plain font a bold or enlarged name would
        // come out wider than the limit. The tooltip keeps the full name.
        b->setText(fitName(tp.name, QFontMetrics(f), kQuickNameWidth, layoutDirection()));
        b->setToolTip(tp.name);
        // The button keeps the id, not a reference into the list, which may be replaced before the
        // click. A product gone by then is not found, and nothing is added.
        const QString id = tp.id;
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (const db::Product* p = model_->findProduct(id)) addProduct(*p);
        });
        quickRow_->addWidget(b);
        ++count;
    }
    quickRow_->addStretch(1);
    quickScroll_->setVisible(count > 0);
}

// Shows what depends on the cart: hold and clear only while it has lines, and the count and total
// on the narrow layout's button. Both the cart and its discount lead here, since either can change
// the total.
void PosScreen::refreshCart() {
    const L l = currentL();
    const CartNotifier& cart = PosCart::of(scope_).cartNotifier();
    hold_->setVisible(!cart.isEmpty());
    clear_->setVisible(!cart.isEmpty());
    // Counts lines, not pieces: two products at five pieces each read as 2 items.
    cartButton_->setText(l.items(static_cast<int64_t>(cart.lines().size())) + QStringLiteral(" · ") + moneyInText(cart.total()));
    // Needed after each change of the cart, because relayout shows the cart button only for a cart
    // with lines.
    relayout();
}

void PosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool PosScreen::eventFilter(QObject* watched, QEvent* event) {
    // The body can get its new width after the screen's own resizeEvent has run, so relayout
    // follows the body too. The event is passed on, not consumed.
    if (watched == body_ && event->type() == QEvent::Resize) relayout();
    return QWidget::eventFilter(watched, event);
}

void PosScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

// The width rules: the panel beside the products from a body 860 wide, the icon buttons from a
// window 700 wide.
void PosScreen::relayout() {
    // Measured on the body, while the icon buttons below go by the whole window. A body 859 wide
    // hides the panel and shows the cart button if there are lines; at 860 the panel takes over
    // and the button goes.
    const bool wide = body_->width() >= kWideBody;
    panel_->setVisible(wide);
    cartButton_->setVisible(!wide && !PosCart::of(scope_).cartNotifier().isEmpty());
    const bool wideBar = window()->width() >= kWideBar;
    // Hold and clear are left out of this list: refreshCart decides on them by the cart, at every
    // width.
    for (QToolButton* b : {returns_, boxes_, calc_, voucher_, help_}) b->setVisible(wideBar);
    overflow_->setVisible(!wideBar);
}

// By default a QLineEdit that gains focus for this reason selects its text, so the next key
// replaces it.
void PosScreen::focusSearch() { search_->setFocus(Qt::ShortcutFocusReason); }

// The way into the cart for tiles and quick buttons. add() returning false means the line was
// refused, and then the refusal is told in place of the add sound.
void PosScreen::addProduct(const db::Product& product) {
    if (!PosCart::of(scope_).cartNotifier().add(product)) {
        quantityTooLarge();
        return;
    }
    scope_->platform().playSound(AppSound::add, scope_->settingsMap());
}

// A line the store could not keep, or no payment settle, is never made: the cart stays as it was,
// and says why.
void PosScreen::quantityTooLarge() {
    scope_->platform().playSound(AppSound::error, scope_->settingsMap());
    // refusedLine() is read straight after the refused add, so the words are about that line.
    toast(this, refusedLineWords(currentL(), PosCart::of(scope_).cartNotifier().refusedLine()), true);
}

// --- scanning ---

void PosScreen::submit(const QString& raw) {
    // Cleaned before any test: spaces alone then count as empty, and the anchored patterns see no
    // space at either end.
    const QString code = asciiDigits(raw).trimmed();
    if (code.isEmpty()) return;
    // Taken before the field empties: the filter shows what was typed.
    const QString soleMatch = model_->rowCount() == 1 ? model_->productAt(0).id : QString();
    // The field empties at once, so the next scan of a burst starts on an empty field.
    search_->clear();
    // A receipt or invoice number skips the queue and the product lookup and opens the return
    // dialog with it. The focus goes back to the field only once that dialog is done.
    if (returnNumberPattern().match(code).hasMatch()) {
        QPointer<PosScreen> self(this);
        continueOn(this, showReturnDialog(this, scope_, code)).then([self] {
            if (self) self->focusSearch();
        });
        return;
    }
    // The count is read after clear(), whose own change is already in it: with 8 before the clear,
    // the scan keeps 9. If it is still 9 when the answer comes, the field was not touched in
    // between.
    scans_.push_back({code, soleMatch, fieldEdits_});
    // While a lookup runs the code just waits in the queue; scanDone takes it up. Starting a
    // second lookup here could let a later code reach the cart first.
    if (!scanning_) nextScan();
}

// One lookup at a time, in the order the codes came.
void PosScreen::nextScan() {
    if (scans_.empty()) {
        // Lets the next submit start the queue again.
        scanning_ = false;
        return;
    }
    scanning_ = true;
    // Copied, because pop_front destroys the element.
    const Scan scan = scans_.front();
    scans_.pop_front();
    // Read for each scan, so a changed scale mode applies from the next lookup on.
    const QString mode = scope_->settingsMap().value(QStringLiteral("scale_mode"), QStringLiteral("weight"));
    QPointer<PosScreen> self(this);
    // An answer and a failure both end in scanDone, which calls nextScan. A path that left it out
    // would keep scanning_ true, and later codes would wait in the queue for good.
    continueOn(this, scope_->shopService().findForScan(scan.code, mode))
        .then([self, scan](const std::optional<ScanResult>& found) {
            if (!self) return;
            if (found) self->scanDone(scan, found->product, found->qty, false);
            else self->scanDone(scan, std::nullopt, std::nullopt, false);
        })
        .onFailed([self, scan] {
            if (!self) return;
            failureToast(self, std::current_exception(), "scan lookup");
            self->scanDone(scan, std::nullopt, std::nullopt, true);
        });
}

// Ends one scan: adds what was found, or says that nothing was, then goes on with the queue.
// `failed` marks a lookup that broke off, as opposed to one that found nothing.
void PosScreen::scanDone(const Scan& scan, std::optional<db::Product> product, std::optional<int64_t> qty, bool failed) {
    if (!product) {
        // Exactly one product shown for the text typed: that one.
        if (const db::Product* sole = scan.soleMatch.isEmpty() ? nullptr : model_->findProduct(scan.soleMatch))
            product = *sole;
    }
    // The product is now either the lookup's or the single one shown when the text was entered,
    // and the latter also serves when the lookup failed. Only the lookup can bring a quantity;
    // without one, 1000 is added.
    if (product) {
        if (PosCart::of(scope_).cartNotifier().add(*product, qty.value_or(1000)))
            scope_->platform().playSound(AppSound::scan, scope_->settingsMap());
        else
            quantityTooLarge();
    } else if (!failed) {
        // Reached only when the lookup worked and found nothing. After a failed one its own toast
        // is already up, and "not found" would be untrue.
        scope_->platform().playSound(AppSound::error, scope_->settingsMap());
        notFound(scan.code);
        // The code comes back to the field, selected so that the next key replaces it, only when
        // nothing was typed since (the answer may come before the next key, or after the next code).
        if (scan.epoch == fieldEdits_ && search_->text().isEmpty()) search_->showUnfound(scan.code);
    }
    focusSearch();
    // Last, so that this scan's line is in the cart before the next code is looked up.
    nextScan();
}

void PosScreen::notFound(const QString& code) {
    const L l = currentL();
    // With a form to open, a code such as "12345678" gets a toast whose button opens it with that
    // code. A typed word gets the plain notice. The opener is tested again at the click, as the
    // toast may outlast it.
    if (offersCreate(code) && scope_->productFormOpener) {
        QPointer<PosScreen> self(this);
        toastUndo(this, l(texts::productNotFound), l(texts::createProduct), [self, code] {
            if (self && self->scope_->productFormOpener) self->scope_->productFormOpener(self, code);
        });
    } else {
        toast(this, l(texts::productNotFound), true);
    }
}

// --- the actions of a sale ---

void PosScreen::pay(bool credit) {
    PosCart& cart = PosCart::of(scope_);
    // paying_ stops a second press of the key or button from opening another dialog over the
    // first.
    if (cart.cartNotifier().isEmpty() || paying_) return;
    // Lines each within their bound may add up to a sale no payment settles: said here, before
    // any payment is asked for.
    if (const std::optional<QString> beyond = saleBeyondPaymentWords(currentL(), cart.cartNotifier().lines(), cart.cartNotifier().total())) {
        scope_->platform().playSound(AppSound::error, scope_->settingsMap());
        toast(this, *beyond, true);
        return;
    }
    // A PC that waits for its letter from the shop numbers no sale: said at Pay, as its one line
    // says above the products, rather than after the cashier has counted the money in.
    if (const db::LetterWait why = letterWaitOf(*scope_); why != db::LetterWait::None) {
        scope_->platform().playSound(AppSound::error, scope_->settingsMap());
        toast(this, letterWaitMessage(currentL(), why), true);
        return;
    }
    // Set only after the last early return, since only the two callbacks below set it back; set
    // sooner, a refused sale would block Pay from then on.
    paying_ = true;
    PayDialog input;
    input.lines = cart.cartNotifier().lines();
    if (const auto& c = cart.cartCustomer().value()) input.customerId = c->id;
    input.discount = cart.cartDiscount().value();
    input.credit = credit;
    // A pointer into PosCart, not a copy, so it has to stay valid for as long as the dialog is
    // open.
    input.approver = &cart.discountApprover();
    QPointer<PosScreen> self(this);
    continueOn(this, showPaymentDialog(this, scope_, std::move(input)))
        .then([self](const std::optional<db::Document>& sale) {
            if (!self) return;
            self->paying_ = false;
            // No document means the dialog ended without a sale.
            if (sale) {
                PosCart::of(self->scope_).cartNotifier().clear();
                // What printLast and repeatLast work on; until a first payment on this screen
                // succeeds, both do nothing.
                self->lastSale_ = *sale;
            }
            self->focusSearch();
        })
        .onFailed([self] {
            if (!self) return;
            self->paying_ = false;
            failureToast(self, std::current_exception(), "payment");
        });
}

void PosScreen::clearCart() {
    if (PosCart::of(scope_).cartNotifier().isEmpty()) return;
    QPointer<PosScreen> self(this);
    // The cart is cleared only if the question is answered with a removal. The focus returns to
    // the field either way, ready for the next scan.
    continueOn(this, askRemoveReason(this, scope_, currentL()(texts::clearCart))).then([self](bool removed) {
        if (!self) return;
        if (removed) PosCart::of(self->scope_).cartNotifier().clear();
        self->focusSearch();
    });
}

void PosScreen::removeLast() {
    const auto& lines = PosCart::of(scope_).cartNotifier().lines();
    // Comes before back(), which is undefined on an empty vector.
    if (lines.empty()) return;
    QPointer<PosScreen> self(this);
    continueOn(this, askRemoveReason(this, scope_, lines.back().product.name)).then([self](bool removed) {
        if (self && removed) PosCart::of(self->scope_).cartNotifier().removeLast();
    });
}

void PosScreen::holdCart() {
    QPointer<PosScreen> self(this);
    continueOn(this, HeldSales::of(scope_).holdCart()).onFailed([self] {
        failureToast(self, std::current_exception(), "holding the cart");
    });
}

// Adds the last sale's products to the cart as it stands, without emptying it first.
void PosScreen::repeatLast() {
    if (!lastSale_) return;
    QPointer<PosScreen> self(this);
    continueOn(this, scope_->documentService().linesOf(lastSale_->id))
        .then([self](const std::vector<db::DocumentLine>& lines) {
            if (!self) return;
            for (const db::DocumentLine& line : lines) {
                // A line without a product, or whose product the till no longer lists, is passed
                // over and the rest go on.
                if (!line.productId) continue;
                if (const db::Product* p = self->model_->findProduct(*line.productId)) {
                    // Only the quantity comes from the old line; the product is the one listed
                    // now. A refused line is told to the cashier, and the loop continues.
                    if (!PosCart::of(self->scope_).cartNotifier().add(*p, line.qty)) self->quantityTooLarge();
                }
            }
        })
        .onFailed([self] { failureToast(self, std::current_exception(), "repeating the last sale"); });
}

void PosScreen::printLast() {
    if (!lastSale_) return;
    QPointer<PosScreen> self(this);
    continueOn(this, printDocument(scope_->printContext(), this, *lastSale_, true)).onFailed([self] {
        printFailureToast(self, std::current_exception(), "printing the last ticket");
    });
}

// Asks for an amount, sells the voucher, then prints it. Each step starts only when the one before
// has succeeded.
void PosScreen::sellVoucher() {
    const L l = currentL();
    QDialog* dialog = makeDialog(this, QStringLiteral("giftVoucherDialog"));
    dialog->setWindowTitle(l(texts::sellGiftVoucher));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->addWidget(plainLabel(l(texts::sellGiftVoucher), TextStyle::Title, dialog));
    auto* amount = new MoneyField(l(texts::amount), dialog);
    amount->setObjectName(QStringLiteral("voucherAmount"));
    amount->setBound(fieldBounds::giftVoucher);
    amount->setAutoFocus(true);
    layout->addWidget(amount);
    QPushButton* confirm = addDialogButtons(dialog, layout, texts::confirm);
    confirm->setObjectName(QStringLiteral("voucherConfirm"));
    // Confirm only for an amount above 0: a zero or unreadable amount sells nothing, and one past
    // the bound is said under the field as it is typed.
    const auto sellable = [amount] { return amount->amount().value_or(0) > 0; };
    confirm->setEnabled(false);
    connect(amount, &MoneyField::textChanged, confirm, [confirm, sellable] { confirm->setEnabled(sellable()); });
    // Enter in the field does not go through the Confirm button, so its disabled state would not
    // stop it; the amount is checked again here.
    connect(amount, &MoneyField::submitted, dialog, [dialog, sellable] {
        if (sellable()) dialog->accept();
    });
    // Shared by the dialog and the callback below, because the amount field may be gone with its
    // dialog when the result arrives.
    auto value = std::make_shared<int64_t>(0);
    connect(dialog, &QDialog::accepted, dialog, [value, amount] { *value = amount->amount().value_or(0); });

    QPointer<PosScreen> self(this);
    continueOn(this, openDialog(dialog)).then([self, value](int result) {
        if (!self || result != QDialog::Accepted || *value <= 0) return;
        continueOn(self.data(), self->scope_->voucherService().sell(*value))
            .then([self](const db::Voucher& voucher) {
                if (!self) return;
                // Printing has its own failure handler: by now the voucher is sold, so a printer
                // fault is reported as a printing failure and not as a failed sale.
                continueOn(self.data(), printVoucher(self, self->scope_, voucher)).onFailed([self] {
                    printFailureToast(self, std::current_exception(), "printing a gift voucher");
                });
            })
            .onFailed([self] { failureToast(self, std::current_exception(), "selling a gift voucher"); });
    });
}

// The narrow body's cart: the panel in a sheet 85 % of the screen high, without the calculator.
void PosScreen::openSheet() {
    QDialog* sheet = makeDialog(this, QStringLiteral("cartSheet"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new CartPanel(scope_, [this](const QString& id) { return model_->findProduct(id); }, sheet);
    panel->setWithCalculator(false);
    QPointer<PosScreen> self(this);
    // The sheet closes before payment starts, so the payment dialog does not open on top of it.
    panel->setOnPay([sheet, self] {
        sheet->close();
        if (self) self->pay(false);
    });
    layout->addWidget(panel);
    const QWidget* top = window();
    // In a window 1000 high the sheet is 850 high and starts 150 below the window's top, so its
    // foot meets the window's bottom edge.
    sheet->resize(top->width(), static_cast<int>(top->height() * 0.85));
    sheet->move(top->mapToGlobal(QPoint(0, top->height() - sheet->height())));
    // open() returns at once, so nothing after it could count on the sheet being closed.
    sheet->open();
}

}  // namespace vantrel
