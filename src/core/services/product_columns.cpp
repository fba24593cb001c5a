#include "core/services/product_columns.h"

#include "core/db/table_sql.h"
#include "core/db/tables/products.h"

#include <QStringList>

namespace vantrel {

QString productColumnsWithoutImage(const QString& alias) {
    using db::quoteIdent;
    QStringList cols;
    for (const db::ColumnSpec& c : db::ProductsTable::spec().columns) {
        if (c.sqlName == QLatin1String("image")) continue;
        if (alias.isEmpty()) {
            cols << quoteIdent(c.sqlName);
            continue;
        }
        cols << quoteIdent(alias) + QLatin1Char('.') + quoteIdent(c.sqlName) + QStringLiteral(" AS ") +
                    quoteIdent(alias + QLatin1Char('.') + c.sqlName);
    }
    return cols.join(QStringLiteral(", "));
}

}  // namespace vantrel
