#include "app/sales/pos_cart.h"

#include "app/scope/app_scope.h"

namespace vantrel {

PosCart::PosCart(QObject* parent) : QObject(parent) {}

PosCart& PosCart::of(AppScope* scope) {
    if (auto* found = scope->findChild<PosCart*>(QString(), Qt::FindDirectChildrenOnly)) return *found;
    auto* made = new PosCart(scope);
    // A sale put together on data that was replaced (its products, prices, customer and voucher)
    // is not sold on the new data.
    QObject::connect(scope, &AppScope::dataReplaced, made, [made] {
        made->cartNotifier().clear();
        made->cartVoucher().set(std::nullopt);
    });
    return *made;
}

}  // namespace vantrel
