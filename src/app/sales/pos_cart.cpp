#include "app/sales/pos_cart.h"

#include "app/scope/app_scope.h"

namespace vantrel {

PosCart::PosCart(QObject* parent) : QObject(parent) {}

PosCart& PosCart::of(AppScope* scope) {
    if (auto* found = scope->findChild<PosCart*>(QString(), Qt::FindDirectChildrenOnly)) return *found;
    return *new PosCart(scope);
}

}  // namespace vantrel
