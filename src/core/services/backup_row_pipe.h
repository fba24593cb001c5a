#pragma once
// The rows of a backup read on a pool thread and handed over in batches: reading the file (the
// JSON walk, UTF-8 to text) then runs beside the inserts on the store's worker instead of before
// them, which on a file of hundreds of megabytes saves seconds.

#include "core/db/column.h"
#include "core/db/sql_value.h"

#include <QByteArrayView>

#include <functional>
#include <span>

namespace vantrel::backup {

// Calls `take` on the calling thread with every row of the store tables in `bytes`, in file
// order, while a pool thread reads them (decodeBackup with a sink). The values may be moved
// from. An exception from `take` stops the reading and passes on; an error of the reading passes
// on once the rows read before it were taken. Returns only when the reading thread is done, so
// `bytes` may go away afterwards.
using TakeRow = std::function<void(const db::TableSpec& table, std::span<const int> columns,
                                   std::span<db::SqlValue> values)>;
void pipeRows(QByteArrayView bytes, const TakeRow& take);

}  // namespace vantrel::backup
