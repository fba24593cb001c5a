#pragma once
// Steps shared by the restore and the wipe, which replace a store's data wholesale.

#include <QStringList>

#include <cstdint>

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

// A page cache of `kib` KiB for the object's lifetime, the previous size again when it goes. A
// restore rewrites the whole file in one transaction: with the default cache of a few megabytes
// SQLite keeps spilling pages to the file half-way and reading them back.
class LargeCache {
public:
    LargeCache(db::Session& s, int kib);
    ~LargeCache();
    LargeCache(const LargeCache&) = delete;
    LargeCache& operator=(const LargeCache&) = delete;

private:
    db::Session& s_;
    int64_t previous_;
};

// Deletes every row of the store tables, in store order (real deletes, not soft ones), keeping
// the settings rows whose keys are listed.
void emptyStoreTables(db::Session& s, const QStringList& keptSettings = {});

}  // namespace vantrel::backup
