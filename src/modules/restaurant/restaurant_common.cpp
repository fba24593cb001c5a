/*
 * Turns order data into the titles, amounts and small controls the restaurant screens show. No
 * order state is kept here; what a function works on comes in as arguments. The checks for an
 * order and for a bill each gather names with unit prices and pass them, with a way to sum, to one
 * template that words the refusal. Helpers that depend on reading direction ask the application
 * when called, so their result does not follow a later change of direction.
 */
#include "modules/restaurant/restaurant_common.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/money/line_bounds.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/services/service_errors.h"
#include "l10n/restaurant_texts.h"

namespace vantrel {

QString tableTitle(const L& l, const std::vector<db::DiningTable>& tables, const std::optional<QString>& tableId) {
    if (!tableId) return l(texts::rest::takeAway);
    for (const db::DiningTable& t : tables)
        if (t.id == *tableId) return t.name;
    return QString(QChar(0x2014));
}

int64_t minutesSince(const QDateTime& from, const QDateTime& now) {
    const int64_t micros = (now.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) * 1000;
    // A time 90 seconds ahead gives -1 and one 59 seconds ahead gives 0, so 0 covers almost a
    // minute on either side of now.
    return micros / 60'000'000;  // C++ division truncates toward zero
}

QString minutesText(const L& l, int64_t minutes) { return QString::number(minutes) + l(texts::rest::minutesUnit); }

int64_t lineAmount(int64_t qty, int64_t unitPrice) {
    const int64_t product = checkedMul(qty, unitPrice);
    // Quantities count thousandths: 1500 at 333 gives 499500, plus 500 is 500000, so 500. A
    // negative product takes -500 because the division truncates toward zero.
    return (product + (product < 0 ? -500 : 500)) / 1000;
}

QString orderTitle(const L& l, const std::vector<db::DiningTable>& tables, const db::Order& order) {
    // Tested before the table, so a table id on a delivery is ignored.
    if (order.kind == db::orderKinds::delivery)
        return l(texts::rest::delivery) + QStringLiteral(" · ") + order.customerName.value_or(QString());
    return tableTitle(l, tables, order.tableId);
}

RestaurantService restaurantServiceOf(AppScope* scope) { return scope->restaurantService(); }

QTimer* startMinuteTick(QObject* owner, std::function<void()> tick) {
    // The owner is both parent and connection context, so a tick that captures it cannot run after
    // it is gone. The first call comes a full minute after the start; the caller fills its view
    // itself before that.
    auto* timer = new QTimer(owner);
    timer->setInterval(60'000);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    timer->start();
    return timer;
}

void alignToLeadingSide(QLabel* label) {
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops Qt from mirroring left and right a second time in a right-to-left
    // layout.
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

QToolButton* stepButton(const QString& icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(materialIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(34, 34);
    b->setAutoRaise(true);
    b->setObjectName(QStringLiteral("stepButton"));
    return b;
}

namespace {

// The first dish priced past what a price takes, else a total past what one payment settles.
template <class Items, class Sum>
std::optional<QString> beyondPaymentWords(const L& l, const Items& items, Sum sum) {
    for (const auto& [name, unitPrice] : items)
        if (unitPrice > kMaxUnitPrice)
            return texts::rest::dishPricedPastBound(l, name, moneyInText(unitPrice), moneyInText(kMaxUnitPrice));
    // This value stands when the sum overflows, so an overflow is judged as the largest amount
    // instead of escaping as an exception.
    int64_t total = INT64_MAX;
    try {
        total = sum();
    } catch (const std::overflow_error&) {
    }
    if (!beyondBusinessAmount(total)) return std::nullopt;
    return texts::rest::orderPastBound(l, moneyInText(total), moneyInText(kMaxBusinessAmount));
}

}  // namespace

std::optional<QString> orderBeyondPaymentWords(const L& l, const OpenOrder& order, int64_t fee) {
    std::vector<std::pair<QString, int64_t>> priced;
    for (const db::OrderItem& item : order.items) priced.emplace_back(item.label, item.unitPrice);
    // The fee is added inside the callback so that an overflow there is caught by the template
    // too.
    return beyondPaymentWords(l, priced, [&] { return checkedAdd(order.total(), fee); });
}

std::optional<QString> billBeyondPaymentWords(const L& l, const OrderBill& bill) {
    std::vector<std::pair<QString, int64_t>> priced;
    for (const CartLine& line : bill.lines) priced.emplace_back(line.product.name, line.unitPrice);
    return beyondPaymentWords(l, priced, [&] {
        int64_t total = 0;
        for (const CartLine& line : bill.lines) total = checkedAdd(total, line.total());
        return total;
    });
}

void orderRefusalToast(QWidget* context, std::exception_ptr error, const char* where) {
    try {
        // Rethrowing is how the stored exception's type is found; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const RefusedException& refused) {
        if (refused.code() == Refusal::TotalTooLarge && refused.figure()) {
            toast(context, texts::rest::orderWouldPassBound(currentL(), moneyInText(*refused.figure()),
                                                            moneyInText(kMaxBusinessAmount)),
                  true);
            return;
        }
        failureToast(context, error, where);
    } catch (...) {
        failureToast(context, error, where);
    }
}

// The pointer leads into the caller's vector and is valid only while that vector is neither
// changed nor destroyed.
const OpenOrder* findOrder(const std::vector<OpenOrder>& orders, const QString& id) {
    for (const OpenOrder& o : orders)
        if (o.order.id == id) return &o;
    return nullptr;
}

QString pickerFormat(const QString& format) {
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft) return format;
    static const QRegularExpression parts(QStringLiteral("([A-Za-z]+|[^A-Za-z]+)"));
    QStringList sections;
    // Runs of letters and runs of separators are each put in front: "dd/MM/yyyy" becomes
    // "yyyy/MM/dd", and "HH:mm" becomes "mm:HH".
    for (auto it = parts.globalMatch(format); it.hasNext();) sections.prepend(it.next().captured(1));
    return sections.join(QString());
}

}  // namespace vantrel
