/*
 * Turns table declarations and partial rows into SQLite text with bound values, and converts
 * single values between Qt types and SqlValue. A write arrives as ColumnValues, one slot per
 * column in declaration order; validateWrite judges it, and buildInsert or buildUpdate makes a
 * Statement of it. Every ? must meet its value at the same position in the binds, so text and
 * binds have to walk the columns in one order. Reading goes the other way: lookup finds a column
 * by its plain name or by the alias joinColumns gave it. Only buildInsert keeps state between
 * calls, a per-thread store of texts.
 */
#include "core/db/table_sql.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include "core/db/db_errors.h"
#include "core/db/ids.h"
#include "core/db/table_macros.h"

#include <QStringList>

namespace vantrel::db {

// Names are compared exactly, case included; -1 means that the table has no such column.
int TableSpec::indexOf(const QString& sqlName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sqlName == sqlName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the spec's own vector, so it holds only while the spec lives and its
// columns stay unchanged.
const ColumnSpec* TableSpec::column(const QString& sqlName) const {
    const int i = indexOf(sqlName);
    return i < 0 ? nullptr : &columns[static_cast<size_t>(i)];
}

// A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
QString quoteIdent(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString sqlLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// An empty list gives [], from which json_each yields no rows, so the IN test matches nothing.
QString jsonList(const QStringList& ids) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

// The pieces follow a fixed order: name, type, nullability, default, then reference or check. A
// NotNull Text column employee_id that references employees gives "employee_id" TEXT NOT NULL
// REFERENCES employees (id).
QString columnSql(const ColumnSpec& c) {
    QString s = quoteIdent(c.sqlName);
    s += c.kind == ColumnKind::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER");
    s += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // The default goes in as raw SQL, so a text default must carry its own quotes in the
    // declaration.
    if (c.opts.schemaDefault) s += QStringLiteral(" DEFAULT ") + QString::fromUtf8(c.opts.schemaDefault);
    if (c.opts.references)
        s += QStringLiteral(" REFERENCES ") + QString::fromUtf8(c.opts.references) + QStringLiteral(" (id)");
    else if (c.kind == ColumnKind::Boolean)
        s += QStringLiteral(" CHECK (") + quoteIdent(c.sqlName) + QStringLiteral(" IN (0, 1))");
    return s;
}

QString createTableSql(const TableSpec& t) {
    QStringList cols;
    for (const auto& c : t.columns) cols << columnSql(c);
    QStringList keys;
    // The key holds positions in the column list, and their order becomes the column order of the
    // primary key. It needs at least one entry, since the clause is written in any case.
    for (int k : t.key) keys << quoteIdent(t.columns[static_cast<size_t>(k)].sqlName);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdent(t.name) + QStringLiteral(" (") +
           cols.join(QStringLiteral(", ")) + QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) +
           QStringLiteral("));");
}

// SQLite refuses to add a NOT NULL column without a non-null default to a table that has rows, so
// such a column needs a schemaDefault.
QString addColumnSql(const TableSpec& t, const QString& sqlColumn) {
    const ColumnSpec* c = t.column(sqlColumn);
    if (!c) throw std::invalid_argument("unknown column " + sqlColumn.toStdString());
    return QStringLiteral("ALTER TABLE ") + quoteIdent(t.name) + QStringLiteral(" ADD COLUMN ") + columnSql(*c) +
           QLatin1Char(';');
}

void validateWrite(const TableSpec& t, const ColumnValues& values, bool forInsert,
                   const std::function<QString()>& writeText) {
    std::vector<InvalidDataException::Failure> failures;
    // Failures are collected over all columns before anything is thrown, so the caller learns of
    // them at once.
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnSpec& c = t.columns[i];
        // A list shorter than the columns counts as absent for the rest. The conditional makes a
        // copy, which the reference keeps alive for this pass of the loop.
        const std::optional<SqlValue>& v = i < values.size() ? values[i] : std::nullopt;
        // Absent and null differ: an absent field is left alone by an update and matters only on
        // insert, while a null is a value to be written.
        if (!v) {
            if (forInsert && c.requiredOnInsert())
                failures.push_back({c.fieldName, QStringLiteral("required but missing")});
            continue;
        }
        if (isNull(*v)) {
            if (!c.nullable) failures.push_back({c.fieldName, QStringLiteral("null not allowed")});
            continue;
        }
        // A maximum also brings a minimum of one character. With maxLength 60, sizes 1 to 60 pass,
        // while 0 and 61 fail; without a maximum, empty text passes. Sizes count UTF-16 units, so
        // a character outside the basic plane counts twice.
        if (c.opts.maxLength > 0) {
            if (const auto* s = std::get_if<QString>(&*v)) {
                if (s->size() < 1)
                    failures.push_back({c.fieldName, QStringLiteral("shorter than 1")});
                else if (s->size() > c.opts.maxLength)
                    failures.push_back(
                        {c.fieldName, QStringLiteral("longer than the maximum of %1").arg(c.opts.maxLength)});
            }
        }
    }
    if (!failures.empty()) throw InvalidDataException(writeText(), std::move(failures));
}

namespace {

// The INSERT text for the columns bound (present, or filled on insert), in column order; for an
// upsert its conflict clause, which sets the present fields again.
QString buildInsertText(const TableSpec& t, const ColumnValues& values, const std::optional<int64_t>& rowid,
                        InsertMode mode) {
    QStringList names, marks;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnSpec& c = t.columns[i];
        const bool present = i < values.size() && values[i].has_value();
        // A column neither given nor filled here is left out of the statement, so the schema's
        // default, or null, applies to it.
        if (!present && c.opts.onInsert != OnInsert::NewId && c.opts.onInsert != OnInsert::NowUtc) continue;
        names << quoteIdent(c.sqlName);
        marks << QStringLiteral("?");
    }
    if (rowid) {
        names << QStringLiteral("rowid");
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(t.name);
    // SQLite does not accept an empty column list, so a row without any bound column needs this
    // form.
    if (names.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (mode == InsertMode::Returning) sql += QStringLiteral(" RETURNING *");
    if (mode != InsertMode::Upsert) return sql;

    QStringList keys;
    for (int k : t.key) keys << quoteIdent(t.columns[static_cast<size_t>(k)].sqlName);
    QStringList sets;
    bool anyNonKey = false;
    // Only given fields are set again. A column that was merely filled for the insert, such as a
    // new id or the current time, keeps its old value in an existing row.
    for (size_t i = 0; i < t.columns.size() && i < values.size(); ++i) {
        if (!values[i]) continue;
        anyNonKey = anyNonKey || !t.columns[i].opts.key;
        sets << quoteIdent(t.columns[i].sqlName) + QStringLiteral(" = ?");
    }
    sql += QStringLiteral(" ON CONFLICT(") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Nothing to change on an existing row: an empty SET (or one of the key alone) would be wrong.
    if (!anyNonKey)
        sql += QStringLiteral(" DO NOTHING");
    else
        sql += QStringLiteral(" DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    return sql;
}

}  // namespace

// Binds are gathered on every call, while the text comes from the store if its shape is known.
// Take an upsert into t with columns id (key), at (NowUtc) and note, where id is a and note is x:
// the store key is t|u|1d1, the insert binds a, now, x, and the conflict clause binds a, x again.
Statement buildInsert(const TableSpec& t, const ColumnValues& values, const std::optional<int64_t>& rowid,
                      InsertMode mode, const QDateTime& now) {
    // The statement text depends only on the mode and on which columns are bound: keep it, per
    // thread (each store's worker has its own), instead of building the same text on every write.
    thread_local QHash<QByteArray, QString> texts;
    Statement st;
    // Room for the worst case: each column twice, in an upsert, and the rowid once.
    st.binds.reserve(t.columns.size() * 2 + 1);
    QByteArray key;
    key.reserve(t.name.size() + 4 + static_cast<qsizetype>(t.columns.size()));
    // The name stands for the whole spec in the store key, so two specs that share a name must
    // also share their columns.
    key.append(t.name.toUtf8());
    key.append(mode == InsertMode::Returning ? "|r|" : mode == InsertMode::Upsert ? "|u|" : "|p|");
    bool anyNonKey = false;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnSpec& c = t.columns[i];
        const std::optional<SqlValue>& v = i < values.size() ? values[i] : std::nullopt;
        // A given value wins over the on-insert fill, even when it is null.
        if (v) {
            st.binds.push_back(*v);
            anyNonKey = anyNonKey || !c.opts.key;
        } else if (c.opts.onInsert == OnInsert::NewId) {
            st.binds.emplace_back(newIdAt(now.toMSecsSinceEpoch()));
        } else if (c.opts.onInsert == OnInsert::NowUtc) {
            st.binds.emplace_back(static_cast<int64_t>(now.toSecsSinceEpoch()));
        } else {
            key.append('0');
            continue;
        }
        // Given and filled columns need different marks: both appear in the INSERT part, but only
        // the given ones in the conflict clause, so their texts differ.
        key.append(v ? '1' : 'd');
    }
    // The rowid is bound after the columns and before the conflict clause, just where
    // buildInsertText puts its placeholder.
    if (rowid) {
        key.append('r');
        st.binds.emplace_back(*rowid);
    }
    // This must agree with the DO NOTHING choice in buildInsertText: with only key fields given,
    // the text has no SET and extra binds would match no placeholder.
    if (mode == InsertMode::Upsert && anyNonKey) {
        // The conflict clause sets the present fields again, in column order.
        for (size_t i = 0; i < t.columns.size() && i < values.size(); ++i)
            if (values[i]) st.binds.push_back(*values[i]);
    }
    if (const auto it = texts.constFind(key); it != texts.constEnd()) {
        st.sql = *it;
        return st;
    }
    st.sql = buildInsertText(t, values, rowid, mode);
    // Bounds the store's size. Dropping all texts costs only rebuilding them, and the statement in
    // hand keeps its own string.
    if (texts.size() > 512) texts.clear();
    texts.insert(key, st.sql);
    return st;
}

// Binds go in as fields, rowid, then the condition's values, matching the text from left to right.
// An empty condition updates every row of the table.
std::optional<Statement> buildUpdate(const TableSpec& t, const ColumnValues& values,
                                     const std::optional<int64_t>& rowid, const QString& where,
                                     const std::vector<SqlValue>& whereBinds) {
    Statement st;
    QStringList sets;
    for (size_t i = 0; i < t.columns.size() && i < values.size(); ++i) {
        if (!values[i]) continue;
        sets << quoteIdent(t.columns[i].sqlName) + QStringLiteral(" = ?");
        st.binds.push_back(*values[i]);
    }
    if (rowid) {
        sets << QStringLiteral("rowid = ?");
        st.binds.emplace_back(*rowid);
    }
    if (sets.isEmpty()) return std::nullopt;
    st.sql = QStringLiteral("UPDATE ") + quoteIdent(t.name) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.isEmpty()) st.sql += QStringLiteral(" WHERE ") + where;
    for (const auto& b : whereBinds) st.binds.push_back(b);
    return st;
}

// The alias is quoted as one name with the dot inside, which is the very name lookup asks for when
// given a prefix.
QString joinColumns(const TableSpec& t, const QString& alias) {
    QStringList cols;
    for (const auto& c : t.columns)
        cols << quoteIdent(alias) + QLatin1Char('.') + quoteIdent(c.sqlName) + QStringLiteral(" AS ") +
                    quoteIdent(alias + QLatin1Char('.') + c.sqlName);
    return cols.join(QStringLiteral(", "));
}

// Key columns come first, then the requested ones in their order, without repeats: with key id,
// asking for note, id, note gives "id", "note".
QString selectList(const TableSpec& t, const QStringList& columns) {
    if (columns.isEmpty()) return QStringLiteral("*");
    QStringList parts;
    // The key always comes along, so a partly read row can still be written back or found again.
    for (const int k : t.key) parts << quoteIdent(t.columns[static_cast<size_t>(k)].sqlName);
    for (const QString& name : columns) {
        const auto it = std::find_if(t.columns.begin(), t.columns.end(),
                                     [&](const ColumnSpec& c) { return c.sqlName == name; });
        // Only names of our own declarations reach the SQL text.
        if (it == t.columns.end())
            throw std::invalid_argument("table " + t.name.toStdString() + " has no column \"" +
                                        name.left(80).toStdString() + "\"");
        const QString quoted = quoteIdent(it->sqlName);
        if (!parts.contains(quoted)) parts << quoted;
    }
    return parts.join(QStringLiteral(", "));
}

// The condition and the ordering go in as raw SQL, and only the text is returned, so the caller
// must bind the values for placeholders in the condition.
QString buildSelect(const TableSpec& t, const QString& where, const QString& orderBy, int limit,
                    const QStringList& columns) {
    // Built in place, in one allocation: a point read (a scan) builds its text at every call.
    const QString list = selectList(t, columns);
    QString sql;
    sql.reserve(list.size() + t.name.size() + where.size() + orderBy.size() + 48);
    sql += QLatin1String("SELECT ");
    sql += list;
    sql += QLatin1String(" FROM ");
    sql += quoteIdent(t.name);
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ");
        sql += where;
    }
    if (!orderBy.isEmpty()) {
        sql += QLatin1String(" ORDER BY ");
        sql += orderBy;
    }
    // Zero or a negative limit means no limit, not an empty result.
    if (limit > 0) {
        sql += QLatin1String(" LIMIT ");
        sql += QString::number(limit);
    }
    return sql;
}

namespace detail {

SqlValue toSqlValue(const QString& v, bool nullable) {
    // A null QString is "no text": null where the column allows it, else the empty text.
    if (v.isNull()) return nullable ? SqlValue{} : SqlValue{QString(QLatin1String(""))};
    return v;
}
SqlValue toSqlValue(int64_t v, bool) { return v; }
// Stored as 0 or 1, the two values that the CHECK in columnSql admits.
SqlValue toSqlValue(bool v, bool) { return static_cast<int64_t>(v ? 1 : 0); }
SqlValue toSqlValue(const QDateTime& v, bool) {
    // An invalid date-time is no instant at all: it counts as null, never as 1970.
    if (!v.isValid()) return SqlValue{};
    // Whole seconds are stored, so milliseconds do not survive a round trip.
    return static_cast<int64_t>(v.toSecsSinceEpoch());
}

// The position hint is passed on only for a plain row, not for one side of a join.
const SqlValue* lookup(const ResultRow& r, const QString& prefix, const QString& sqlName, int hint) {
    return prefix.isEmpty() ? r.find(sqlName, hint) : r.find(prefix + QLatin1Char('.') + sqlName);
}

// Does not return: it always throws, naming the column as lookup searched for it.
void failNullColumn(const QString& prefix, const QString& sqlName) {
    const QString name = prefix.isEmpty() ? sqlName : prefix + QLatin1Char('.') + sqlName;
    throw std::runtime_error("column " + name.toStdString() + " may not be null but reads null or is missing");
}

// More lenient than readInteger: a value of another type is shown as text instead of being
// refused.
QString readText(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return sqlValueText(v);
}

// Null is refused here too, so callers must deal with nullable columns beforehand.
int64_t readInteger(const SqlValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return *i;
    // A text or a real in a number column is damaged data: reading it as 0 would show a
    // wrong price or stock without a word.
    throw ColumnReadException(std::string("a number column holds ") + sqlTypeName(v) + " \"" +
                              sqlValueText(v).left(40).toStdString() + "\"");
}

// The stored seconds name an instant; local time only affects how it is shown.
QDateTime readDateTime(const SqlValue& v) {
    return QDateTime::fromSecsSinceEpoch(readInteger(v), Qt::LocalTime);
}

QString showValue(const QString& v) { return v; }
QString showValue(int64_t v) { return QString::number(v); }
QString showValue(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString showValue(const QDateTime& v) { return v.isValid() ? v.toString(Qt::ISODate) : QStringLiteral("null"); }

}  // namespace detail
}  // namespace vantrel::db
