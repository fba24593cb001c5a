#pragma once
// TableHandle<T>: the synchronous face of one table, used only on the store's worker
// (inside run()/transaction()). Every write is checked before any SQL is sent; inserts
// announce their table, updates announce it when they changed a row.
//
// The handles of the store's tables are instantiated once, each in its table's source file
// (extern template below), so the objects that use them only call them.

#include "core/db/session.h"
#include "core/db/table_sql.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel::db {

template <class T>
class TableHandle {
public:
    using Row = typename T::RowType;
    using Companion = typename T::CompanionType;

    explicit TableHandle(Session& session) : s_(session) {}

    const TableSpec& spec() const { return T::spec(); }

    void insert(const Companion& c);
    Row insertReturning(const Companion& c);
    // Insert, or on a key conflict update the existing row with the fields present in `c` only.
    void insertOrUpdate(const Companion& c);

    // Writes the present fields of `c` to every row matching `where`; returns the rows changed.
    int update(const Companion& c, const QString& where, const std::vector<SqlValue>& binds = {});

    // Soft delete (deleted = true) or its undo on the rows matching `where`: sets deleted_at to
    // now or null, and updated_at to now, as every replicated table expects. Returns the rows changed.
    // (A template so that the tables without those columns still instantiate the rest.)
    template <class C = Companion>
    int setDeleted(const QString& where, const std::vector<SqlValue>& binds, bool deleted) {
        const QDateTime now = s_.now();  // one reading: deleted_at and updated_at are the same moment
        C c;
        c.updatedAt = now;
        c.deletedAt = deleted ? std::optional<QDateTime>(now) : std::optional<QDateTime>();
        return update(c, where, binds);
    }

    std::vector<Row> select(const QString& where = {}, const std::vector<SqlValue>& binds = {},
                            const QString& orderBy = {}, int limit = 0);

    // Rows with only the chosen columns (SQL names) and the key read; the rest keep their
    // defaults. Lists that never show a picture or a note read this way.
    std::vector<Row> selectColumns(const QStringList& columns, const QString& where = {},
                                   const std::vector<SqlValue>& binds = {}, const QString& orderBy = {},
                                   int limit = 0);

    // Row by row, nothing collected: `onRow` returns false to stop. `columns` empty = all.
    void forEach(const QStringList& columns, const QString& where, const std::vector<SqlValue>& binds,
                 const QString& orderBy, const std::function<bool(const Row&)>& onRow);

    std::optional<Row> selectOne(const QString& where, const std::vector<SqlValue>& binds = {},
                                 const QString& orderBy = {});

    // The row with this id, deleted or not.
    std::optional<Row> byId(const QString& id);

private:
    static std::optional<int64_t> rowidOf(const Companion& c) {
        return c.rowid.present() ? std::optional<int64_t>(c.rowid.value()) : std::nullopt;
    }

    Statement prepareInsert(const Companion& c, InsertMode mode);

    Session& s_;
};

template <class T>
void TableHandle<T>::insert(const Companion& c) {
    const Statement st = prepareInsert(c, InsertMode::Plain);
    s_.execute(st.sql, st.binds);
    s_.announce({spec().name});
}

template <class T>
auto TableHandle<T>::insertReturning(const Companion& c) -> Row {
    const Statement st = prepareInsert(c, InsertMode::Returning);
    const auto rows = s_.query(st.sql, st.binds);
    s_.announce({spec().name});
    return Row::read(rows.at(0));
}

template <class T>
void TableHandle<T>::insertOrUpdate(const Companion& c) {
    const Statement st = prepareInsert(c, InsertMode::Upsert);
    s_.execute(st.sql, st.binds);
    s_.announce({spec().name});
}

template <class T>
int TableHandle<T>::update(const Companion& c, const QString& where, const std::vector<SqlValue>& binds) {
    const ColumnValues values = c.columnValues();
    validateWrite(spec(), values, false, [&c] { return c.toString(); });
    const auto st = buildUpdate(spec(), values, rowidOf(c), where, binds);
    if (!st) return 0;
    const int changed = s_.execute(st->sql, st->binds);
    if (changed > 0) s_.announce({spec().name});
    return changed;
}

template <class T>
auto TableHandle<T>::select(const QString& where, const std::vector<SqlValue>& binds, const QString& orderBy,
                            int limit) -> std::vector<Row> {
    const auto rows = s_.query(buildSelect(spec(), where, orderBy, limit), binds);
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(Row::read(r));
    return out;
}

template <class T>
auto TableHandle<T>::selectColumns(const QStringList& columns, const QString& where,
                                   const std::vector<SqlValue>& binds, const QString& orderBy, int limit)
    -> std::vector<Row> {
    std::vector<Row> out;
    s_.forEach(buildSelect(spec(), where, orderBy, limit, columns), binds, [&out](const ResultRow& r) {
        out.push_back(Row::read(r, QString(), true));
        return true;
    });
    return out;
}

template <class T>
void TableHandle<T>::forEach(const QStringList& columns, const QString& where, const std::vector<SqlValue>& binds,
                             const QString& orderBy, const std::function<bool(const Row&)>& onRow) {
    const bool partial = !columns.isEmpty();
    s_.forEach(buildSelect(spec(), where, orderBy, 0, columns), binds,
               [&](const ResultRow& r) { return onRow(Row::read(r, QString(), partial)); });
}

template <class T>
auto TableHandle<T>::selectOne(const QString& where, const std::vector<SqlValue>& binds, const QString& orderBy)
    -> std::optional<Row> {
    const auto rows = s_.query(buildSelect(spec(), where, orderBy, 1), binds);
    if (rows.empty()) return std::nullopt;
    return Row::read(rows.front());
}

template <class T>
auto TableHandle<T>::byId(const QString& id) -> std::optional<Row> {
    return selectOne(QStringLiteral("\"id\" = ?"), {id});
}

template <class T>
Statement TableHandle<T>::prepareInsert(const Companion& c, InsertMode mode) {
    const ColumnValues values = c.columnValues();
    validateWrite(spec(), values, true, [&c] { return c.toString(); });
    return buildInsert(spec(), values, rowidOf(c), mode, s_.now());
}

#define VANTREL_DB_EXTERN_TABLE_HANDLE_(Table) extern template class TableHandle<Table>;
VANTREL_ALL_TABLES(VANTREL_DB_EXTERN_TABLE_HANDLE_)
#undef VANTREL_DB_EXTERN_TABLE_HANDLE_

}  // namespace vantrel::db
