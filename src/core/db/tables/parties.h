#pragma once
// parties: the store's customers and suppliers.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_PARTIES_COLUMNS(X)                                                   \
    VANTREL_SYNC_COLUMNS(X)                                                          \
    X(kind, "kind", Text, NotNull)                                                   \
    X(name, "name", Text, NotNull, .maxLength = 120)                                 \
    X(phone, "phone", Text, Nullable)                                                \
    X(address, "address", Text, Nullable)                                            \
    X(nif, "nif", Text, Nullable)                                                    \
    X(nis, "nis", Text, Nullable)                                                    \
    X(rc, "rc", Text, Nullable)                                                      \
    X(openingBalance, "opening_balance", Integer, NotNull, .schemaDefault = "0")     \
    X(creditLimit, "credit_limit", Integer, NotNull, .schemaDefault = "0")           \
    X(priceLevel, "price_level", Integer, NotNull, .schemaDefault = "1")             \
    X(note, "note", Text, Nullable)

VANTREL_TABLE(Party, PartiesCompanion, PartiesTable, "parties", VANTREL_PARTIES_COLUMNS,
              static PartiesCompanion insert(QString kind, QString name, PartiesCompanion rest = {}) {
                  rest.kind = std::move(kind);
                  rest.name = std::move(name);
                  return rest;
              })

namespace partyKinds {
extern const QString customer;  // "customer"
extern const QString supplier;  // "supplier"
}  // namespace partyKinds

// Which of a product's three prices a sale to the party uses.
namespace priceLevels {
inline constexpr int64_t retail = 1;         // price
inline constexpr int64_t semiWholesale = 2;  // price2, else price
inline constexpr int64_t wholesale = 3;      // price3, else price2, else price
}  // namespace priceLevels

// The unit price at a price level: a price below 1 counts as none and the level falls back
// to the next lower one that has a price; any unknown level counts as retail.
inline constexpr int64_t priceAtLevel(int64_t level, int64_t price, int64_t price2, int64_t price3) {
    if (level == priceLevels::wholesale && price3 >= 1) return price3;
    if ((level == priceLevels::wholesale || level == priceLevels::semiWholesale) && price2 >= 1) return price2;
    return price;
}

}  // namespace vantrel::db
