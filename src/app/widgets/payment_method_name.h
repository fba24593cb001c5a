#pragma once
// The display name of a payment method key, shared by every screen and printout that names one
// (the till, the statement of account, the document editor, the reports).

#include <QString>
#include <QStringList>

#include "l10n/l10n.h"

namespace vantrel {

// "cash", "ccp", "baridimob", "cheque", "card", "transfer", "voucher": every key a payment row
// may carry, in the order the till offers them.
const QStringList& paymentMethodKeys();

// The method's name in the language of `l`; any other key ("cash" included) reads as cash.
QString methodName(const L& l, const QString& key);

}  // namespace vantrel
