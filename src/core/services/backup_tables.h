#pragma once
// Steps shared by the restore and the wipe, which replace a store's data wholesale.

#include <QStringList>

namespace vantrel::db {
class Session;
}

namespace vantrel::backup {

// The SQL names of the 28 store tables, in store order.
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

// Deletes every row of the store tables, in store order (real deletes, not soft ones), keeping
// the settings rows whose keys are listed.
void emptyStoreTables(db::Session& s, const QStringList& keptSettings = {});

}  // namespace vantrel::backup
