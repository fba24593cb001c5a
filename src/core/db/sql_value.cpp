#include "core/db/sql_value.h"

namespace vantrel::db {

QString sqlValueText(const SqlValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return QString::number(*i);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return QStringLiteral("null");
}

ColumnIndex::ColumnIndex(QStringList names) : names_(std::move(names)) {
    index_.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i) index_.insert(names_[i], i);
}

const SqlValue* ResultRow::find(const QString& name) const {
    if (!columns_) return nullptr;
    const int i = columns_->indexOf(name);
    return i < 0 ? nullptr : &values_[static_cast<size_t>(i)];
}

SqlValue ResultRow::value(const QString& name) const {
    const SqlValue* v = find(name);
    return v ? *v : SqlValue{};
}

int64_t ResultRow::integer(const QString& name) const {
    const SqlValue* v = find(name);
    if (!v) return 0;
    if (const auto* i = std::get_if<int64_t>(v)) return *i;
    if (const auto* s = std::get_if<QString>(v)) return s->toLongLong();
    return 0;
}

QString ResultRow::text(const QString& name) const {
    const SqlValue* v = find(name);
    if (!v || isNull(*v)) return QString();
    return sqlValueText(*v);
}

}  // namespace vantrel::db
