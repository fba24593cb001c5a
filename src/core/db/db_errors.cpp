/*
 * Builds each error's message text once, at construction, while the objects keep the fields and
 * codes that callers test.
 */
#include "core/db/db_errors.h"

namespace vantrel::db {
namespace {

std::string describe(const QString& writeText, const std::vector<InvalidDataException::Failure>& failures) {
    QString text = QStringLiteral("Invalid data: %1").arg(writeText);
    for (const auto& f : failures) text += QStringLiteral("\n%1: %2").arg(f.field, f.reason);
    return text.toStdString();
}

}  // namespace

// The message is built from `failures` before the member takes it by move, because the base class
// is initialised first.
InvalidDataException::InvalidDataException(QString writeText, std::vector<Failure> failures)
    : std::runtime_error(describe(writeText, failures)), failures_(std::move(failures)) {}

bool InvalidDataException::hasField(const QString& field) const {
    for (const auto& f : failures_)
        if (f.field == field) return true;
    return false;
}

// `message` and the system's text go into one arg() call, so a "%3" inside SQLite's message stays
// as it is instead of being filled in.
SqliteException::SqliteException(int extendedCode, const QString& message, int systemErrno)
    : std::runtime_error((systemErrno != 0 ? QStringLiteral("SQLite error %1: %2 (%3)").arg(extendedCode).arg(message, qt_error_string(systemErrno))
                                           : QStringLiteral("SQLite error %1: %2").arg(extendedCode).arg(message))
                             .toStdString()),
      code_(extendedCode), errno_(systemErrno) {}

StoredBoundException::StoredBoundException(QString table, QString column, int extendedCode)
    : SqliteException(extendedCode,
                      QStringLiteral("a value beyond the stored bound in table \"%1\", column \"%2\"").arg(table, column)),
      table_(std::move(table)), column_(std::move(column)) {}

}  // namespace vantrel::db
