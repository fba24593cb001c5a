#pragma once
// Where the store keeps its list of undecided credit notes (the rule that makes it is the
// services', core/services/undecided_credit_notes.h): a setting kept on this PC (never replicated;
// a backup carries it) that holds a JSON array of objects {"id": the credit note's id, "sales": [the
// sales that could hold it, its own customer's first, each part the nearest first], "total": how
// many sales could hold it, counted up to a bound}. Only storage: what it holds is written and read
// here as it is.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::db {

class Session;

// The setting's key (as earlier versions named it).
inline constexpr const char* undecidedCreditNotesKey = "credit_notes_to_link";

struct UndecidedListEntry {
    QString id;
    QStringList sales;
    int total = 0;  // at least the number of `sales` (a list an earlier version kept counts its sales only)
    bool operator==(const UndecidedListEntry&) const = default;
};

// The entries in their stored order; with `ids`, only those of these credit notes (read inside the
// store, so a long list is not read whole for a few).
std::vector<UndecidedListEntry> undecidedListIn(Session& s);
std::vector<UndecidedListEntry> undecidedListIn(Session& s, const QStringList& ids);
// The ids of every entry.
QSet<QString> undecidedListIdsIn(Session& s);

// Replaces the entries of `looked` by `found` (added at the end): the list after the credit notes
// of `looked` were looked at again.
void storeUndecidedListIn(Session& s, const QSet<QString>& looked, const std::vector<UndecidedListEntry>& found);
// Takes the entries of `ids` off the list, in one write however many.
void unlistUndecidedIn(Session& s, const QStringList& ids);

}  // namespace vantrel::db
