#pragma once
// The values that cross the boundary to SQLite, and result rows read by column name.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vantrel::db {

// NULL, INTEGER or TEXT: the schema holds no other storage class.
using SqlValue = std::variant<std::monostate, int64_t, QString>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }
QString sqlValueText(const SqlValue& v);  // for error messages and text forms

// The column names of one result set, shared by all its rows.
class ColumnIndex {
public:
    explicit ColumnIndex(QStringList names);
    const QStringList& names() const { return names_; }
    int indexOf(const QString& name) const { return index_.value(name, -1); }

private:
    QStringList names_;
    QHash<QString, int> index_;
};

// One result row: column name to stored value.
class ResultRow {
public:
    ResultRow() = default;
    ResultRow(std::shared_ptr<const ColumnIndex> columns, std::vector<SqlValue> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    // The value under `name`, or nullptr when the result has no such column.
    const SqlValue* find(const QString& name) const;
    bool has(const QString& name) const { return find(name) != nullptr; }
    SqlValue value(const QString& name) const;  // NULL when missing

    // Convenience reads; a NULL or missing column reads as 0 / empty text.
    int64_t integer(const QString& name) const;
    QString text(const QString& name) const;

    QStringList columnNames() const { return columns_ ? columns_->names() : QStringList(); }
    const std::vector<SqlValue>& values() const { return values_; }

private:
    std::shared_ptr<const ColumnIndex> columns_;
    std::vector<SqlValue> values_;
};

}  // namespace vantrel::db
