#pragma once
// users: the people who sign in to the store.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_USERS_COLUMNS(X)                                 \
    VANTREL_SYNC_COLUMNS(X)                                      \
    X(name, "name", Text, NotNull, .maxLength = 80)              \
    X(pinHash, "pin_hash", Text, NotNull, .secret = true)        \
    X(role, "role", Text, NotNull, .schemaDefault = "'cashier'") \
    X(active, "active", Boolean, NotNull, .schemaDefault = "1")

VANTREL_TABLE(User, UsersCompanion, UsersTable, "users", VANTREL_USERS_COLUMNS,
              static UsersCompanion insert(QString name, QString pinHash, UsersCompanion rest = {}) {
                  rest.name = std::move(name);
                  rest.pinHash = std::move(pinHash);
                  return rest;
              })

// The built-in role keys; any other text is a role the owner created.
namespace roles {
extern const QString owner;  // "owner"
extern const QString manager;  // "manager"
extern const QString cashier;  // "cashier"
}  // namespace roles

}  // namespace vantrel::db
