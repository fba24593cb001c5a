/*
 * Lets staff enter or edit a delivery order in a dialog, saves it through the restaurant service
 * and prints its slip. The form answers through a future: the texts are copied out as the dialog
 * closes, checked, written, and the order's id is handed back. When the stored details changed
 * while an edit was open, the write is refused and the form opens again on what is stored. A saved
 * fee becomes the proposal for the next new delivery, through one shared setting key. The label
 * and row helpers only turn order data into text.
 */
#include "modules/restaurant/delivery_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/print/printer_dispatch.h"
#include "core/services/stale_form.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "l10n/settings_texts.h"
#include "modules/restaurant/kitchen_ticket.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

// Any status other than `on_the_way`, a missing one included, reads as still to prepare.
QString deliveryStatusLabel(const L& l, const std::optional<QString>& status) {
    return status == QStringLiteral("on_the_way") ? l(texts::rest::onTheWay) : l(texts::rest::toPrepare);
}

// `itemsTotal` must come without the delivery fee, which is added here: items of 2500 and a fee of
// 300 give a total of 2800. A fee of zero gets no row of its own. The customer row is present even
// when there is no name, with a blank value.
std::vector<std::pair<QString, QString>> deliveryRows(const L& l, const db::Order& order, int64_t itemsTotal) {
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(l(texts::rest::deliveryCustomer), order.customerName.value_or(QString()));
    if (order.phone) rows.emplace_back(l(texts::rest::phone), *order.phone);
    if (order.address) rows.emplace_back(l(texts::rest::address), *order.address);
    if (order.deliveryFee > 0) rows.emplace_back(l(texts::rest::deliveryFee), formatMoney(order.deliveryFee));
    rows.emplace_back(l(texts::rest::orderTotal), formatMoney(itemsTotal + order.deliveryFee));
    return rows;
}

// Text that is not a whole number, and a negative one, fall back to 0: " 300 " gives 300, while
// "3.5", "-5" and an empty setting give 0.
int64_t proposedDeliveryFee(AppScope* scope) {
    bool ok = false;
    const qlonglong fee = scope->setting(deliveryFeeSettingKey).trimmed().toLongLong(&ok);
    return ok && fee >= 0 ? fee : 0;
}

namespace {
// Plain copies of the typed texts, so that saving does not depend on the dialog's widgets.
struct DeliveryValues {
    QString name, phone, address, fee;
};
}  // namespace

// Without `order` the form creates a delivery, with it that order is edited. The result is the
// saved order's id, or nothing after a cancel, a blank name, a failure or an order that is gone.
QFuture<std::optional<QString>> showDeliveryForm(QWidget* context, AppScope* scope, std::optional<db::Order> order) {
    QDialog* dialog = makeDialog(context, QStringLiteral("deliveryForm"));
    dialog->setFixedWidth(420);
    auto* box = new QVBoxLayout(dialog);
    // Every wording follows the view's language while the form is open; what was typed stays.
    QLabel* heading = plainLabel(QString(), TextStyle::Title, dialog);
    followLanguage(heading, [dialog, heading, editing = order.has_value()] {
        const QString title = currentL()(editing ? texts::rest::delivery : texts::rest::newDelivery);
        dialog->setWindowTitle(title);
        heading->setText(title);
    });
    box->addWidget(heading);
    // Adds to the layout at once, so the order of the calls is the order of the fields on screen.
    auto field = [&](const Text& label, const QString& value, const QString& objectName) {
        box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), label));
        auto* edit = new QLineEdit(value, dialog);
        edit->setObjectName(objectName);
        box->addWidget(edit);
        return edit;
    };
    QLineEdit* name = field(texts::rest::deliveryCustomer, order ? order->customerName.value_or(QString()) : QString(),
                            QStringLiteral("deliveryName"));
    // Saved under a name or not at all: a blank one keeps the form open and says so.
    box->addWidget(new FieldCheck(name, requiredError, dialog));
    QLineEdit* phone =
        field(texts::rest::phone, order ? order->phone.value_or(QString()) : QString(), QStringLiteral("deliveryPhone"));
    // The hint only steers on-screen keyboards; other characters can still be typed or pasted.
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    keepLeftToRight(phone);
    box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::rest::address));
    auto* address = new QPlainTextEdit(order ? order->address.value_or(QString()) : QString(), dialog);
    address->setObjectName(QStringLiteral("deliveryAddress"));
    // Otherwise Tab would insert a tab character into the address instead of moving on.
    address->setTabChangesFocus(true);
    fitToLines(address, 2);
    box->addWidget(address);
    auto* fee = new MoneyField(QString(), dialog);
    fee->setObjectName(QStringLiteral("deliveryFee"));
    fee->setBound(fieldBounds::deliveryFee);
    followLanguage(fee, [fee] { fee->setLabel(currentL()(texts::rest::deliveryFee)); });
    // An existing order shows its own fee, even zero; the remembered one is proposed for a new
    // delivery only.
    fee->setText(formatMoney(order ? order->deliveryFee : proposedDeliveryFee(scope), false));
    box->addWidget(fee);
    addDialogButtons(dialog, box, texts::rest::save);
    name->setFocus();

    // Shared by the closing handler, which fills it, and the continuation, which reads it after
    // this function has returned.
    auto values = std::make_shared<DeliveryValues>();
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int) {
        *values = {name->text(), phone->text(), address->toPlainText(), fee->text()};
    });
    // Turns null if the view is destroyed while the form is open or a write is running.
    QPointer<QWidget> view(context);
    return continueOn(scope, openDialog(dialog))
        .then([scope, view, values, order](int result) -> QFuture<std::optional<QString>> {
            // A name of spaces alone counts as blank, and nothing is written for it.
            if (result != QDialog::Accepted || values->name.trimmed().isEmpty())
                return QtFuture::makeReadyFuture(std::optional<QString>());
            // A fee that cannot be parsed, such as an emptied field, is saved as 0.
            const int64_t amount = parseMoney(values->fee).value_or(0);
            RestaurantService service = restaurantServiceOf(scope);
            // The fee proposed next time is the last one saved, kept with the delivery itself.
            service.keepDeliveryFeeAs(deliveryFeeSettingKey);
            QFuture<QString> write;
            if (order) {
                DeliveryUpdate changes;
                changes.name = values->name;
                changes.phone = values->phone;
                changes.address = values->address;
                changes.fee = amount;
                // The details as the form read them: details replaced meanwhile (a restore, another
                // PC) are not written over; items added to the order meanwhile do not matter.
                changes.read = order;
                // The update is followed by the known id, so both branches yield the same kind of
                // future.
                write = continueOn(scope, service.updateDelivery(order->id, changes))
                            .then([id = order->id] { return id; })
                            .future();
            } else {
                // With nobody signed in, the delivery is opened without a user.
                const auto& user = scope->session().value();
                write = service.openDelivery(values->name, values->phone, values->address, amount,
                                             user ? std::optional<QString>(user->id) : std::nullopt);
            }
            return continueOn(scope, write)
                .then([](QFuture<QString> done) -> std::optional<QString> {
                    // Taking the future rather than its value lets `result()` rethrow a failed
                    // write here. Only the stale case is turned into an empty value; other
                    // exceptions travel on to `onFailed` below.
                    try {
                        return done.result();
                    } catch (const StaleFormException&) {
                        return std::nullopt;  // refused: the form opens again on the stored details
                    }
                })
                .then([scope, view, order](const std::optional<QString>& saved) -> QFuture<std::optional<QString>> {
                    if (saved) return QtFuture::makeReadyFuture(saved);
                    if (!view) return QtFuture::makeReadyFuture(std::optional<QString>());
                    // Read afresh, because `order` still holds the details the refused form
                    // started from.
                    return continueOn(scope, restaurantServiceOf(scope).order(order->id))
                        .then([scope, view](const std::optional<db::Order>& stored) -> QFuture<std::optional<QString>> {
                            // Checked again, since the view can also close during this read.
                            if (!view) return QtFuture::makeReadyFuture(std::optional<QString>());
                            toast(view, currentL()(texts::settingsChangedMeanwhile), true);
                            // Gone meanwhile: there is nothing left to edit.
                            if (!stored) return QtFuture::makeReadyFuture(std::optional<QString>());
                            // The new form compares against `stored`, so its save can succeed
                            // unless the details change once more. The caller's future waits for
                            // this form's answer.
                            return showDeliveryForm(view, scope, stored);
                        })
                        .future();
                })
                .onFailed([view] {
                    // The failure is reported here, so the caller sees the same empty result as
                    // after a cancel.
                    failureToast(view, std::current_exception(), "delivery form");
                    return std::optional<QString>();
                })
                .future();
        })
        .future();
}

// The slip is filled before printing starts, in the language of that moment. A printing failure
// becomes a toast and the returned future still finishes normally.
QFuture<void> printDeliverySlip(QWidget* context, AppScope* scope, const OpenOrder& order) {
    const L l = currentL();
    SlipContent slip;
    slip.createdAt = scope->platform().now().toLocalTime();
    slip.reference = order.order.customerName.value_or(QString());
    slip.title = l(texts::rest::deliverySlip);
    slip.rows = deliveryRows(l, order.order, order.total());
    slip.lines = kitchenTicketLines(order.items);
    QPointer<QWidget> view(context);
    return continueOn(context, printSlip(scope->printContext(), context, slip, true))
        .onFailed([view] {
            printFailureToast(view, std::current_exception(), "printing a delivery slip", texts::rest::printingFailed);
        })
        .future();
}

}  // namespace vantrel

// Both the proposal and the saving use this key; under another text, fees already remembered would
// no longer be found.
const QString vantrel::deliveryFeeSettingKey = QStringLiteral("delivery_fee");
