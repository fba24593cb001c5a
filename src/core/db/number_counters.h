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
// that this PC issued under a letter, which the letters' rules read.

#include <QString>
#include <QStringList>

namespace vantrel::db {

class Session;

// Inside the caller's transaction: raises the counters from the numbers of the documents and
// repair jobs (deleted ones included: their numbers were issued) with the given ids.
void raiseCountersFor(Session& s, const QStringList& documentIds, const QStringList& jobIds);
// The same from every document and repair job of the store.
void raiseCountersFromAll(Session& s);

}  // namespace vantrel::db
