#pragma once
// The deposit slip the customer keeps to collect a device: the job's number and what was left,
// estimated and paid, on the receipt printer.

#include <QFuture>

#include <optional>

#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"
#include "core/print/slip_pdf.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;

// The slip's content: a row for each of customer, phone, device, serial, problem, estimate,
// deposit and promised day that the job (and customer) has.
SlipContent depositSlipContent(const L& l, const db::Job& job, const std::optional<db::Party>& customer);

// Prints the slip in the interface language; a failure shows "Printing failed" over `context`.
// Completes when the slip was handed to printing or has failed.
QFuture<void> printDepositSlip(QWidget* context, AppScope* scope, const db::Job& job,
                               const std::optional<db::Party>& customer);

}  // namespace vantrel
