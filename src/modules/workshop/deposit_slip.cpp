/*
 * Turns a repair job into a printable slip and prints it. depositSlipContent builds the rows from
 * the job and its customer, and printDepositSlip sends them to the printer and turns a failure
 * into a toast.
 */
#include "modules/workshop/deposit_slip.h"

#include <QPointer>
#include <QWidget>

#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/print/printer_dispatch.h"
#include "l10n/print_texts.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/job_status.h"

namespace vantrel {

SlipContent depositSlipContent(const L& l, const db::Job& job, const std::optional<db::Party>& customer) {
    using namespace texts;
    SlipContent slip;
    slip.createdAt = job.createdAt;
    slip.reference = job.number;
    slip.title = l(wsDepositSlip);
    slip.footer = l(wsSlipFooter);
    auto& rows = slip.rows;
    if (customer) {
        rows.emplace_back(l(wsCustomer), customer->name);
        // The phone, like the serial below, may be absent or present but empty; both cases leave
        // the row out.
        if (customer->phone && !customer->phone->isEmpty()) rows.emplace_back(l(wsPhone), *customer->phone);
    }
    rows.emplace_back(l(wsDevice), job.device);
    if (job.serial && !job.serial->isEmpty()) rows.emplace_back(l(wsSerial), *job.serial);
    rows.emplace_back(l(wsProblem), job.issue);
    if (job.estimate > 0) rows.emplace_back(l(wsEstimate), formatMoney(job.estimate));
    if (job.deposit > 0) rows.emplace_back(l(wsDeposit), formatMoney(job.deposit));
    if (job.dueDate) rows.emplace_back(l(wsPromisedFor), workshopDate(*job.dueDate));
    return slip;
}

QFuture<void> printDepositSlip(QWidget* context, AppScope* scope, const db::Job& job,
                               const std::optional<db::Party>& customer) {
    const SlipContent slip = depositSlipContent(currentL(), job, customer);
    // The widget may be destroyed while printing runs, and the guarded pointer then reads as null.
    QPointer<QWidget> ctx(context);
    return continueOn(context, printSlip(scope->printContext(), context, slip)).then([ctx](QFuture<void> done) {
        try {
            // This rethrows an exception held by the future. Catching it here means the returned
            // future finishes normally even when printing failed.
            done.waitForFinished();
        } catch (...) {
            printFailureToast(ctx.data(), std::current_exception(), "printing a deposit slip");
        }
    });
}

}  // namespace vantrel
