#pragma once
// A write a person asks for (a document, a payment, a job, a cash movement, a product, a setting)
// is refused by its service when nobody is signed in on the store: the last guard behind the
// screens, which close at the end of a session, so that nothing is ever stored as nobody. The
// service checks it first inside the operation's unit of work, on the store's worker, so the
// write meets the session as it is then (db::SignedInGate).
//
// What the program writes on its own behalf never asks: the first run's setup, a join, the
// sign-in's own records (its audit rows, failed PINs, a recovery), replication, restores and the
// program's background work (automatic backups, the device letter).
//
//   return db_.transaction([self = *this, …](Session& s) mutable {
//       requireSignedIn(self.db_);
//       …
//   });

#include <QFuture>
#include <QString>

#include <stdexcept>

namespace vantrel::db {
class AppDatabase;
}

namespace vantrel {

// Nobody is signed in: the write a person asked for was refused and nothing was stored.
class NotSignedInException : public std::runtime_error {
public:
    NotSignedInException();
};

// Throws NotSignedInException when the store is followed and nobody is signed in on it.
void requireSignedIn(const db::AppDatabase& db);

// A setting a person writes (a switch, a choice, a typed field, a shortcut), refused as above;
// otherwise written as AppDatabase::setSetting writes it.
QFuture<void> setAskedSetting(db::AppDatabase& db, QString key, QString value);

}  // namespace vantrel
