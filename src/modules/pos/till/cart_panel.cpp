/*
 * Draws the till's current sale and turns taps into cart operations. The sale itself lives in
 * PosCart: a tap leads to a cart operation or a dialog, the cart's change signals come back to
 * refresh(), and refresh() rewrites the rows, customer, discount, total and buttons from the cart.
 * A row knows its position and reports taps with it; the panel looks the line up again before
 * acting. Height is handled apart from that: keepLinesRoom() measures a row and reserves room for
 * kMinLines of them, then placeCalculator() decides whether the pad exists and whether it is
 * folded.
 */
#include "modules/pos/till/cart_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/current_page_stack.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/shortcut_map.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/click_write.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/stored_value_texts.h"
#include "l10n/till_texts.h"
#include "modules/pos/calculator/calculator_pad.h"
#include "modules/pos/till/cart_dialogs.h"
#include "modules/pos/till/held_bar.h"
#include "modules/pos/till/icon_text_button.h"
#include "modules/pos/till/remove_reason.h"

namespace vantrel {

namespace {

QToolButton* iconButton(const QString& icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(materialIcon(icon));
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    return b;
}

}  // namespace

CartLineRow::CartLineRow(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("cartLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    // The name area is one flat button (it opens the line editor) holding the name, cut at its own
    // end to the width left by the quantity and total, and the unit price under it.
    name_ = new QPushButton(this);
    name_->setObjectName(QStringLiteral("cartLineName"));
    name_->setFlat(true);
    name_->setStyleSheet(QStringLiteral("QPushButton { padding: 0; border: none; min-height: 0; min-width: 0; }"));
    // The Ignored width lets the row, not the text, decide how wide this button is, so a long name
    // cannot push the quantity and total out.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* texts = new QVBoxLayout(name_);
    texts->setContentsMargins(4, 2, 4, 2);
    texts->setSpacing(0);
    nameText_ = new ElidedLabel(QString(), name_);
    nameText_->setObjectName(QStringLiteral("cartLineNameText"));
    QFont semi = nameText_->font();
    semi.setWeight(QFont::DemiBold);
    nameText_->setFont(semi);
    // Painted at the start side whatever way its figures read (a plain label would push a left-to-
    // right amount to the left in the Arabic layout).
    price_ = new ElidedLabel(QString(), name_);
    setTextStyle(price_, TextStyle::BodySmall);
    // The labels lie on top of the button, so they must let the mouse through or a tap on the text
    // would not open the editor. The cast gives both list entries one type, which the braced list
    // needs.
    for (QLabel* label : {static_cast<QLabel*>(nameText_), price_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addWidget(name_, 1);
    minus_ = iconButton(QStringLiteral("remove_circle_outline"), this);
    minus_->setObjectName(QStringLiteral("cartLineMinus"));
    qty_ = plainLabel(QString(), this);
    qty_->setObjectName(QStringLiteral("cartLineQty"));
    qty_->setAlignment(Qt::AlignCenter);
    // The figures keep their left-to-right order even when the application's layout is mirrored.
    qty_->setLayoutDirection(Qt::LeftToRight);
    // Minimum widths here and on the total keep the columns of neighbouring rows in line while the
    // figures are short; longer ones can still widen them.
    qty_->setMinimumWidth(44);
    QFont bold = qty_->font();
    bold.setBold(true);
    qty_->setFont(bold);
    plus_ = iconButton(QStringLiteral("add_circle_outline"), this);
    plus_->setObjectName(QStringLiteral("cartLinePlus"));
    total_ = plainLabel(QString(), this);
    total_->setObjectName(QStringLiteral("cartLineTotal"));
    total_->setFont(bold);
    total_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    total_->setMinimumWidth(80);
    row->addWidget(minus_);
    row->addWidget(qty_);
    row->addWidget(plus_);
    row->addWidget(total_);
    // index_ is read at the click, not captured here, because the panel reuses rows and setLine()
    // may have given this one another position since.
    connect(name_, &QPushButton::clicked, this, [this] { emit editRequested(index_); });
    connect(minus_, &QToolButton::clicked, this, [this] { emit minusRequested(index_); });
    connect(plus_, &QToolButton::clicked, this, [this] { emit plusRequested(index_); });
}

// Fills the row for the line now at `index`. The panel calls this for each row on every refresh,
// so after the first of three lines goes, the two rows kept are refilled and report 0 and 1.
void CartLineRow::setLine(int index, const CartLine& line) {
    index_ = index;
    nameText_->setText(line.product.name);
    name_->setToolTip(line.product.name);
    QString price = moneyInText(line.unitPrice);
    if (line.discount > 0) price += QStringLiteral("  − ") + moneyInText(line.discount);
    price_->setText(price);
    QPalette pal = price_->palette();
    if (line.discount > 0) pal.setColor(QPalette::WindowText, appColors().ok);
    price_->setPalette(pal);
    qty_->setText(formatQty(line.qty));
    total_->setText(formatMoney(line.total()));
}

CartPanel::CartPanel(AppScope* scope, HeldSales::ProductLookup lookup, QWidget* parent)
    : QFrame(parent), scope_(scope) {
    setObjectName(QStringLiteral("cartPanel"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 12, 0);
    customer_ = makeButton(QString(), ButtonVariant::Text, this);
    customer_->setObjectName(QStringLiteral("customerChip"));
    customer_->setIcon(materialIcon(QStringLiteral("person_outline")));
    customer_->setMaximumWidth(240);
    count_ = plainLabel(QString(), TextStyle::BodySmall, this);
    count_->setObjectName(QStringLiteral("cartCount"));
    header->addWidget(customer_);
    header->addStretch(1);
    header->addWidget(count_);
    layout->addLayout(header);

    // The held-sales strip gets the product lookup and follows HeldSales by itself; refresh() does
    // not touch it.
    held_ = new HeldBar(scope, std::move(lookup), this);
    layout->addWidget(held_);

    body_ = new CurrentPageStack(this);
    empty_ = new EmptyState(QStringLiteral("shopping_cart"), QString(), nullptr, body_);
    auto* scroll = new QScrollArea(body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because the scroll area takes ownership in setWidget() below.
    rowsBox_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // The stretch stays the last item and holds the rows at the top; refresh() inserts new rows
    // just before it.
    rowsLayout_->addStretch(1);
    scroll->setWidget(rowsBox_);
    // The order matters: refresh() selects page 0 for an empty cart and page 1 for the lines.
    body_->addWidget(empty_);
    body_->addWidget(scroll);
    // The lines take what the rest leaves, and never less than kMinLines rows (keepLinesRoom).
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    layout->addWidget(body_, 1);

    layout->addWidget(makeDivider(this));
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 4, 12, 0);
    discount_ = makeButton(QString(), ButtonVariant::Text, this);
    discount_->setObjectName(QStringLiteral("saleDiscountButton"));
    discount_->setIcon(materialIcon(QStringLiteral("percent")));
    bottom->addWidget(discount_, 0, Qt::AlignLeading);
    // An empty slot that keeps the pad's place between the discount and the total, since
    // placeCalculator() creates and removes the pad while the panel lives.
    padSlot_ = new QVBoxLayout;
    bottom->addLayout(padSlot_);
    auto* totalRow = new QHBoxLayout;
    totalTitle_ = plainLabel(QString(), TextStyle::Title, this);
    total_ = new MoneyText(0, this);
    total_->setObjectName(QStringLiteral("cartTotal"));
    QFont big = total_->font();
    big.setBold(true);
    big = scaledFont(big, 1.6);
    total_->setFont(big);
    totalRow->addWidget(totalTitle_);
    totalRow->addStretch(1);
    totalRow->addWidget(total_);
    bottom->addLayout(totalRow);
    pay_ = new IconTextButton(QStringLiteral("payments"), QString(), this);
    setButtonVariant(pay_, ButtonVariant::Filled);
    pay_->setObjectName(QStringLiteral("payButton"));
    pay_->setMinimumHeight(48);
    bottom->addWidget(pay_);
    layout->addLayout(bottom);

    connect(customer_, &QPushButton::clicked, this, [this] { chooseCartCustomer(this, scope_); });
    connect(discount_, &QPushButton::clicked, this, [this] { editSaleDiscount(this, scope_); });
    // The cart is asked again at the click rather than trusting the button's enabled state, and
    // nothing happens until setOnPay() has supplied a callback.
    connect(pay_, &QPushButton::clicked, this, [this] {
        if (onPay_ && !PosCart::of(scope_).cartNotifier().isEmpty()) onPay_();
    });
    PosCart& cart = PosCart::of(scope);
    // Lines, customer and discount signal separately, and each leads to the same full refresh, so
    // no handler has to work out what changed. A shortcut change goes to retranslate() because the
    // key is part of the pay button's text.
    connect(&cart.cartNotifier(), &CartNotifier::changed, this, &CartPanel::refresh);
    connect(&cart.cartCustomer(), &ObservableBase::changed, this, &CartPanel::refresh);
    connect(&cart.cartDiscount(), &ObservableBase::changed, this, &CartPanel::refresh);
    connect(&shortcutsOf(scope), &ObservableBase::changed, this, &CartPanel::retranslate);
    // This must come after the widgets are built: retranslate() runs refresh(), which writes to
    // nearly all of them. keepLinesRoom() then sets the list's minimum height.
    retranslate();
    keepLinesRoom();
}

QList<CartLineRow*> CartPanel::rows() const { return rows_; }

void CartPanel::setWithCalculator(bool on) {
    withCalculator_ = on;
    placeCalculator();
}

// The pad only on a window at least 720 high, and open only while the lines keep room for
// kMinLines rows beside it; otherwise it folds to its header.
void CartPanel::placeCalculator() {
    // The window's height decides whether the pad exists, while the panel's own height, further
    // down, decides whether it is open.
    const bool show = withCalculator_ && window()->height() >= 720;
    if (show && !pad_) {
        // The pad keeps this callback, so it holds a guarded pointer to the panel. The callback
        // just stores the setting; the pad goes away here once setWithCalculator(false) is called
        // or the window gets too low.
        QPointer<CartPanel> self(this);
        pad_ = new CalculatorPad(
            [self] {
                if (!self) return;
                writeSetting(self, self->scope_, QStringLiteral("pos_calc_hidden"), QStringLiteral("1"));
            },
            this);
        pad_->setObjectName(QStringLiteral("cartCalculator"));
        pad_->setFolded(true);  // opened below once the room for it is known
        padSlot_->addWidget(pad_);
    } else if (!show && pad_) {
        // Hidden at once but deleted later, so the pad may still be finishing a signal of its own.
        // Clearing pad_ now lets a later call build a new one.
        pad_->hide();
        pad_->deleteLater();
        pad_ = nullptr;
    }
    if (!pad_) return;
    // The panel's least height with the pad folded (the lines at kMinLines rows), the rows of the
    // cart's further lines, then the keys: the lines come first, the pad is an aid.
    const int rows = std::max<int>(kMinLines, static_cast<int>(PosCart::of(scope_).cartNotifier().lines().size()));
    // The layout's minimum includes the keys while the pad is open, so they are taken off to get
    // the same base in either state; otherwise the pad's current state would sway the decision.
    const int folded = layout()->minimumSize().height() - (pad_->isFolded() ? 0 : pad_->unfoldedLeast());
    // With a base of 400, rows of 40, 6 lines and 220 for the keys, the pad needs 400 + 2 × 40 +
    // 220 = 700: it folds at 699 and opens at 700. Up to 4 lines add nothing, as the base already
    // holds them.
    pad_->setFolded(height() < folded + (rows - kMinLines) * lineHeight() + pad_->unfoldedExtra());
}

// Measures a throwaway row once and caches the result; 0 means not measured yet. The probe has no
// parent, so it must be given the panel's font explicitly. The floor of 1 makes sure a measured
// value is never taken for an unmeasured one.
int CartPanel::lineHeight() const {
    if (lineHeight_ <= 0) {
        CartLineRow probe;
        probe.setFont(font());
        probe.setLine(0, CartLine{});
        probe.ensurePolished();
        lineHeight_ = std::max(1, probe.sizeHint().height());
    }
    return lineHeight_;
}

// Drops the cached height first, so the new minimum uses the current font and style. The pad comes
// last because its decision reads the layout minimum that this changes.
void CartPanel::keepLinesRoom() {
    lineHeight_ = 0;
    body_->setMinimumHeight(kMinLines * lineHeight());
    placeCalculator();
}

// Folding depends on the panel's height, so each resize decides it again.
void CartPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeCalculator();
}

void CartPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A language, font or style change can alter a row's height, so the reserved room is measured
    // anew, after the texts are replaced.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        keepLinesRoom();
}

// Measured again on showing, when the window's size and the style in effect may differ from those
// at construction.
void CartPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    keepLinesRoom();
}

// Sets the fixed texts, then lets refresh() rewrite those that mix words with cart data, such as
// the customer, the count and the discount.
void CartPanel::retranslate() {
    const L l = currentL();
    empty_->setText(l(texts::cartEmpty));
    totalTitle_->setText(l(texts::total));
    pay_->setText(withKey(scope_, l(texts::pay), AppAction::pay));
    refresh();
}

void CartPanel::refresh() {
    const L l = currentL();
    PosCart& cart = PosCart::of(scope_);
    const std::vector<CartLine>& lines = cart.cartNotifier().lines();
    const auto& customer = cart.cartCustomer().value();
    QString who = l(texts::walkInCustomer);
    if (customer) {
        who = customer->name;
        // Level 1 is shown without a label; a customer at level 2 gets the name, a dot and that
        // level's label.
        if (customer->priceLevel > 1) who += QStringLiteral(" · ") + priceLevelLabel(l, customer->priceLevel);
    }
    // The text is cut at 200 pixels, below the button's maximum of 240, which leaves room for the
    // icon. The tooltip keeps the whole text.
    customer_->setText(fitName(who, customer_->fontMetrics(), 200, layoutDirection()));
    customer_->setToolTip(who);
    count_->setText(l.items(static_cast<int64_t>(lines.size())));

    // Rows are kept and refilled; only the count changes the widgets.
    while (rows_.size() > static_cast<qsizetype>(lines.size())) {
        // Surplus rows go from the end, whichever line was removed, because the rest are refilled
        // below. Deleting later keeps a row alive if this refresh runs inside one of its own
        // signals.
        CartLineRow* row = rows_.takeLast();
        row->hide();
        row->deleteLater();
    }
    while (rows_.size() < static_cast<qsizetype>(lines.size())) {
        auto* row = new CartLineRow(rowsBox_);
        connect(row, &CartLineRow::editRequested, this, [this](int i) {
            // The row's position dates from the last refresh, so it is checked against the current
            // lines before use.
            const auto& ls = PosCart::of(scope_).cartNotifier().lines();
            if (i >= 0 && i < static_cast<int>(ls.size())) editCartLine(this, scope_, i, ls[static_cast<size_t>(i)]);
        });
        connect(row, &CartLineRow::minusRequested, this, &CartPanel::stepDown);
        connect(row, &CartLineRow::plusRequested, this, &CartPanel::stepUp);
        // count() - 1 is the stretch's position: with two rows the layout holds three items, and
        // the new row goes in at 2.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        rows_ << row;
    }
    for (size_t i = 0; i < lines.size(); ++i) rows_[static_cast<qsizetype>(i)]->setLine(static_cast<int>(i), lines[i]);
    body_->setCurrentIndex(lines.empty() ? 0 : 1);

    const int64_t discount = cart.cartDiscount().value();
    discount_->setText(discount < 1 ? l(texts::saleDiscount) : l(texts::discount) + QStringLiteral(": ") + moneyInText(discount));
    discount_->setEnabled(!lines.empty());
    total_->setAmount(cart.cartNotifier().total());
    pay_->setEnabled(!lines.empty());
    // The number of lines affects the room left for the pad, so folding is decided again after
    // each cart change.
    placeCalculator();
}

// Takes one product step off. With a step of 1, a quantity of 3 becomes 2 at once, while 1 would
// become 0 and so asks for a reason first. An index outside the cart is ignored.
void CartPanel::stepDown(int index) {
    const auto& lines = PosCart::of(scope_).cartNotifier().lines();
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    const CartLine& line = lines[static_cast<size_t>(index)];
    // The id is copied because `line` refers into the cart's own list, which may change before the
    // question is answered.
    const QString id = line.product.id;
    const int64_t next = line.qty - quantityStep(line.product);
    CartNotifier* cart = &PosCart::of(scope_).cartNotifier();
    if (next >= 1) {
        cart->setQty(id, next);
        return;
    }
    // Only a confirmed removal passes the quantity below 1 on to the cart; otherwise the line
    // stays as it was.
    continueOn(this, askRemoveReason(this, scope_, line.product.name)).then([cart, id, next](bool removed) {
        if (removed) cart->setQty(id, next);
    });
}

// Adds one product step without asking. The cart decides whether the quantity is acceptable, and
// its false return is what brings up the message.
void CartPanel::stepUp(int index) {
    const auto& lines = PosCart::of(scope_).cartNotifier().lines();
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    const CartLine& line = lines[static_cast<size_t>(index)];
    // A step that would make a line the store could not keep changes nothing, and says why.
    if (!PosCart::of(scope_).cartNotifier().setQty(line.product.id, line.qty + quantityStep(line.product)))
        toast(this, currentL()(texts::quantityTooLarge), true);
}

}  // namespace vantrel
