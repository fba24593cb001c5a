#pragma once
// One declaration per table. A table's columns are listed once, as an X-macro:
//
//   #define VANTREL_USERS_COLUMNS(X) VANTREL_SYNC_COLUMNS(X)
//       X(name,    "name",     Text,    NotNull, .maxLength = 80)
//       X(pinHash, "pin_hash", Text,    NotNull, .secret = true)
//       X(role,    "role",     Text,    NotNull, .schemaDefault = "'cashier'")
//   (each line but the last ending in a backslash)
//   VANTREL_TABLE(User, UsersCompanion, UsersTable, "users", VANTREL_USERS_COLUMNS)
//
// and from that one list come the row struct, the partial-write ("Companion") struct,
// the table spec (SQL form, checks) and the reading of result rows, so none can drift.
// X(field, "sql_name", Kind, Null, ColumnOpts designated initialisers...)

#include "core/db/column.h"
#include "core/db/field.h"
#include "core/db/sql_value.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace vantrel::db {

template <ColumnKind K>
struct KindType;
template <> struct KindType<ColumnKind::Text> { using type = QString; };
template <> struct KindType<ColumnKind::Integer> { using type = int64_t; };
template <> struct KindType<ColumnKind::Boolean> { using type = bool; };
template <> struct KindType<ColumnKind::DateTime> { using type = QDateTime; };

// The field type of a column in a row: nullable columns are std::optional.
template <ColumnKind K, Null N>
using RowT = std::conditional_t<N == Null::Nullable, std::optional<typename KindType<K>::type>,
                                typename KindType<K>::type>;

namespace detail {

SqlValue toSqlValue(const QString& v, bool nullable);
SqlValue toSqlValue(int64_t v, bool nullable);
SqlValue toSqlValue(bool v, bool nullable);
SqlValue toSqlValue(const QDateTime& v, bool nullable);
template <class T>
SqlValue toSqlValue(const std::optional<T>& v, bool) {
    return v ? toSqlValue(*v, true) : SqlValue{};
}

// Reads one column; `required` columns fail when null or missing. `hint`: the column's place in
// its declaration, where a result of the table's own columns holds it.
const SqlValue* lookup(const ResultRow& r, const QString& prefix, const QString& sqlName, int hint = -1);
[[noreturn]] void failNullColumn(const QString& prefix, const QString& sqlName);
QString readText(const SqlValue& v);
int64_t readInteger(const SqlValue& v);
QDateTime readDateTime(const SqlValue& v);

template <class T>
struct Reader {
    static T read(const ResultRow& r, const QString& prefix, const QString& sqlName) {
        return from(lookup(r, prefix, sqlName), prefix, sqlName);
    }
    // The value found for the column (null: the result lacks it).
    static T from(const SqlValue* v, const QString& prefix, const QString& sqlName) {
        if (!v || isNull(*v)) failNullColumn(prefix, sqlName);
        return convert(*v);
    }
    static T convert(const SqlValue& v) {
        if constexpr (std::is_same_v<T, QString>) return readText(v);
        else if constexpr (std::is_same_v<T, int64_t>) return readInteger(v);
        else if constexpr (std::is_same_v<T, bool>) return readInteger(v) != 0;
        else return readDateTime(v);
    }
};
template <class T>
struct Reader<std::optional<T>> {
    static std::optional<T> read(const ResultRow& r, const QString& prefix, const QString& sqlName) {
        return from(lookup(r, prefix, sqlName), prefix, sqlName);
    }
    static std::optional<T> from(const SqlValue* v, const QString&, const QString&) {
        if (!v || isNull(*v)) return std::nullopt;
        return Reader<T>::convert(*v);
    }
};

QString showValue(const QString& v);
QString showValue(int64_t v);
QString showValue(bool v);
QString showValue(const QDateTime& v);
template <class T>
QString showValue(const std::optional<T>& v) {
    return v ? showValue(*v) : QStringLiteral("null");
}
template <class T>
QString showField(const Field<T>& f, bool secret) {
    if (f.absent()) return QStringLiteral("absent");
    return secret ? QStringLiteral("<hidden>") : showValue(f.value());
}

inline size_t hashOf(const QString& v) { return qHash(v); }
inline size_t hashOf(int64_t v) { return qHash(v); }
inline size_t hashOf(bool v) { return qHash(v); }
inline size_t hashOf(const QDateTime& v) { return qHash(v.isValid() ? v.toMSecsSinceEpoch() : -1); }
template <class T>
size_t hashOf(const std::optional<T>& v) {
    return v ? hashOf(*v) : 0x9e3779b9u;
}
inline size_t hashCombine(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

}  // namespace detail
}  // namespace vantrel::db

// The six columns that every replicated table begins with.
#define VANTREL_SYNC_COLUMNS(X)                                                          \
    X(id, "id", Text, NotNull, .onInsert = ::vantrel::db::OnInsert::NewId, .key = true) \
    X(createdAt, "created_at", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc) \
    X(updatedAt, "updated_at", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc) \
    X(deletedAt, "deleted_at", DateTime, Nullable)                                       \
    X(deviceId, "device_id", Text, NotNull, .schemaDefault = "''")                       \
    X(version, "version", Integer, NotNull, .schemaDefault = "1")

#define VANTREL_DB_TYPE_(kind, nul) ::vantrel::db::RowT<::vantrel::db::ColumnKind::kind, ::vantrel::db::Null::nul>
#define VANTREL_DB_ROW_MEMBER_(f, sql, kind, nul, ...) VANTREL_DB_TYPE_(kind, nul) f{};
#define VANTREL_DB_COMP_MEMBER_(f, sql, kind, nul, ...) ::vantrel::db::Field<VANTREL_DB_TYPE_(kind, nul)> f;
#define VANTREL_DB_READ_(f, sql, kind, nul, ...)                                                              \
    if (const ::vantrel::db::SqlValue* v = ::vantrel::db::detail::lookup(r, prefix, QStringLiteral(sql), at++); \
        !onlyPresent || v)                                                                                   \
        row.f = ::vantrel::db::detail::Reader<VANTREL_DB_TYPE_(kind, nul)>::from(v, prefix, QStringLiteral(sql));
#define VANTREL_DB_ROW_TEXT_(f, sql, kind, nul, ...)                                        \
    parts << QStringLiteral(#f ": ") +                                                      \
                 (::vantrel::db::ColumnOpts{__VA_ARGS__}.secret ? QStringLiteral("<hidden>") \
                                                                : ::vantrel::db::detail::showValue(f));
#define VANTREL_DB_COMP_TEXT_(f, sql, kind, nul, ...) \
    parts << QStringLiteral(#f ": ") + ::vantrel::db::detail::showField(f, ::vantrel::db::ColumnOpts{__VA_ARGS__}.secret);
#define VANTREL_DB_HASH_(f, sql, kind, nul, ...) seed = ::vantrel::db::detail::hashCombine(seed, ::vantrel::db::detail::hashOf(f));
#define VANTREL_DB_VALUE_(f, sql, kind, nul, ...)                                                         \
    out.push_back(f.present() ? std::optional<::vantrel::db::SqlValue>(::vantrel::db::detail::toSqlValue(  \
                                    f.value(), ::vantrel::db::Null::nul == ::vantrel::db::Null::Nullable)) \
                              : std::nullopt);
#define VANTREL_DB_COPY_(f, sql, kind, nul, ...) \
    if (changes.f.present()) out.f = changes.f;
#define VANTREL_DB_SPEC_(f, sql, kind, nul, ...)                                                            \
    s.columns.push_back(::vantrel::db::ColumnSpec{QStringLiteral(sql), QStringLiteral(#f),                   \
                                                  ::vantrel::db::ColumnKind::kind,                           \
                                                  ::vantrel::db::Null::nul == ::vantrel::db::Null::Nullable, \
                                                  ::vantrel::db::ColumnOpts{__VA_ARGS__}});

// Declares Row, Companion and Table (the holder of its TableSpec) for one table. Anything after COLUMNS
// is pasted into the Companion: each table gives its `insert` construction there, taking the
// required columns as plain values and the rest as an optional partial write.
//
// Only declarations: the bodies (row reading, text forms, column values, the TableSpec) come from
// VANTREL_TABLE_DEFINITIONS in the table's own source file, so that they are compiled once
// rather than in every object that names the table.
#define VANTREL_TABLE(Row, Companion, Table, sqlTable, COLUMNS, ...)                                  \
    struct Row {                                                                                   \
        COLUMNS(VANTREL_DB_ROW_MEMBER_)                                                            \
        bool operator==(const Row&) const = default;                                               \
        size_t hash() const;                                                                       \
        QString toString() const;                                                                  \
        /* Reads a result row; `prefix` names the table in a join ("products" → products.name).    \
           With `onlyPresent`, columns the result lacks keep their default (a read of chosen columns). */ \
        static Row read(const ::vantrel::db::ResultRow& r, const QString& prefix = QString(),      \
                        bool onlyPresent = false);                                                 \
        /* The outer-joined side of a join: none when its key reads null. */                      \
        static std::optional<Row> readOptional(const ::vantrel::db::ResultRow& r,                  \
                                               const QString& prefix = QString());                 \
    };                                                                                             \
    struct Companion {                                                                             \
        COLUMNS(VANTREL_DB_COMP_MEMBER_)                                                           \
        ::vantrel::db::Field<int64_t> rowid;                                                       \
        __VA_ARGS__ /* the table's own members, such as its insert(required…) construction */     \
        bool operator==(const Companion&) const = default;                                         \
        /* One entry per column in column order: none = absent. */                                 \
        std::vector<std::optional<::vantrel::db::SqlValue>> columnValues() const;                  \
        /* A copy in which every field present in `changes` replaces this one's. */                \
        Companion copyWith(const Companion& changes) const;                                        \
        QString toString() const;                                                                  \
    };                                                                                             \
    struct Table {                                                                                 \
        using RowType = Row;                                                                       \
        using CompanionType = Companion;                                                           \
        static const ::vantrel::db::TableSpec& spec();                                             \
    };                                                                                             \
    inline size_t qHash(const Row& row, size_t seed = 0) { return row.hash() ^ seed; }

// The bodies of what VANTREL_TABLE declares; once per table, in its source file.
#define VANTREL_TABLE_DEFINITIONS(Row, Companion, Table, sqlTable, COLUMNS)                           \
    size_t Row::hash() const {                                                                     \
        size_t seed = 0;                                                                           \
        COLUMNS(VANTREL_DB_HASH_)                                                                  \
        return seed;                                                                               \
    }                                                                                              \
    QString Row::toString() const {                                                                \
        QStringList parts;                                                                         \
        COLUMNS(VANTREL_DB_ROW_TEXT_)                                                              \
        return QStringLiteral(#Row "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');     \
    }                                                                                              \
    Row Row::read(const ::vantrel::db::ResultRow& r, const QString& prefix, bool onlyPresent) {    \
        Row row;                                                                                   \
        int at = 0; /* the column's place in the declaration */                                   \
        COLUMNS(VANTREL_DB_READ_)                                                                  \
        return row;                                                                                \
    }                                                                                              \
    std::optional<Row> Row::readOptional(const ::vantrel::db::ResultRow& r, const QString& prefix) { \
        const auto& key = Table::spec().columns[static_cast<size_t>(Table::spec().key.front())];   \
        const ::vantrel::db::SqlValue* v = ::vantrel::db::detail::lookup(r, prefix, key.sqlName);  \
        if (!v || ::vantrel::db::isNull(*v)) return std::nullopt;                                  \
        return read(r, prefix);                                                                    \
    }                                                                                              \
    std::vector<std::optional<::vantrel::db::SqlValue>> Companion::columnValues() const {          \
        std::vector<std::optional<::vantrel::db::SqlValue>> out;                                   \
        COLUMNS(VANTREL_DB_VALUE_)                                                                 \
        return out;                                                                                \
    }                                                                                              \
    Companion Companion::copyWith(const Companion& changes) const {                                \
        Companion out = *this;                                                                     \
        COLUMNS(VANTREL_DB_COPY_)                                                                  \
        if (changes.rowid.present()) out.rowid = changes.rowid;                                    \
        return out;                                                                                \
    }                                                                                              \
    QString Companion::toString() const {                                                          \
        QStringList parts;                                                                         \
        COLUMNS(VANTREL_DB_COMP_TEXT_)                                                             \
        parts << QStringLiteral("rowid: ") + ::vantrel::db::detail::showField(rowid, false);       \
        return QStringLiteral(#Companion "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'); \
    }                                                                                              \
    const ::vantrel::db::TableSpec& Table::spec() {                                                \
        static const ::vantrel::db::TableSpec s = [] {                                             \
            ::vantrel::db::TableSpec s;                                                            \
            s.name = QStringLiteral(sqlTable);                                                     \
            COLUMNS(VANTREL_DB_SPEC_)                                                              \
            for (int i = 0; i < static_cast<int>(s.columns.size()); ++i)                           \
                if (s.columns[static_cast<size_t>(i)].opts.key) s.key.push_back(i);                \
            return s;                                                                              \
        }();                                                                                       \
        return s;                                                                                  \
    }
