#pragma once
// The errors the store database reports to its callers.

#include <QString>

#include <stdexcept>
#include <vector>

namespace vantrel::db {

// A partial write refused before any SQL was sent: every failing field, in column order.
class InvalidDataException : public std::runtime_error {
public:
    struct Failure {
        QString field;
        QString reason;
    };
    InvalidDataException(QString writeText, std::vector<Failure> failures);
    const std::vector<Failure>& failures() const { return failures_; }
    bool hasField(const QString& field) const;

private:
    std::vector<Failure> failures_;
};

// An error reported by SQLite, with its extended result code (SQLITE_CONSTRAINT_FOREIGNKEY …) and,
// when SQLite heard one from the system, the system's error number behind it (EACCES behind "unable
// to open database file"), 0 otherwise.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int extendedCode, const QString& message, int systemErrno = 0);
    int extendedCode() const { return code_; }
    int primaryCode() const { return code_ & 0xff; }
    int systemErrno() const { return errno_; }

private:
    int code_;
    int errno_;
};

// A write refused because it would leave an amount or a quantity beyond the stored bound (or a
// value that is not a whole number) in column `column` of table `table` (stored_bound_guard.h).
// The statement was undone; a transaction that lets it through rolls back whole.
class StoredBoundException : public SqliteException {
public:
    StoredBoundException(QString table, QString column, int extendedCode = kTriggerCode);
    const QString& table() const { return table_; }
    const QString& column() const { return column_; }

private:
    static constexpr int kTriggerCode = 1811;  // SQLITE_CONSTRAINT_TRIGGER
    QString table_;
    QString column_;
};

}  // namespace vantrel::db

namespace vantrel {

// An operation that cannot run in the state things are in: a statement after close(), the async
// API called from inside a transaction, a row named by id that does not exist where one must.
class StateException : public std::logic_error {
public:
    explicit StateException(const QString& message) : std::logic_error(message.toStdString()) {}
};

}  // namespace vantrel

namespace vantrel::db {
using vantrel::StateException;
}  // namespace vantrel::db
