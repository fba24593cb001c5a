#pragma once
// Ordering of this PC's network addresses for the pairing panel: the likeliest local-network
// address first.

#include <QStringList>

namespace vantrel {

// A sorted copy: "192.168." addresses first, then "10.", then "100.", then the rest; addresses of
// one rank keep their given order.
QStringList rankAddresses(const QStringList& addresses);

}  // namespace vantrel
