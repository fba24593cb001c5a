#pragma once
// A caller's work that commits or rolls back with a document being saved.

#include "core/db/tables/documents.h"

#include <functional>

namespace vantrel {

namespace db {
class Session;
}

// Run on the store's worker inside the save's own transaction, once the document is stored (a
// restaurant bill settles its order there, a repair job is delivered against its invoice).
// Whatever it throws undoes the save and comes back as the save's failure.
using SavedStep = std::function<void(db::Session&, const db::Document&)>;

}  // namespace vantrel
