/*
 * Constructs the cart, handing its ownership to the QObject parent.
 */
#include "modules/pos/cart/pos_cart.h"

namespace vantrel {

PosCart::PosCart(QObject* parent) : QObject(parent) {}

}  // namespace vantrel
