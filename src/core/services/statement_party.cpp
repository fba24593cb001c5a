// StatementService: the party row a statement is printed from.
#include "core/services/statement_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"

namespace vantrel {

QFuture<std::optional<db::Party>> StatementService::party(QString partyId) {
    return db_.run([partyId = std::move(partyId)](db::Session& s) { return s.parties().byId(partyId); });
}

}  // namespace vantrel
