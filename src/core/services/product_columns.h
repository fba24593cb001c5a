#pragma once
// The select list of a products row for lists: every column but the picture, which can be
// hundreds of kilobytes of Base64 per product. A row read from it has no `image`.

#include <QString>

namespace vantrel {

// "p"."id" AS "p.id", … for Product::read(row, alias), beside another table's columns.
QString productColumnsWithoutImage(const QString& alias);
// "p"."id" AS "id", …: the plain column names, for Product::read(row) (no name is built per
// row and column, which counts on long lists).
QString plainProductColumnsWithoutImage(const QString& alias);

}  // namespace vantrel
