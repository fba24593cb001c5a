#pragma once
// Two documents that carry one number: PCs numbering under one letter before they met (the relay
// has no main PC to hand out letters), a letter set by hand, or one PC numbering again what it had
// issued before a restore (the same device on both). Rows arriving from another PC are checked as
// they are applied; each number found is kept on this PC (setting `number_clashes`) and told once
// among the notices, with the documents' amounts, until the user marks it handled. When the number
// is one of the letter this PC still numbers with and another device keeps that letter (it
// numbered under it first: DeviceLetterService::numberersIn), this PC moves to a free letter, so
// that the two series part from then on; the same device keeps it on every PC.

#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
}  // namespace db

struct NumberClash {
    QString number;
    std::vector<int64_t> amounts;  // the documents' totals, the earliest first
    // Marked handled on this PC: no longer told, until a document of the number arrives changed
    // or another one carries it too.
    bool handled = false;
    bool operator==(const NumberClash&) const = default;
};

// Inside the transaction that applied rows from another PC: looks for other documents carrying
// the numbers of `documentIds` (deleted documents left out), keeps every number found that is not
// kept yet (a number kept already gets its amounts brought up to date; a handled one is told again
// when they changed), and moves this PC's letter when it has to (never on the main PC). The first
// call on a store looks over every document once, so that
// numbers issued twice before are found too. Gives the numbers found.
std::vector<NumberClash> noteNumberClashesIn(db::Session& s, const QStringList& documentIds);

// The numbers kept, read from the setting's stored text; none for an absent or unreadable one.
std::vector<NumberClash> numberClashesFrom(const QString& stored);

// Marks the number handled on this PC (the list is this PC's own, never replicated). Nothing
// happens for a number not kept.
void markNumberClashHandledIn(db::Session& s, const QString& number);
QFuture<void> markNumberClashHandled(db::AppDatabase& db, QString number);

}  // namespace vantrel
