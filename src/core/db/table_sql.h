#pragma once
// The SQL forms of tables, columns and writes, and the checks made before a write.
// All identifiers come from our own table declarations; every value is bound.

#include "core/db/column.h"
#include "core/db/sql_value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel::db {

// A statement with its bound values, in placeholder order.
struct Statement {
    QString sql;
    std::vector<SqlValue> binds;
};

using ColumnValues = std::vector<std::optional<SqlValue>>;  // per column; none = absent

QString quoteIdent(const QString& name);
QString sqlLiteral(const QString& text);  // 'it''s'
// Ids bound as one parameter, a JSON list that SQL reads with `IN (SELECT value FROM json_each(?))`:
// one statement for any number of ids, without a placeholder per id.
QString jsonList(const QStringList& ids);

QString columnSql(const ColumnSpec& c);                              // "name" TEXT NOT NULL …
QString createTableSql(const TableSpec& t);                          // CREATE TABLE IF NOT EXISTS …;
QString addColumnSql(const TableSpec& t, const QString& sqlColumn);  // ALTER TABLE … ADD COLUMN …;

// Checks a partial write; throws InvalidDataException listing every failing field. The text form
// of the write is only built when the check fails.
void validateWrite(const TableSpec& t, const ColumnValues& values, bool forInsert,
                   const std::function<QString()>& writeText);
inline void validateWrite(const TableSpec& t, const ColumnValues& values, bool forInsert, const QString& writeText) {
    validateWrite(t, values, forInsert, [&writeText] { return writeText; });
}

enum class InsertMode { Plain, Returning, Upsert };

// INSERT of the present fields plus on-insert defaults (new id, `now`).
// Upsert: ON CONFLICT(key) DO UPDATE SET the present non-key fields, or DO NOTHING when there are none.
Statement buildInsert(const TableSpec& t, const ColumnValues& values, const std::optional<int64_t>& rowid,
                      InsertMode mode, const QDateTime& now);

// UPDATE of the present fields on the rows matching `where` (an SQL condition, may be empty);
// none when no field is present (nothing is sent).
std::optional<Statement> buildUpdate(const TableSpec& t, const ColumnValues& values,
                                     const std::optional<int64_t>& rowid, const QString& where,
                                     const std::vector<SqlValue>& whereBinds);

// The select list of one table in a join: "a"."col" AS "a.col", … so that each side's row is
// read back with Row::read(row, alias) (or readOptional for an outer-joined side).
QString joinColumns(const TableSpec& t, const QString& alias);

// SELECT * FROM "t" [WHERE …] [ORDER BY …] [LIMIT n]; with `columns` (SQL names of the table's
// declared columns; anything else throws std::invalid_argument) only those and the key.
QString buildSelect(const TableSpec& t, const QString& where, const QString& orderBy, int limit,
                    const QStringList& columns = {});

}  // namespace vantrel::db
