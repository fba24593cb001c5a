#pragma once
// employees: the members of staff with their pay terms.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_EMPLOYEES_COLUMNS(X)                                           \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(name, "name", Text, NotNull)                                             \
    X(phone, "phone", Text, Nullable)                                          \
    X(salary, "salary", Integer, NotNull, .schemaDefault = "0")                \
    X(active, "active", Boolean, NotNull, .schemaDefault = "1")                \
    X(payType, "pay_type", Text, NotNull, .schemaDefault = "'month'")          \
    X(rate, "rate", Integer, NotNull, .schemaDefault = "0")

VANTREL_TABLE(Employee, EmployeesCompanion, EmployeesTable, "employees", VANTREL_EMPLOYEES_COLUMNS,
              static EmployeesCompanion insert(QString name, EmployeesCompanion rest = {}) {
                  rest.name = std::move(name);
                  return rest;
              })

// How pay for a month is due; any other value is paid as "month".
namespace payTypes {
extern const QString month;  // "month": `salary`
extern const QString hour;  // "hour": `rate` per hour worked
extern const QString day;  // "day": `rate` per day worked
}  // namespace payTypes

}  // namespace vantrel::db
