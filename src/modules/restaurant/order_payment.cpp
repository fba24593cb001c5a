#include "modules/restaurant/order_payment.h"

#include <QPointer>
#include <QPromise>

#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

QFuture<OrderPaymentResult> payOrderBill(QWidget* context, AppScope* scope, QString orderId,
                                         std::vector<CartLine> lines, ItemQuantities billed) {
    auto promise = std::make_shared<QPromise<OrderPaymentResult>>();
    promise->start();
    QPointer<QWidget> window(context ? context->window() : nullptr);
    PayDialog input;
    input.lines = std::move(lines);
    auto* dialog = new PaymentDialog(scope, std::move(input), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto finish = [promise](OrderPaymentResult r) {
        if (promise->future().isFinished()) return;
        promise->addResult(std::move(r));
        promise->finish();
    };
    // Followed on the scope, which outlives every screen of the store.
    QObject::connect(dialog, &QDialog::finished, scope, [=](int) {
        const std::optional<db::Document> receipt = dialog->recorded();
        if (!receipt) {
            finish({});
            return;
        }
        continueOn(scope, settleOrder(scope->db(), restaurantServiceOf(scope), orderId, billed, receipt->id))
            .then([=](QFuture<Settled> done) {
                OrderPaymentResult r{receipt, std::nullopt};
                try {
                    r.settled = done.result();
                } catch (const OrderNotOpenException&) {
                    toast(window, currentL()(texts::rest::orderClosedElsewhere).arg(receipt->number), true);
                } catch (...) {
                    failureToast(window, std::current_exception(), "order payment");
                }
                finish(std::move(r));
            });
    });
    QObject::connect(dialog, &QObject::destroyed, scope, [finish] { finish({}); });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
