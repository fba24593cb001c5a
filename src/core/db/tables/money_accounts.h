#pragma once
// money_accounts: where the business keeps its money (cash drawer, postal account, bank).
// Balances are not stored: they follow from the payments, expenses, cash movements and
// transfers made with the account's payment methods.

#include "core/db/table_macros.h"

#include <array>

namespace vantrel::db {

#define VANTREL_MONEY_ACCOUNTS_COLUMNS(X)                                              \
    VANTREL_SYNC_COLUMNS(X)                                                            \
    X(name, "name", Text, NotNull)                                                     \
    X(kind, "kind", Text, NotNull)                                                     \
    X(methods, "methods", Text, NotNull, .schemaDefault = "''")                        \
    X(openingBalance, "opening_balance", Integer, NotNull, .schemaDefault = "0")

VANTREL_TABLE(MoneyAccount, MoneyAccountsCompanion, MoneyAccountsTable, "money_accounts",
              VANTREL_MONEY_ACCOUNTS_COLUMNS,
              static MoneyAccountsCompanion insert(QString name, QString kind, MoneyAccountsCompanion rest = {}) {
                  rest.name = std::move(name);
                  rest.kind = std::move(kind);
                  return rest;
              })

// Any other kind is treated as a bank account.
namespace accountKinds {
extern const QString cash;  // "cash": also counts the register's movements
extern const QString ccp;  // "ccp"
extern const QString bank;  // "bank"
}  // namespace accountKinds

// The payment method keys of an account's `methods` text: split at ",", empty items skipped.
inline QStringList accountMethods(const QString& methods) {
    return methods.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The accounts a store starts with, in insertion order. Their names are not translated.
struct DefaultAccount {
    const char* name;
    const QString& kind;
    const char* methods;
};
inline const std::array<DefaultAccount, 3> defaultAccounts = {{
    {"Caisse", accountKinds::cash, "cash"},
    {"CCP", accountKinds::ccp, "ccp,baridimob"},
    {"Banque", accountKinds::bank, "transfer,card,cheque"},
}};

}  // namespace vantrel::db
