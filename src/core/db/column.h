#pragma once
// How a table is declared: its columns, each with kind, nullability, default,
// constraint and length bounds. Everything else (SQL, checks, row reading) follows from it.

#include <QString>

#include <vector>

namespace vantrel::db {

enum class ColumnKind { Text, Integer, Boolean, DateTime };
enum class Null { NotNull, Nullable };
enum class OnInsert { None, NewId, NowUtc };

// What a column declares beyond its name, kind and nullability.
struct ColumnOpts {
    const char* schemaDefault = nullptr;  // SQL literal after DEFAULT: "0", "1", "'pcs'", "''"
    OnInsert onInsert = OnInsert::None;
    const char* references = nullptr;  // table name of a REFERENCES <table> (id)
    int maxLength = 0;                 // bounded text: 1 .. maxLength UTF-16 code units; 0 = unbounded
    bool key = false;                  // part of the primary key
    bool secret = false;               // never shown in text forms (hashes)
};

struct ColumnSpec {
    QString sqlName;
    QString fieldName;
    ColumnKind kind;
    bool nullable;
    ColumnOpts opts;

    // NOT NULL with neither a schema default nor an on-insert default.
    bool requiredOnInsert() const {
        return !nullable && opts.schemaDefault == nullptr && opts.onInsert == OnInsert::None;
    }
};

struct TableSpec {
    QString name;
    std::vector<ColumnSpec> columns;
    std::vector<int> key;  // indexes into columns, in key order

    int indexOf(const QString& sqlName) const;
    const ColumnSpec* column(const QString& sqlName) const;
    bool hasColumn(const QString& sqlName) const { return indexOf(sqlName) >= 0; }
};

}  // namespace vantrel::db
