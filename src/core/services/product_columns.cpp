/*
 * Builds the select list from the table's own column spec, so a column added there appears here
 * without an edit; both public functions differ only in the AS names.
 */
#include "core/services/product_columns.h"

#include "core/db/table_sql.h"
#include "core/db/tables/products.h"

#include <QStringList>

namespace vantrel {

namespace {

QString columns(const QString& alias, bool prefixed) {
    using db::quoteIdent;
    QStringList cols;
    for (const db::ColumnSpec& c : db::ProductsTable::spec().columns) {
        if (c.sqlName == QLatin1String("image")) continue;
        // The alias and column are quoted together after AS, making "p.id" one name containing a
        // dot.
        cols << quoteIdent(alias) + QLatin1Char('.') + quoteIdent(c.sqlName) + QStringLiteral(" AS ") +
                    quoteIdent(prefixed ? alias + QLatin1Char('.') + c.sqlName : c.sqlName);
    }
    return cols.join(QStringLiteral(", "));
}

}  // namespace

QString productColumnsWithoutImage(const QString& alias) { return columns(alias, true); }

QString plainProductColumnsWithoutImage(const QString& alias) { return columns(alias, false); }

}  // namespace vantrel
