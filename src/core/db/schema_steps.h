#pragma once
// The building blocks of the schema set-up that callers other than setUpSchema may need.

namespace vantrel::db {

class Session;

// The four indexes of the restaurant, workshop and batch tables, in their fixed order.
// Both the creation of a new file and the upgrade from the first version run them.
void domainIndexes(Session& session);

}  // namespace vantrel::db
