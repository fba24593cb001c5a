#pragma once
// Conditions and orders that the services' point reads and writes share.

#include <QString>

namespace vantrel {

// One row by its key.
inline const QString kById = QStringLiteral("\"id\" = ?");
// Rows in the order they were made, ties by key.
inline const QString kOldestFirst = QStringLiteral("\"created_at\", \"id\"");

}  // namespace vantrel
