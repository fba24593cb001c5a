/*
 * Turns the store's sign-in state into an exception that stops a write before it starts.
 */
#include "core/services/signed_in.h"

#include "core/db/app_database.h"

namespace vantrel {

NotSignedInException::NotSignedInException()
    : std::runtime_error("nobody is signed in: a write a person asks for is refused") {}

void requireSignedIn(const db::AppDatabase& db) {
    if (!db.signedIn().allowsPersonWrites()) throw NotSignedInException();
}

QFuture<void> setAskedSetting(db::AppDatabase& db, QString key, QString value) {
    // The store is captured by reference and must outlive the queued closure; key and value are
    // moved in.
    return db.run([&db, key = std::move(key), value = std::move(value)](db::Session& s) {
        requireSignedIn(db);
        s.setSetting(key, value);
    });
}

}  // namespace vantrel
