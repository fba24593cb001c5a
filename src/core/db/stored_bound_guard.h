#pragma once
// The store's own guard of the one bound (core/money/stored_bound.h): triggers of the store file,
// made from measuredColumns(), refuse every write that would leave an amount or a quantity beyond
// it, or a value that is not a whole number, in such a column. Whoever writes (a service, SQL
// arithmetic such as `qty = qty + ?`, a replicated row) meets the same refusal, and only the
// statement at fault is undone: the caller's transaction decides what follows.
//
// The refusal reaches callers as StoredBoundException (core/db/db_errors.h), naming the table and
// the column.

#include <QString>
#include <QStringList>

namespace vantrel::db {

class Session;

// An SQL test that the value `expr` cannot be kept in a measured column: beyond the bound (a text
// or a blob ranks above every number, a sum past 64 bits has turned real), or a number with a
// fraction. NULL passes.
QString storedValueRefusedSql(const QString& expr);

// Makes the guard's triggers, or makes them again when one is missing or differs from what this
// program makes. Runs at opening, inside the set-up transaction.
void ensureStoredBoundGuard(Session& s);

// The names of the guard's triggers.
QStringList storedBoundGuardTriggers();

// The table and column a refusal message of the guard names, or false for any other message.
bool storedBoundRefusalPlace(const QString& message, QString& table, QString& column);

}  // namespace vantrel::db
