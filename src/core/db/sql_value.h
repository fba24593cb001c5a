#pragma once
// The values that cross the boundary to SQLite, and result rows read by column name.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vantrel::db {

// NULL, INTEGER, REAL or TEXT, as stored. The schema's own columns hold no reals, but an
// expression may yield one (5/2.0, AVG), and backups and replication carry values as stored.
using SqlValue = std::variant<std::monostate, int64_t, double, QString>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }
QString sqlValueText(const SqlValue& v);  // for error messages and text forms
const char* sqlTypeName(const SqlValue& v);  // "null", "integer", "real", "text"

// A value read as a type it does not hold, or a column the result does not have.
class ColumnReadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The column names of one result set, shared by all its rows.
class ColumnIndex {
public:
    explicit ColumnIndex(QStringList names);
    const QStringList& names() const { return names_; }
    // Where `name` is (the last column of that name), or -1. `hint` is where the caller expects it:
    // a row read in declaration order finds each column there without hashing its name.
    int indexOf(const QString& name, int hint = -1) const {
        if (hint >= 0 && hint < names_.size() && lastOfName_[static_cast<size_t>(hint)] && names_[hint] == name)
            return hint;
        return index_.value(name, -1);
    }

private:
    QStringList names_;
    QHash<QString, int> index_;
    std::vector<bool> lastOfName_;  // whether the name at i is found at i (no later column repeats it)
};

// One result row: column name to stored value.
class ResultRow {
public:
    ResultRow() = default;
    ResultRow(std::shared_ptr<const ColumnIndex> columns, std::vector<SqlValue> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    // The value under `name`, or nullptr when the result has no such column.
    // `hint`: where the column is expected (see ColumnIndex::indexOf); the answer is the same.
    const SqlValue* find(const QString& name, int hint = -1) const;
    bool has(const QString& name) const { return find(name) != nullptr; }
    // The value under `name`; a column the result does not have throws ColumnReadException.
    const SqlValue& value(const QString& name) const;

    // Typed reads. NULL reads as 0 / 0.0 / the null text (SUM over no rows); a column the
    // result does not have, or a value of another type, throws ColumnReadException: a
    // misspelt alias or a text in a number column must never read as a silent 0.
    int64_t integer(const QString& name) const;  // INTEGER only
    double real(const QString& name) const;      // REAL or INTEGER
    QString text(const QString& name) const;     // TEXT; an INTEGER or REAL as its digits
    bool isNull(const QString& name) const { return db::isNull(value(name)); }

    QStringList columnNames() const { return columns_ ? columns_->names() : QStringList(); }
    const std::vector<SqlValue>& values() const { return values_; }

private:
    std::shared_ptr<const ColumnIndex> columns_;
    std::vector<SqlValue> values_;
};

}  // namespace vantrel::db
