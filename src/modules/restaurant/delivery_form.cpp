#include "modules/restaurant/delivery_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/print/printer_dispatch.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/kitchen_ticket.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

QString deliveryStatusLabel(const L& l, const std::optional<QString>& status) {
    return status == QStringLiteral("on_the_way") ? l(texts::rest::onTheWay) : l(texts::rest::toPrepare);
}

std::vector<std::pair<QString, QString>> deliveryRows(const L& l, const db::Order& order, int64_t itemsTotal) {
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(l(texts::rest::deliveryCustomer), order.customerName.value_or(QString()));
    if (order.phone) rows.emplace_back(l(texts::rest::phone), *order.phone);
    if (order.address) rows.emplace_back(l(texts::rest::address), *order.address);
    if (order.deliveryFee > 0) rows.emplace_back(l(texts::rest::deliveryFee), formatMoney(order.deliveryFee));
    rows.emplace_back(l(texts::rest::orderTotal), formatMoney(itemsTotal + order.deliveryFee));
    return rows;
}

int64_t proposedDeliveryFee(AppScope* scope) {
    bool ok = false;
    const qlonglong fee = scope->setting(deliveryFeeSettingKey).trimmed().toLongLong(&ok);
    return ok && fee >= 0 ? fee : 0;
}

namespace {
struct DeliveryValues {
    QString name, phone, address, fee;
};
}  // namespace

QFuture<std::optional<QString>> showDeliveryForm(QWidget* context, AppScope* scope, std::optional<db::Order> order) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("deliveryForm"));
    dialog->setWindowTitle(order ? l(texts::rest::delivery) : l(texts::rest::newDelivery));
    dialog->setFixedWidth(420);
    auto* box = new QVBoxLayout(dialog);
    box->addWidget(plainLabel(dialog->windowTitle(), TextStyle::Title, dialog));
    auto field = [&](const Text& label, const QString& value, const QString& objectName) {
        box->addWidget(plainLabel(l(label), TextStyle::FieldLabel, dialog));
        auto* edit = new QLineEdit(value, dialog);
        edit->setObjectName(objectName);
        box->addWidget(edit);
        return edit;
    };
    QLineEdit* name = field(texts::rest::deliveryCustomer, order ? order->customerName.value_or(QString()) : QString(),
                            QStringLiteral("deliveryName"));
    QLineEdit* phone =
        field(texts::rest::phone, order ? order->phone.value_or(QString()) : QString(), QStringLiteral("deliveryPhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    keepLeftToRight(phone);
    box->addWidget(plainLabel(l(texts::rest::address), TextStyle::FieldLabel, dialog));
    auto* address = new QPlainTextEdit(order ? order->address.value_or(QString()) : QString(), dialog);
    address->setObjectName(QStringLiteral("deliveryAddress"));
    address->setTabChangesFocus(true);
    address->setFixedHeight(address->fontMetrics().lineSpacing() * 2 + 16);
    box->addWidget(address);
    auto* fee = new MoneyField(l(texts::rest::deliveryFee), dialog);
    fee->setObjectName(QStringLiteral("deliveryFee"));
    fee->setText(formatMoney(order ? order->deliveryFee : proposedDeliveryFee(scope), false));
    box->addWidget(fee);
    addDialogButtons(dialog, box, texts::rest::save);
    name->setFocus();

    auto values = std::make_shared<DeliveryValues>();
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int) {
        *values = {name->text(), phone->text(), address->toPlainText(), fee->text()};
    });
    QPointer<QWidget> view(context);
    const std::optional<QString> id = order ? std::optional<QString>(order->id) : std::nullopt;
    return continueOn(scope, openDialog(dialog))
        .then([scope, view, values, id](int result) -> QFuture<std::optional<QString>> {
            if (result != QDialog::Accepted || values->name.trimmed().isEmpty())
                return QtFuture::makeReadyFuture(std::optional<QString>());
            const int64_t amount = parseMoney(values->fee).value_or(0);
            const QFuture<void> setting = scope->db().setSetting(deliveryFeeSettingKey, QString::number(amount));
            continueOn(scope, setting).onFailed([view] { failureToast(view, std::current_exception(), "delivery fee"); });
            RestaurantService service = restaurantServiceOf(scope);
            QFuture<QString> write;
            if (id) {
                DeliveryUpdate changes;
                changes.name = values->name;
                changes.phone = values->phone;
                changes.address = values->address;
                changes.fee = amount;
                write = continueOn(scope, service.updateDelivery(*id, changes))
                            .then([id = *id] { return id; })
                            .future();
            } else {
                const auto& user = scope->session().value();
                write = service.openDelivery(values->name, values->phone, values->address, amount,
                                             user ? std::optional<QString>(user->id) : std::nullopt);
            }
            return continueOn(scope, write)
                .then([](const QString& saved) { return std::optional<QString>(saved); })
                .onFailed([view] {
                    failureToast(view, std::current_exception(), "delivery form");
                    return std::optional<QString>();
                })
                .future();
        })
        .future();
}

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
        .onFailed([view] { toast(view, currentL()(texts::rest::printingFailed), true); })
        .future();
}

}  // namespace vantrel

const QString vantrel::deliveryFeeSettingKey = QStringLiteral("delivery_fee");
