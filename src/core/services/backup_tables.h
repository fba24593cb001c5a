#pragma once
// Steps shared by the restore and the wipe, which replace a store's data wholesale.

#include <QStringList>

#include <cstdint>

namespace vantrel::db {
class Session;
}

namespace vantrel::backup {

// The SQL names of the 29 store tables, in store order.
const QStringList& storeTableNames();

// Foreign keys off for the object's lifetime, on again when it goes, whatever happened. The
// switch works only outside a transaction, so a session inside one is refused (StateException).
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(db::Session& s);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    db::Session& s_;
};

// Deleted rows are not overwritten with zeros for the object's lifetime, unless in a page written
// anyway ("fast" secure delete); the previous setting again when it goes. Some SQLite builds (the
// Debian one) zero every page a delete frees: emptying a whole store for a restore then writes it
// twice over, once in zeros and once in its journal, for pages the restored rows take over next
// (while the data they held is in the copy kept before the restore).
class FastDelete {
public:
    explicit FastDelete(db::Session& s);
    ~FastDelete();
    FastDelete(const FastDelete&) = delete;
    FastDelete& operator=(const FastDelete&) = delete;

private:
    db::Session& s_;
    int64_t previous_;
};

// Drops this connection's temporary triggers that tell live totals which keys a write touched
// (Session::ensureTouchTriggers makes them again). They fire once per row written or deleted, and
// a table with a trigger is emptied row by row instead of at once: a restore, which replaces every
// row, does without them and makes them again before it commits, which also has every follower
// of live totals read everything again. Inside a transaction only (StateException otherwise), so
// that a rollback brings them back by itself.
void dropTouchTriggers(db::Session& s);

// Deletes every row of the store tables, in store order (real deletes, not soft ones), keeping
// the settings rows whose keys are listed.
void emptyStoreTables(db::Session& s, const QStringList& keptSettings = {});

}  // namespace vantrel::backup
