/*
 * Formats order lines as text and prints them as one slip. kitchenTicketLines builds the text, and
 * printKitchenTicket wraps it with the title, reference and local time before handing it to the
 * printer. A failed print ends in a toast here and does not travel on to the caller.
 */
#include "modules/restaurant/kitchen_ticket.h"

#include <QPointer>

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/print/printer_dispatch.h"
#include "l10n/restaurant_texts.h"

namespace vantrel {

QStringList kitchenTicketLines(const std::vector<db::OrderItem>& items) {
    QStringList lines;
    for (const db::OrderItem& item : items) {
        QString line = formatQty(item.qty) + QStringLiteral(" × ") + item.label;
        // A note of blanks alone is dropped, but a kept note is printed as typed, since the
        // trimmed text only serves the test.
        if (item.note && !item.note->trimmed().isEmpty()) line += QStringLiteral("  — ") + *item.note;
        lines << line;
    }
    return lines;
}

QFuture<void> printKitchenTicket(QWidget* context, AppScope* scope, const QString& reference,
                                 const std::vector<db::OrderItem>& items) {
    SlipContent slip;
    slip.createdAt = scope->platform().now().toLocalTime();
    slip.reference = reference;
    slip.title = currentL()(texts::rest::kitchenTicket);
    slip.large = true;
    slip.lines = kitchenTicketLines(items);
    // The widget may be deleted while the slip prints; the guarded pointer then reads null in the
    // failure handler.
    QPointer<QWidget> view(context);
    return continueOn(context, printSlip(scope->printContext(), context, slip, false))
        .onFailed([view] {
            printFailureToast(view, std::current_exception(), "printing a kitchen ticket", texts::rest::printingFailed);
        })
        .future();
}

}  // namespace vantrel
