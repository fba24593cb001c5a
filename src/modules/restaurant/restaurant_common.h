#pragma once
// What the restaurant screens share: the title of an order's table, the minutes since an instant,
// the service on the program's clock, and a minute tick that repaints ages and booking windows.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/db/tables/dining_tables.h"
#include "core/services/open_order.h"
#include "core/services/restaurant_service.h"
#include "core/services/restaurant_settle.h"
#include "l10n/l10n.h"

class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace vantrel {

class AppScope;

// The blue of an occupied table and of the dish prices.
inline const QColor kOccupiedBlue = QColor::fromRgba(0xFF5B8BFF);

// "Take-away" without a table, the table's name, or "—" for a table that no longer exists.
QString tableTitle(const L& l, const std::vector<db::DiningTable>& tables, const std::optional<QString>& tableId);

// Whole minutes from `from` to `now`, truncated toward zero (negative for a time ahead).
int64_t minutesSince(const QDateTime& from, const QDateTime& now);

// n + " min" (Arabic " د").
QString minutesText(const L& l, int64_t minutes);

// (qty × unit price ± 500) ÷ 1000, halves away from zero: the amount of one order line.
int64_t lineAmount(int64_t qty, int64_t unitPrice);

// The order's title on the order screen and its kitchen ticket: "Delivery · " + customer for a
// delivery, else the table title.
QString orderTitle(const L& l, const std::vector<db::DiningTable>& tables, const db::Order& order);

// The restaurant service stamping with the program's clock (platform().now()), so that the ages
// shown and the times written agree, also under a test's fake clock.
RestaurantService restaurantServiceOf(AppScope* scope);

// Calls `tick` once a minute while `owner` lives: ages, late colours and booking windows move on
// without reading anything again.
QTimer* startMinuteTick(QObject* owner, std::function<void()> tick);

// A wrapping label lays each paragraph out by its own direction: a Latin dish name would stand on
// the left of an Arabic screen. This pins the label's text to the leading side of the screen.
void alignToLeadingSide(QLabel* label);

// The display format of a date or time box that shows `format` ("HH:mm", "dd/MM/yyyy") in the
// same order in every language: a right-to-left box lays its sections out in reverse, which only
// suits words, so the sections are given reversed there.
QString pickerFormat(const QString& format);

// A small round − or + button of the quantity steppers.
QToolButton* stepButton(const QString& icon, QWidget* parent);

// What keeps the order, with its delivery fee, from being paid as one bill: a dish priced past what
// a price takes (named, with its price), else a total past what one payment settles; none when it
// can be paid.
std::optional<QString> orderBeyondPaymentWords(const L& l, const OpenOrder& order, int64_t fee);
// The same for a bill made of the order (a guest's part, its fee among its lines).
std::optional<QString> billBeyondPaymentWords(const L& l, const OrderBill& bill);

// Says why the order refused a dish or a quantity on `context`: a total past what one payment
// settles in the order's words, any other failure as failureToast says it.
void orderRefusalToast(QWidget* context, std::exception_ptr error, const char* where);

// The items of the order with the given id in `orders`, or none.
const OpenOrder* findOrder(const std::vector<OpenOrder>& orders, const QString& id);

}  // namespace vantrel
