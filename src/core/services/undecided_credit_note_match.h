#pragma once
// Inside the rule of undecided credit notes (undecided_credit_notes.h), shared by its parts: a
// credit note's lines weighed against a sale's (the same goods, room left, lines linked), and the
// sales that could hold one credit note. Not for use outside that rule.

#include "core/db/session.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::undecided {

using db::ResultRow;
using db::Session;
using db::SqlValue;

// A document's line as the rule weighs it.
struct Line {
    QString id;
    QString productId;  // empty: a free-text line
    QString label;
    int64_t unitPrice = 0;
    int64_t qty = 0;
    bool linked = false;  // it names a sold line
};

// The document's live lines in its order; with `unlinkedOnly`, only those that name no sold line.
std::vector<Line> linesOf(Session& s, const QString& documentId, bool unlinkedOnly = false);
// The live lines of each of the documents `documentIds`, each in its order: one read for them all.
QHash<QString, std::vector<Line>> linesOfEach(Session& s, const QStringList& documentIds);

// A credit note's place in the order the links are made in: when it was made, then its id.
struct MadeAt {
    int64_t at = 0;
    QString id;
};

// What the sale's final credit notes already bring back of each of its lines: all of them, or
// with `before` only those made before that credit note. An older credit note is weighed against
// what its sale still held when it was made: a return made later at the till (while it counted
// against no sale) does not make it belong elsewhere; it makes that sale's goods come back twice,
// which the checks then say.
QHash<QString, int64_t> takenOf(Session& s, const QString& saleId, const std::optional<MadeAt>& before = std::nullopt);

// A sale's lines and what its final credit notes brought back of each (all of them, or those made
// before `before`): the room a credit note is weighed against.
struct SaleRoom {
    QString sale;
    std::vector<Line> sold;
    QHash<QString, int64_t> taken;
};
SaleRoom roomOf(Session& s, const QString& saleId, const std::optional<MadeAt>& before = std::nullopt);

// Links the credit note's lines that name no sold line to the sale's lines, weighing the room
// left by the returns made before it when given; with `stamp`, each line linked is stamped with it.
void linkLines(Session& s, const QString& creditNoteId, const QString& saleId, const std::optional<MadeAt>& before,
               std::optional<int64_t> stamp = std::nullopt);
// The same for the lines `back` (those that name no sold line) and the sale's room as read, which
// takes what they bring back.
void linkLinesTo(Session& s, const std::vector<Line>& back, SaleRoom& room, std::optional<int64_t> stamp);

// Whether a credit-note line and a sold line are the same goods at the same price: the same
// product, or for a line of no product the same label, and the same unit price.
bool sameGoods(const Line& back, const Line& sold);

// Whether the sale holds every line of `back` with room for its quantity, after what its final
// credit notes brought back (those made before `before` only, when given).
bool holds(Session& s, const QString& saleId, const std::vector<Line>& back, const std::optional<MadeAt>& before);
bool holds(const SaleRoom& sale, const std::vector<Line>& back);

// Whether the sale's lines ever held every line of `back`, whatever came back of them since: the
// sales a credit note could have been made for.
bool everHeld(const std::vector<Line>& sold, const std::vector<Line>& back);

// The sale that a line of the credit note already names, if any.
QString saleOfLinkedLines(Session& s, const QString& creditNoteId);

// The sales a user said a credit note was not made for (audit rows of the credit note), by credit
// note, for the credit notes named.
QHash<QString, QSet<QString>> notMadeForOf(Session& s, const QStringList& creditNoteIds);

// A sale that sold some goods at a price, and how many of them.
struct SoldTo {
    QString sale;
    int64_t at = 0;
    int64_t qty = 0;
};

// The sales of one party and goods (product, or none for a free-text line) at a price, final or
// cancelled, the earliest first: read once per linking (an upgrade links thousands of old credit
// notes, many of them of the same regular customers and staples), by its key "party|product|price".
struct PartySale {
    SoldTo sold;
    bool cancelled = false;
    int64_t changedAt = 0;  // a cancelled sale's cancel
};
struct SalesOfPartyGoods {
    QHash<QString, std::vector<PartySale>> byKey;
    // By party: how many documents it holds, counted up to `bound` (the count is exact below it),
    // to choose the way to its sales once for all its credit notes.
    struct Counted {
        int64_t rows = 0;
        int64_t bound = 0;
    };
    QHash<QString, Counted> documentsOfParty;
};

// The sales that could hold one credit note: those of its own party first, then the others, each
// part the nearest in time first; at most undecidedSalesCounted, how many of all are found.
struct Candidates {
    QStringList sales;
    int counted = 0;
};
// The sales that could hold the credit note `creditNote` (a row with its party_id) whose lines are
// `back`, made at `made`, but those of `notFor`.
Candidates candidatesOf(Session& s, SalesOfPartyGoods& known, const ResultRow& creditNote,
                        const std::vector<Line>& back, const MadeAt& made, const QSet<QString>& notFor);
// The sales of the credit note's party that could hold it, the nearest first; with `finalOnly`, those
// cancelled since it was made left out too.
QStringList ownPartySales(Session& s, SalesOfPartyGoods& known, const SqlValue& party, const std::vector<Line>& back,
                          const MadeAt& made, const QSet<QString>& notFor, bool finalOnly = false);

// The sales among `sales` that a final credit note brought something back from (a line of it names
// one of their lines): only they can have lost the room an undecided credit note needs.
QSet<QString> returnedFromOf(Session& s, const QSet<QString>& sales);

}  // namespace vantrel::undecided
