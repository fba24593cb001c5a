#pragma once
// The generation of this PC's replication cursors. Whatever starts the cursors over (a new shop
// code, a restore, "Start fresh", a join) raises it in the transaction that resets them; an
// exchange notes the generation it begins under and writes its cursors back only while the store
// still holds that one, in the unit of work of the write. The cursors' values alone cannot tell a
// reset: a second shop code entered while the first one's push is under way leaves them as the
// first left them ("0" and ""), and the push would then move them past rows the second shop never
// got, and its pull would keep the first shop's place.
//
// It is kept in replication's own table `sync_generation` (one row), beside the change log and
// outside the store's tables: no backup carries it, and a restore or a wipe, which replace the
// store's tables, keep it (and raise it).

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel::db {
class Session;
}

namespace vantrel::sync {

// The generation as stored (none before the first reset).
std::optional<int64_t> cursorGenerationIn(db::Session& s);
// A new generation, in the caller's transaction: no exchange that began before writes a cursor.
void raiseCursorGenerationIn(db::Session& s);

// A shop code entered in the online panel: the relay cursors start over (push from the first
// change, pull from the relay's first entry) under a new generation.
void startRelayCursorsOverIn(db::Session& s);
// A join to a shop or a main PC: every cursor and mark of replication starts over under a new
// generation, since none of them is a place in the peers joined now.
void startEveryCursorOverIn(db::Session& s);

}  // namespace vantrel::sync
