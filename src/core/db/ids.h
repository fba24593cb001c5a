#pragma once
// Row ids and row times shared by every table.

#include <QDateTime>
#include <QString>

namespace vantrel::db {

// A new UUID version 7 in lower-case 8-4-4-4-12 form: ids of a later millisecond sort after earlier ones.
QString newId();
QString newIdAt(qint64 unixMillis);  // the same, for a given time

// The current instant in UTC, as written into created_at / updated_at.
QDateTime nowUtc();

}  // namespace vantrel::db
