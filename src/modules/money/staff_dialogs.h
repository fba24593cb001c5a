#pragma once
// The staff tab's dialogs: the employee form and the pay dialog. Each answers once closed; none
// when nothing is to be written.

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>

#include "core/db/tables/employees.h"

class QWidget;

namespace vantrel {

struct EmployeeAsked {
    std::optional<QString> id;  // none: a new employee
    QString name;               // trimmed, never empty
    QString payType;            // "month", "hour" or "day"
    std::optional<QString> phone;
    int64_t rate = 0;    // per hour or per day, kept whatever the pay type
    int64_t salary = 0;  // per month, kept whatever the pay type
};

// The form for `employee` (none: a new one). Hour and day share one rate text and the salary
// text stays aside, so switching types loses nothing. None when cancelled or the name is blank.
QFuture<std::optional<EmployeeAsked>> askEmployee(QWidget* context, const std::optional<db::Employee>& employee);

struct PayAsked {
    int64_t amount = 0;  // above 0
    QString method;
    bool advance = false;
};

// "Pay · <name>": the amount (prefilled with `suggested` when at least 1), the method among
// cash, CCP, BaridiMob, transfer and cheque, and the advance switch. A blank or 0 amount keeps the
// dialog open with its error under the field; none when cancelled.
QFuture<std::optional<PayAsked>> askPay(QWidget* context, const db::Employee& employee, int64_t suggested);

}  // namespace vantrel
