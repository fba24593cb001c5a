/*
 * Shows a product's past price changes and takes a lost quantity out of its stock, each in a
 * dialog built on the spot. The history path reads first and opens its dialog last: price rows,
 * then supplier prices, gathered in one shared record. The loss path opens its dialog first and
 * writes only after it closes, reporting the end through a shared promise. Both run
 * asynchronously, so the calling widget is held by a guarded pointer and tested before it is used
 * as a parent.
 */
#include "modules/products/price_history_dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_text.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/purchase_orders.h"
#include "core/services/stock_service.h"
#include "l10n/common_texts.h"
#include "l10n/products_texts.h"

namespace vantrel {

namespace {

// Filled in two steps by showPriceHistory and handed to the dialog once both are done.
struct HistoryData {
    std::vector<db::PriceHistoryData> rows;
    // Keyed by supplier id. It stays empty for a user who may not see costs, and an empty hash
    // leaves out the whole supplier section.
    QHash<QString, SupplierPrice> suppliers;
};

// Each amount is isolated on its own, so that beside an arrow or a label in a right-to-left line
// it keeps its own reading order.
QString isolatedMoney(int64_t amount) { return isolate(formatMoney(amount)); }

// Builds the dialog from data already read and asks the store for nothing more than the supplier
// names held by the scope. `costs` governs only the cost part of each history line; supplier
// prices are withheld earlier, by leaving them out of `data`.
void showHistoryDialog(QWidget* context, AppScope* scope, const HistoryData& data, bool costs) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("priceHistoryDialog"));
    dialog->setWindowTitle(l(texts::prodHistory));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->addWidget(plainLabel(l(texts::prodHistory), TextStyle::Title, dialog));
    // 420 for the content plus the left and right margins of 24 each.
    dialog->setFixedWidth(420 + 48);
    // Both must be empty: a product whose price never changed can still have supplier prices to
    // show.
    if (data.rows.empty() && data.suppliers.isEmpty()) {
        auto* none = plainLabel(l(texts::prodNoData), dialog);
        none->setObjectName(QStringLiteral("historyEmpty"));
        v->addWidget(none);
    } else {
        auto* list = new QWidget(dialog);
        list->setObjectName(QStringLiteral("historyList"));
        auto* lv = new QVBoxLayout(list);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(8);
        if (!data.suppliers.isEmpty()) {
            auto* heading = plainLabel(l(texts::prodBySupplier), list);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            lv->addWidget(heading);
            // Names by id, gathered once so that each row below is a plain lookup. A supplier no
            // longer in the list still gets its row, with "—" for the name.
            QHash<QString, QString> names;
            for (const db::Party& p : scope->parties(QStringLiteral("supplier")).value()) names.insert(p.id, p.name);
            // A QHash has no useful order, so the pairs are copied out and sorted with the
            // cheapest supplier first: prices of 1200, 900 and 1000 are listed as 900, 1000, 1200.
            std::vector<std::pair<QString, SupplierPrice>> sorted;
            for (auto it = data.suppliers.cbegin(); it != data.suppliers.cend(); ++it) sorted.emplace_back(it.key(), it.value());
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.second.unitPrice < b.second.unitPrice; });
            for (const auto& [id, price] : sorted) {
                auto* row = new QHBoxLayout;
                auto* texts = new QVBoxLayout;
                texts->setSpacing(0);
                auto* name = plainLabel(names.value(id, QStringLiteral("—")), list);
                name->setObjectName(QStringLiteral("supplierName"));
                texts->addWidget(name);
                texts->addWidget(plainLabel(price.date.toString(QStringLiteral("dd/MM/yyyy")), TextStyle::BodySmall, list));
                row->addLayout(texts, 1);
                row->addWidget(new MoneyText(price.unitPrice, list));
                lv->addLayout(row);
            }
            lv->addWidget(makeDivider(list));
        }
        for (const db::PriceHistoryData& h : data.rows) {
            auto* first = plainLabel(isolatedMoney(h.oldPrice) + QStringLiteral(" → ") + isolatedMoney(h.newPrice), list);
            first->setObjectName(QStringLiteral("historyPrices"));
            // The second line starts with the local time of the change; the cost and the reason
            // are added only when there is something to tell, so the separator never stands beside
            // an empty part.
            QStringList parts{h.createdAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))};
            // A change of price alone, say with the cost at 500 before and after, adds no cost
            // part, whoever is looking.
            if (costs && h.oldCost != h.newCost)
                parts << l(texts::prodCost) + QStringLiteral(": ") + isolatedMoney(h.oldCost) + QStringLiteral(" → ") +
                             isolatedMoney(h.newCost);
            if (h.reason && !h.reason->isEmpty()) parts << *h.reason;
            auto* second = plainLabel(parts.join(QStringLiteral(" · ")), TextStyle::BodySmall, list);
            second->setObjectName(QStringLiteral("historyLine"));
            second->setWordWrap(true);
            lv->addWidget(first);
            lv->addWidget(second);
        }
        auto* scroll = new QScrollArea(dialog);
        // The list takes the width of the view, which lets the long history lines wrap instead of
        // running past the edge.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(list);
        scroll->setMaximumHeight(480);
        v->addWidget(scroll, 1);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* close = makeButton(l(texts::close), ButtonVariant::Text, dialog);
    close->setObjectName(QStringLiteral("dialogClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    v->addLayout(row);
    openDialog(dialog);
}

}  // namespace

QFuture<void> showPriceHistory(QWidget* context, AppScope* scope, const db::Product& product) {
    // Asked once, before the reads: the same answer decides whether supplier prices are fetched
    // and whether costs are shown, even if the session changes in between.
    const bool costs = scope->can(Permission::viewCosts);
    // Copied because `product` is a reference and the later steps may run after the caller's
    // object is gone.
    const QString id = product.id;
    QPointer<QWidget> guard(context);
    auto data = std::make_shared<HistoryData>();
    return continueOn(context, StockService(scope->db(), QString(), scope->clock()).priceHistory(id))
        .then([data, scope, id, costs](std::vector<db::PriceHistoryData> rows) -> QFuture<QHash<QString, SupplierPrice>> {
            data->rows = std::move(rows);
            // Without the right the purchase orders are not queried at all; a ready, empty result
            // lets the next step run the same way for both kinds of user.
            if (!costs) return QtFuture::makeReadyFuture(QHash<QString, SupplierPrice>());
            return PurchaseOrders(scope->documentService()).supplierPrices(id);
        })
        .then([guard, data, scope, costs](const QHash<QString, SupplierPrice>& suppliers) {
            data->suppliers = suppliers;
            if (guard) showHistoryDialog(guard, scope, *data, costs);
        })
        .onFailed([guard] { failureToast(guard, std::current_exception()); });
}

QFuture<void> showRecordLoss(QWidget* context, AppScope* scope, const db::Product& product) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("lossDialog"));
    dialog->setWindowTitle(l(texts::prodLoss));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    auto* title = plainLabel(l(texts::prodLoss) + QStringLiteral(" · ") + product.name, TextStyle::Title, dialog);
    title->setWordWrap(true);
    v->addWidget(title);
    // A quantity the store could not keep, a minus sign, blank or 0 is said under the field and
    // keeps the dialog open: a loss takes stock out, never puts it back.
    auto* qtyField = new QuantityField(l(texts::prodQuantity), dialog);
    qtyField->setRequired(true);
    qtyField->setBound(fieldBounds::stockQuantity);
    QLineEdit* qty = qtyField->edit();
    qty->setObjectName(QStringLiteral("lossQty"));
    v->addWidget(qtyField);
    v->addWidget(plainLabel(l(texts::prodLossReason), TextStyle::FieldLabel, dialog));
    auto* reason = new QLineEdit(dialog);
    reason->setObjectName(QStringLiteral("lossReason"));
    v->addWidget(reason);
    addDialogButtons(dialog, v, texts::prodSave);
    dialog->setFixedWidth(360 + 48);
    qty->setFocus();
    QPointer<QWidget> guard(context);
    const QString id = product.id;
    // Shared by the closing handler and its two continuations, since a QPromise cannot be copied.
    // Every way out of the handler must finish it, or whoever waits on the returned future waits
    // forever.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The fields are read as the dialog closes, before it is deleted.
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, scope, id, qty, reason, promise](int result) {
        const std::optional<int64_t> amount = parseQty(qty->text());
        // Cancelling ends here with nothing written, as does a quantity that is unreadable, 0 or
        // below, or a caller that has gone. The amount is tested for presence before it is read.
        if (result != QDialog::Accepted || !amount || *amount <= 0 || !guard) {
            promise->finish();
            return;
        }
        // A reason of spaces only counts as blank and is stored as "—".
        const QString why = reason->text().trimmed();
        // Stays empty when nobody is signed in; the loss is recorded all the same.
        std::optional<QString> user;
        if (const auto& u = scope->session().value()) user = u->id;
        continueOn(guard, StockService(scope->db(), QString(), scope->clock())
                              .recordLoss(id, *amount, why.isEmpty() ? QStringLiteral("—") : why, user))
            .then([guard, promise] {
                // The language is read again here, as it may have changed since the dialog was
                // built.
                if (guard) toast(guard, currentL()(texts::prodSaved));
                promise->finish();
            })
            .onFailed([guard, promise] {
                // The dialog has already closed, so the toast is what tells of the failure. The
                // promise then finishes normally: a waiting caller learns that the work ended, not
                // that it failed.
                failureToast(guard, std::current_exception());
                promise->finish();
            });
    });
    // Returns at once without blocking; the rest happens in the handler above, which therefore has
    // to be connected first.
    dialog->open();
    // Asked again now that the dialog is open, as showing it can move the focus.
    qty->setFocus();
    return promise->future();
}

}  // namespace vantrel
