#pragma once
// Every table of a store, in store order, and the named table getters.

#include "core/db/column.h"
#include "core/db/tables/sequences.h"
#include "core/db/tables/settings.h"
#include "core/db/tables/users.h"

#include <vector>

namespace vantrel::db {

// The tables in the order a new file creates them and backups walk them.
const std::vector<const TableSpec*>& allTableSpecs();

// One getter per table; mixed into the database and its session.
template <class Derived>
struct TableGetters {
    auto users() { return self().template table<UsersTable>(); }
    auto settings() { return self().template table<SettingsTable>(); }
    auto sequences() { return self().template table<SequencesTable>(); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace vantrel::db
