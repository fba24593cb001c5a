#pragma once
// Keeping this PC's document counters ahead of the numbers the store holds.
//
// A counter (`sequences`, one per series and year) only ever grows while this PC numbers, but a
// restore brings back a file's counters and replication brings numbers issued elsewhere under a
// letter this PC numbers with. Both call these, so that the next number of a series always
// follows the highest one the store holds in it: no PC issues a number twice, across a restore,
// nor one that another PC already issued under the same letter.
//
// A counter is raised only where one exists (this PC numbered in the series) or where the number
// is one of this PC's own documents (device id `self`) coming back: a counter's presence tells
// that this PC issued under a letter, which the letters' rules read. A series this PC holds no
// counter of yet starts past the highest number the store holds in it when this PC issues its
// first number there (firstCounterIn): so every series and year under its letter, whether it
// came by hand, from the main PC or by a move, follows the shop's numbers without a counter made
// ahead of time.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantrel::db {

class Session;

// Inside the caller's transaction: raises the counters from the numbers of the documents and
// repair jobs (deleted ones included: their numbers were issued) with the given ids.
void raiseCountersFor(Session& s, const QStringList& documentIds, const QStringList& jobIds);
// The same from every document and repair job of the store.
void raiseCountersFromAll(Session& s);
// The counter of the first number of `series` ("TKD") in `year` on a PC that holds no counter of
// it: one past the highest counter that a number of that series and year carries among the
// documents and repair jobs of the store (deleted ones too), or 1. Read through the numbers'
// indexes, as a range of the series and year.
int64_t firstCounterIn(Session& s, const QString& series, int64_t year);

}  // namespace vantrel::db
