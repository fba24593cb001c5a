#include "core/db/tables/all_tables.h"

namespace vantrel::db {

const std::vector<const TableSpec*>& allTableSpecs() {
    static const std::vector<const TableSpec*> specs = {
        &UsersTable::spec(),
        &SettingsTable::spec(),
        &SequencesTable::spec(),
    };
    return specs;
}

}  // namespace vantrel::db
