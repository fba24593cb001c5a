#pragma once
// Reading the text of a plain backup file without building a tree. A backup of a busy store is
// hundreds of megabytes: a document tree of it costs many times its size and many seconds, so the
// file is walked once with rapidjson's SAX reader (strict UTF-8, iterative, so deep nesting cannot
// exhaust the stack). The walk checks everything a restore needs before anything is deleted: the
// header, and for every table of the store each row and each value of a declared column; the
// restore then walks again and receives each row as it is read.

#include "core/db/column.h"
#include "core/db/sql_value.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel::backup {

// How a header member was found.
enum class Member { Absent, Null, Text, Other };

struct DecodedBackup {
    int64_t schema = 0;             // 0 when absent
    Member company = Member::Absent;
    QString companyText;            // when company is Text
    Member exportedAt = Member::Absent;
    QString exportedAtText;         // when exportedAt is Text
    int64_t rows = 0;               // elements of every array under "tables", of any table name
};

// One row of a store table as the file holds it: the declared columns it names, in the file's
// key order, and their values ready to bind. Valid only during the call that receives it.
struct BackupRow {
    const db::TableSpec* table = nullptr;
    std::vector<int> columns;  // indexes into table->columns
    std::vector<db::SqlValue> values;
};
using RowSink = std::function<void(const BackupRow&)>;

// Checks `bytes` as a plain backup and gives its header; throws BackupException:
// - not strict UTF-8 JSON, not an object, "format" other than "vantrel-backup", "tables" absent or
//   not an object, a repeated header member or table: "not a backup file";
// - "schema" above the store's schema version: "backup made by a newer version of the app"
//   ("schema" that is not an integer or null: "not a backup file");
// - in a table of the store: a value that is not a list of objects, a row repeating a column, a
//   declared column holding a list, an object, null where the column refuses it, text, a decimal
//   or a whole number beyond 64 bits in a number column, a number in a text column, or a row
//   without a required column: "not a backup file", with the place in the detail
//   (backup::refusal is the rule for one value).
// Numbers are read from their text: a whole number exactly, any other only as "a decimal"; a
// number too long for the JSON reader at all is refused with its byte offset.
// Columns and tables the store does not declare are ignored. With `sink`, every row of a store
// table is handed to it as it is read; an exception from the sink ends the walk and reaches the caller.
DecodedBackup decodeBackup(QByteArrayView bytes, const RowSink* sink = nullptr);

// True only when `bytes` are a JSON object whose "format" is `format`; never throws. A file
// whose first "format" member differs is answered without reading the rest.
bool hasFormat(QByteArrayView bytes, const char* format);

// Calls `onString` with each string member at the top level of a JSON object, its value
// unescaped and valid only during the call (other members are skipped). Throws
// std::runtime_error naming the fault for text that is not a JSON object.
void forEachTopLevelString(QByteArrayView bytes,
                           const std::function<void(QByteArrayView key, QByteArrayView value)>& onString);

}  // namespace vantrel::backup
