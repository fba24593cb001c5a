#pragma once
// products: the catalogue, one row per item sold or bought (goods, services, dishes).

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_PRODUCTS_COLUMNS(X)                                                          \
    VANTREL_SYNC_COLUMNS(X)                                                                  \
    X(name, "name", Text, NotNull, .maxLength = 120)                                         \
    X(barcode, "barcode", Text, Nullable)                                                    \
    X(sku, "sku", Text, Nullable)                                                            \
    X(categoryId, "category_id", Text, Nullable, .references = "categories")                 \
    X(unit, "unit", Text, NotNull, .schemaDefault = "'pcs'")                                 \
    X(price, "price", Integer, NotNull, .schemaDefault = "0")                                \
    X(price2, "price2", Integer, NotNull, .schemaDefault = "0")                              \
    X(price3, "price3", Integer, NotNull, .schemaDefault = "0")                              \
    X(cost, "cost", Integer, NotNull, .schemaDefault = "0")                                  \
    X(taxRate, "tax_rate", Integer, NotNull, .schemaDefault = "0")                           \
    X(minStock, "min_stock", Integer, NotNull, .schemaDefault = "0")                         \
    X(trackStock, "track_stock", Boolean, NotNull, .schemaDefault = "1")                     \
    X(quick, "quick", Boolean, NotNull, .schemaDefault = "0")                                \
    X(note, "note", Text, Nullable)                                                          \
    X(location, "location", Text, Nullable)                                                  \
    X(active, "active", Boolean, NotNull, .schemaDefault = "1")                              \
    X(image, "image", Text, Nullable)

VANTREL_TABLE(Product, ProductsCompanion, ProductsTable, "products", VANTREL_PRODUCTS_COLUMNS,
              static ProductsCompanion insert(QString name, ProductsCompanion rest = {}) {
                  rest.name = std::move(name);
                  return rest;
              })

// The units a product is counted in; every quantity is thousandths of one of them.
namespace units {
extern const QString pcs;  // "pcs"
extern const QString kg;  // "kg"
extern const QString l;  // "l"
extern const QString m;  // "m"
extern const QString box;  // "box"
}  // namespace units

// The hidden product that carries a restaurant bill's delivery fee is found by this item code.
extern const QString deliveryProductSku;  // "_delivery"

}  // namespace vantrel::db
