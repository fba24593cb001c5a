#include "modules/pos/till/cart_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/line_amount_check.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/line_bounds.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/services/service_errors.h"
#include "l10n/common_texts.h"
#include "l10n/stored_value_texts.h"
#include "l10n/till_texts.h"
#include "modules/pos/till/discount_field.h"
#include "modules/pos/till/line_refusal.h"

namespace vantrel {

namespace {

// A long name is cut in these dialogs rather than widening them past this.
constexpr int kDialogWidth = 520;

QString amountText(int64_t amount) { return amount == 0 ? QString() : formatMoney(amount, false); }

void addButtons(QDialog* dialog, QVBoxLayout* layout) { addDialogButtons(dialog, layout, texts::save); }

// q × p / 1000, or none when it does not fit (such a line is refused like any other fault).
std::optional<int64_t> grossOf(int64_t q, int64_t p) {
    try {
        return mulDiv(q, p, 1000);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The customer dialog's result when a row was chosen.
constexpr int kChosen = 100;

void refuseTooLarge(QWidget* context) {
    toast(context, refusalMessage(currentL(), Refusal::DiscountTooLarge), true);
}

}  // namespace

QFuture<void> editCartLine(QWidget* context, AppScope* scope, int index, const CartLine& line) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("lineEditor"));
    dialog->setWindowTitle(line.product.name);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    dialog->setMaximumWidth(kDialogWidth);
    auto* title = new ElidedLabel(line.product.name, dialog);
    title->setObjectName(QStringLiteral("lineEditorTitle"));
    setTextStyle(title, TextStyle::Title);
    layout->addWidget(title);
    // The quantity is the form's quantity field: a value past the bound, or not a number, is said
    // under it and the dialog stays open. Blank keeps the line's quantity; 0 takes the line away.
    auto* qty = new QuantityField(l(texts::quantity), dialog);
    qty->setObjectName(QStringLiteral("lineQtyField"));
    qty->setBound(fieldBounds::lineQuantity);
    qty->edit()->setObjectName(QStringLiteral("lineQty"));
    qty->setText(formatQty(line.qty));
    layout->addWidget(qty);
    auto* price = new MoneyField(l(texts::unitPrice), dialog);
    price->setObjectName(QStringLiteral("linePrice"));
    price->setBound(fieldBounds::unitPrice);
    price->setText(formatMoney(line.unitPrice, false));
    layout->addWidget(price);
    // A code scanned into the quantity (6 130 000 000 017 pieces) makes a line the store could not
    // keep at this price: refused under the quantity before the line changes, as at the sale. Two
    // figures each within its field may still make a line no payment settles: said under the one
    // whose key took it past. A blank field keeps the line's figure.
    const auto typedOr = [](const MoneyField* field, int64_t kept) -> std::optional<int64_t> {
        if (field->text().trimmed().isEmpty()) return kept;
        return field->amount();
    };
    new LineAmountCheck(
        qty, price,
        [qty, price, line, typedOr]() -> std::optional<int64_t> {
            const std::optional<int64_t> q = typedOr(qty, line.qty), p = typedOr(price, line.unitPrice);
            if (!q || !p) return std::nullopt;
            return storedLineAmount(*q, *p);
        },
        [price, line](std::optional<int64_t> q) -> std::optional<QString> {
            const int64_t p = price->amount().value_or(line.unitPrice);
            if (!storedLineAmount(q.value_or(line.qty), p)) return currentL()(texts::quantityTooLarge);
            return std::nullopt;
        });
    auto* discount = new DiscountField(
        [qty, price] {
            const auto g = grossOf(qty->amount().value_or(0), price->amount().value_or(0));
            return g.value_or(0);
        },
        false, dialog);
    discount->setObjectName(QStringLiteral("lineDiscount"));
    discount->setText(amountText(line.discount));
    layout->addWidget(discount);
    addButtons(dialog, layout);
    qty->setFocus();
    qty->edit()->selectAll();

    QPointer<QWidget> ctx(context);
    auto read = std::make_shared<std::tuple<QString, QString, QString>>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [read, qty, price, discount] {
        *read = {qty->text(), price->text(), discount->text()};
    });
    return continueOn(scope, openDialog(dialog)).then([ctx, scope, index, line, read](int result) {
        if (result != QDialog::Accepted || !ctx) return;
        const auto& [qtyText, priceText, discountText] = *read;
        const int64_t q = parseQty(qtyText).value_or(line.qty);
        const int64_t p = parseMoney(priceText).value_or(line.unitPrice);
        // A code scanned into the quantity (6 130 000 000 017 pieces) makes a line the store could
        // not keep: refused here, before the line changes, rather than at the sale.
        if (qtyBeyondBound(qtyText) || !storedLineAmount(q, p)) {
            toast(ctx, currentL()(texts::quantityTooLarge), true);
            return;
        }
        if (lineAmountBeyondBound(q, p)) {
            toast(ctx, refusedLineWords(currentL(), CartLine{line.product, q, p, 0}), true);
            return;
        }
        const int64_t d = parseMoney(discountText).value_or(0);
        const std::optional<int64_t> g = grossOf(q, p);
        if (!g) return;
        if (d > *g) {
            // A quantity below zero lands here too; the message says why nothing changed.
            if (d > 0) refuseTooLarge(ctx);
            return;
        }
        QFuture<bool> priceOk = p == line.unitPrice ? QtFuture::makeReadyFuture(true)
                                                    : requirePermission(ctx, scope, Permission::changePrices);
        PosCart* cart = &PosCart::of(scope);
        continueOn(ctx.data(), std::move(priceOk)).then([ctx, scope, cart, index, q, p, d, g](bool allowed) {
            if (!allowed || !ctx) return;
            continueOn(ctx.data(), discountAllowed(scope, ctx, d, *g, &cart->discountApprover()))
                .then([cart, index, q, p, d](bool ok) {
                    if (ok) cart->cartNotifier().editLine(index, q, p, d);
                });
        });
    });
}

QFuture<void> editSaleDiscount(QWidget* context, AppScope* scope) {
    const L l = currentL();
    PosCart* cart = &PosCart::of(scope);
    int64_t subtotal = 0, gross = 0, lineDiscounts = 0;
    for (const CartLine& line : cart->cartNotifier().lines()) {
        subtotal += line.total();
        gross += line.gross();
        lineDiscounts += line.discount;
    }
    QDialog* dialog = makeDialog(context, QStringLiteral("saleDiscountDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->addWidget(plainLabel(l(texts::saleDiscount), TextStyle::Title, dialog));
    auto* field = new DiscountField([subtotal] { return subtotal; }, true, dialog);
    field->setText(amountText(cart->cartDiscount().value()));
    layout->addWidget(field);
    addButtons(dialog, layout);
    auto text = std::make_shared<QString>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [text, field] { *text = field->text(); });

    QPointer<QWidget> ctx(context);
    return continueOn(scope, openDialog(dialog)).then([ctx, scope, cart, text, subtotal, gross, lineDiscounts](int result) {
        if (result != QDialog::Accepted || !ctx) return;
        const int64_t a = parseMoney(*text).value_or(0);
        if (a > subtotal) {
            refuseTooLarge(ctx);
            return;
        }
        continueOn(ctx.data(), discountAllowed(scope, ctx, a + lineDiscounts, gross, &cart->discountApprover()))
            .then([cart, a](bool ok) {
                if (ok) cart->cartDiscount().set(a);
            });
    });
}

QFuture<void> chooseCartCustomer(QWidget* context, AppScope* scope) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("customerDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->addWidget(plainLabel(l(texts::customer), TextStyle::Title, dialog));
    dialog->setMaximumWidth(kDialogWidth);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("customerList"));
    list->setProperty("choiceList", true);  // rows as tall as a drop-down's: room for the letters' tails
    auto* names = new ElidedNameDelegate(list);
    list->setItemDelegate(names);
    // The list is as wide as its longest name, as far as the dialog may grow; a name longer still
    // is cut with its ellipsis, never scrolled sideways and read from its middle.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    const int listRoom = kDialogWidth - layout->contentsMargins().left() - layout->contentsMargins().right();
    const auto fitNames = [list, names, listRoom] {
        const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
        list->setMinimumWidth(std::min(listRoom, names->wholeWidth(list) + 2 * list->frameWidth() + bar));
    };
    list->addItem(l(texts::walkInCustomer));
    // The customers as the store holds them, for as long as the list is open: none yet while they
    // are still being read (the list then offers "Walk-in customer" alone), then each change. A
    // row keeps the customer it shows, so the one clicked is the one named.
    auto shown = std::make_shared<std::vector<db::Party>>();
    auto& customers = scope->parties(QStringLiteral("customer"));
    customers.follow(list, [list, shown, fitNames](const std::vector<db::Party>& now) {
        const int row = list->currentRow();
        const bool named = row > 0 && row <= static_cast<int>(shown->size());
        const QString current = named ? (*shown)[size_t(row - 1)].id : QString();
        const int scrolled = list->verticalScrollBar()->value();
        *shown = now;
        while (list->count() > 1) delete list->takeItem(1);
        const L l = currentL();
        for (const db::Party& c : now) {
            QString label = c.name;
            if (c.priceLevel > 1) label += QStringLiteral(" · ") + priceLevelLabel(l, c.priceLevel);
            list->addItem(label);
            if (!current.isEmpty() && c.id == current) list->setCurrentRow(list->count() - 1);
        }
        list->verticalScrollBar()->setValue(scrolled);
        fitNames();
    });
    layout->addWidget(list);
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(cancel);
    // None for "Walk-in customer".
    auto chosen = std::make_shared<std::optional<db::Party>>();
    const auto choose = [dialog, list, shown, chosen](QListWidgetItem* item) {
        const int row = list->row(item);
        if (row < 0 || row > static_cast<int>(shown->size())) return;
        if (row > 0) *chosen = (*shown)[size_t(row - 1)];
        dialog->done(kChosen);
    };
    QObject::connect(list, &QListWidget::itemActivated, dialog, choose);
    QObject::connect(list, &QListWidget::itemClicked, dialog, choose);

    QPointer<QWidget> ctx(context);
    PosCart* cart = &PosCart::of(scope);
    return continueOn(scope, openDialog(dialog)).then([ctx, cart, chosen](int result) {
        if (!ctx || result != kChosen) return;
        if (!*chosen) {
            cart->cartCustomer().set(std::nullopt);
            cart->cartNotifier().reprice(1);
        } else {
            const db::Party c = **chosen;
            cart->cartCustomer().set(c);
            cart->cartNotifier().reprice(c.priceLevel);
        }
    });
}

}  // namespace vantrel
