/*
 * Runs a payment dialog for one bill and reports its end through a future. The dialog gets two
 * callbacks: one settles the order in the session that holds the new receipt, the other explains a
 * refusal. The settlement outcome passes from the first callback to the dialog's close through a
 * shared value. Closing without a receipt yields an empty result, not an error.
 */
#include "modules/restaurant/order_payment.h"

#include <QPointer>
#include <QPromise>

#include <memory>

#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/db/session.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

QFuture<OrderPaymentResult> payOrderBill(QWidget* context, AppScope* scope, QString orderId, OrderBill bill) {
    auto promise = std::make_shared<QPromise<OrderPaymentResult>>();
    promise->start();
    QPointer<QWidget> window(context ? context->window() : nullptr);
    // Written on the store's worker by the checkout that stored the receipt, read here once the
    // dialog gives that receipt back.
    auto settled = std::make_shared<std::optional<Settled>>();
    PayDialog input;
    // Copied before the bill is moved into the callback below; after that move `bill` must not be
    // read.
    input.lines = bill.lines;
    input.withSale = [service = restaurantServiceOf(scope), orderId, bill = std::move(bill), settled](
                         db::Session& s, const db::Document& receipt) mutable {
        *settled = settleOrderIn(s, service, orderId, bill, receipt.id);
    };
    // Returns true when it has told the user the reason, and false for an error it does not know.
    input.refused = [window](std::exception_ptr error) {
        const L l = currentL();
        try {
            std::rethrow_exception(error);
        } catch (const OrderNotOpenException&) {
            toast(window, l(texts::rest::orderClosedMeanwhile), true);
        } catch (const BillChangedException&) {
            toast(window, l(texts::rest::billChangedMeanwhile), true);
        } catch (...) {
            return false;
        }
        return true;
    };
    auto* dialog = new PaymentDialog(scope, std::move(input), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto finish = [promise](OrderPaymentResult r) {
        // A normal close emits finished and later destroyed, and both come here. The first one
        // sets the result and the second is ignored.
        if (promise->future().isFinished()) return;
        promise->addResult(std::move(r));
        promise->finish();
    };
    // Followed on the scope, which outlives every screen of the store.
    QObject::connect(dialog, &QDialog::finished, scope, [=](int) {
        const std::optional<db::Document> receipt = dialog->recorded();
        finish(receipt ? OrderPaymentResult{receipt, *settled} : OrderPaymentResult{});
    });
    // Covers a dialog deleted without finishing, so that the caller's future still completes, with
    // an empty result.
    QObject::connect(dialog, &QObject::destroyed, scope, [finish] { finish({}); });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
