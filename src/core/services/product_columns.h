#pragma once
// The select list of a products row for lists: every column but the picture, which can be
// hundreds of kilobytes of Base64 per product. A row read from it has no `image`.

#include <QString>

namespace vantrel {

// "p"."id" AS "p.id", … for Product::read(row, alias); with no alias the plain column names,
// for Product::read(row) on a select from products alone.
QString productColumnsWithoutImage(const QString& alias);

}  // namespace vantrel
