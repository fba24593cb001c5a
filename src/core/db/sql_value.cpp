/*
 * Turns stored values into text and type names, and reads a row's values by column name. A typed
 * read finds the value through the row's shared column index, then tests which type it holds; a
 * missing column or a wrong type ends in one helper that throws.
 */
#include "core/db/sql_value.h"

#include <cmath>

namespace vantrel::db {

QString sqlValueText(const SqlValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return QString::number(*i);
    // Seventeen significant digits are enough for a double to be read back as the same value.
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d, 'g', 17);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return QStringLiteral("null");
}

const char* sqlTypeName(const SqlValue& v) {
    // The cases follow the order of the alternatives in SqlValue, so reordering the variant would
    // give wrong names here; NULL, index 0, takes the default.
    switch (v.index()) {
    case 1: return "integer";
    case 2: return "real";
    case 3: return "text";
    default: return "null";
    }
}

ColumnIndex::ColumnIndex(QStringList names) : names_(std::move(names)) {
    index_.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i) index_.insert(names_[i], i);
    lastOfName_.resize(static_cast<size_t>(names_.size()));
    // Runs after the index is full, as a repeated name overwrites its earlier position. With the
    // names id, qty, id the index holds id at 2 and the flags are false, true, true, so a hint of
    // 0 for id falls through to the hash and yields 2.
    for (int i = 0; i < names_.size(); ++i) lastOfName_[static_cast<size_t>(i)] = index_.value(names_[i]) == i;
}

const SqlValue* ResultRow::find(const QString& name, int hint) const {
    if (!columns_) return nullptr;
    const int i = columns_->indexOf(name, hint);
    // The position comes from the names alone, so a row must carry a value for each column.
    return i < 0 ? nullptr : &values_[static_cast<size_t>(i)];
}

namespace {

[[noreturn]] void failRead(const QString& name, const char* wanted, const SqlValue* v) {
    if (!v) throw ColumnReadException("the result has no column " + name.toStdString());
    throw ColumnReadException("column " + name.toStdString() + " holds " + sqlTypeName(*v) + ", not " + wanted);
}

}  // namespace

const SqlValue& ResultRow::value(const QString& name) const {
    const SqlValue* v = find(name);
    if (!v) failRead(name, "a value", v);
    return *v;
}

int64_t ResultRow::integer(const QString& name) const {
    const SqlValue* v = find(name);
    if (v) {
        if (const auto* i = std::get_if<int64_t>(v)) return *i;
        if (db::isNull(*v)) return 0;
    }
    // Reached with null for a missing column, or with a value that is neither an integer nor NULL;
    // it never returns, so no result is needed after it.
    failRead(name, "an integer", v);
}

double ResultRow::real(const QString& name) const {
    const SqlValue* v = find(name);
    if (v) {
        if (const auto* d = std::get_if<double>(v)) return *d;
        if (const auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
        if (db::isNull(*v)) return 0.0;
    }
    failRead(name, "a real", v);
}

QString ResultRow::text(const QString& name) const {
    const SqlValue* v = find(name);
    if (!v) failRead(name, "a text", v);
    // Tested first, because sqlValueText would give the word "null" for it.
    if (db::isNull(*v)) return QString();
    return sqlValueText(*v);
}

}  // namespace vantrel::db
