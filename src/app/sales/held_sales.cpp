#include "app/sales/held_sales.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>

#include "app/platform/platform_services.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/ids.h"
#include "core/db/session.h"
#include "core/services/signed_in.h"

namespace vantrel {

Q_LOGGING_CATEGORY(lcHeld, "vantrel.till.held")

namespace {

const QString kKey = QStringLiteral("held_sales");
const QString kUnreadableKey = QStringLiteral("held_sales_unreadable");

}  // namespace

HeldSales& HeldSales::of(AppScope* scope) {
    static const char* kName = "vantrel.heldSales";
    if (auto* found = scope->findChild<HeldSales*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return *found;
    auto* made = new HeldSales(scope);
    made->setObjectName(QString::fromLatin1(kName));
    return *made;
}

HeldSales::HeldSales(AppScope* scope) : QObject(scope), scope_(scope) {
    connect(&scope->settings(), &ObservableBase::changed, this, &HeldSales::onSettings);
    onSettings();
}

// Decoded again only when the one value changes.
void HeldSales::onSettings() {
    const SettingsMap& map = scope_->settingsMap();
    const std::optional<QString> raw = map.contains(kKey) ? std::optional(map.value(kKey)) : std::nullopt;
    if (raw == raw_) return;
    raw_ = raw;
    HeldSalesRead read = decodeHeldSales(raw.value_or(QString()));
    for (const QString& problem : read.problems) qCWarning(lcHeld) << "unreadable held sale:" << problem;
    rawUnreadable_ = read.unreadable > 0;
    if (read.sales == sales_) return;
    sales_ = std::move(read.sales);
    emit changed();
}

HeldSale HeldSales::fromCart(int n) const {
    HeldSale sale{db::newId(), n, scope_->platform().now().toLocalTime(), {}};
    for (const CartLine& line : PosCart::of(scope_).cartNotifier().lines()) {
        sale.lines.push_back({line.product.id, line.qty, line.unitPrice});
    }
    return sale;
}

QFuture<void> HeldSales::refused() const { return QtFuture::makeReadyFuture(); }

QFuture<void> HeldSales::save(std::vector<HeldSale> sales, std::function<void()> andThen) {
    const QString text = QString::fromUtf8(encodeHeldSales(sales));
    const std::optional<QString> keep = rawUnreadable_ ? raw_ : std::nullopt;
    QFuture<void> written = scope_->db().transaction([&db = scope_->db(), text, keep](db::Session& s) {
        requireSignedIn(db);
        if (keep) s.setSetting(kUnreadableKey, *keep);
        s.setSetting(kKey, text);
    });
    // The list, the cart and the busy flag change in one step, so that nothing sees the cart
    // changed while the operation still refuses the next one. `andThen` runs only here, while
    // this object lives.
    QPointer<HeldSales> self(this);
    return continueOn(this, std::move(written))
        .then([self, text, sales = std::move(sales), andThen = std::move(andThen)](QFuture<void> done) mutable {
            // The busy flag ends with the operation, whether it succeeded or failed.
            const auto idle = qScopeGuard([self] {
                if (self) self->busy_ = false;
            });
            done.waitForFinished();  // a failure carries on to the caller, who shows it
            // What was written is the list from now on, before the settings map catches up, so an
            // operation right after this one starts from it.
            if (!self) return;
            self->raw_ = text;
            self->rawUnreadable_ = false;
            if (sales != self->sales_) {
                self->sales_ = std::move(sales);
                emit self->changed();
            }
            if (self && andThen) andThen();
        });
}

QFuture<void> HeldSales::holdCart() {
    CartNotifier& cart = PosCart::of(scope_).cartNotifier();
    if (cart.isEmpty() || busy_) return refused();
    busy_ = true;
    std::vector<HeldSale> next = sales_;
    next.push_back(fromCart(nextHeldNumber(sales_)));
    return save(std::move(next), [this] { PosCart::of(scope_).cartNotifier().clear(); });
}

QFuture<void> HeldSales::resumeHeld(const HeldSale& sale, const ProductLookup& lookup) {
    if (busy_) return refused();
    busy_ = true;
    std::vector<HeldSale> rest;
    for (const HeldSale& s : sales_) {
        if (s.id != sale.id) rest.push_back(s);
    }
    if (!PosCart::of(scope_).cartNotifier().isEmpty()) {
        std::vector<HeldSale> considered = rest;
        considered.push_back(sale);
        rest.push_back(fromCart(nextHeldNumber(considered)));
    }
    // The resumed lines are built now, from the products listed now, at their stored prices.
    std::vector<CartLine> lines;
    for (const HeldLine& l : sale.lines) {
        if (const db::Product* p = lookup ? lookup(l.productId) : nullptr) lines.push_back(CartLine{*p, l.qty, l.unitPrice, 0});
    }
    return save(std::move(rest), [this, lines = std::move(lines)]() mutable {
        PosCart::of(scope_).cartNotifier().setAll(std::move(lines));
    });
}

QFuture<void> HeldSales::dropHeld(const HeldSale& sale) {
    if (busy_) return refused();
    busy_ = true;
    std::vector<HeldSale> rest;
    for (const HeldSale& s : sales_) {
        if (s.id != sale.id) rest.push_back(s);
    }
    return save(std::move(rest), {});
}

}  // namespace vantrel
