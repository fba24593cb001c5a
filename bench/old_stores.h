#pragma once
// Shop-scale stores as earlier versions left them, made once per run (outside any timing) and
// copied for each use: 200 000 documents over a year (receipts for walk-in customers, one in three
// an invoice for one of 50 customers, each with two lines of catalogue products and its payment), of
// which some are credit notes made through the old sale view's button (the sale's number as their
// note, or none; no link to the sale or its line).
//
// The schema-13 store, as the version before the previous left it (its sums marked as version 7,
// without the indexes on the links): `creditNotes` credit notes, noted with their sale's number, or
// every other one with an empty note. The schema-14 store, as the previous version left the same
// shop after its own first links: walk-in sales lead with one of five staples (tens of thousands of
// walk-in lines each), a walk-in sale's credit note names a customer (the old editor refused a
// walk-in credit note), one in twenty of those with an empty note holds a price no sale had; half
// the notes empty, or every one (then nothing was linked, and this program's links leave the returns
// of walk-in sales for the owner to decide, by the thousand).
//
// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the stores there, to look into them afterwards.

#include <QString>

#include <cstdint>

namespace vantrel::bench {

inline constexpr int64_t kOldShopDocuments = 200000;
inline constexpr int64_t kOldShopNow = 1767225600;  // 1 January 2026: every generated document is older

// The folder of the stores (a store there opens as db::AppDatabase(name, oldStoreDir())).
QString oldStoreDir();

// The template files (paths), made on first use.
const QString& schema13Template(int64_t creditNotes, bool noted = true);
const QString& schema14Template(int64_t creditNotes = 5000, bool emptyNotes = false);

// A copy of the template `from` under `name` in oldStoreDir(), its old copy (and journal) gone
// first; returns its path.
QString copyOldStore(const QString& from, const QString& name);
QString copyOfSchema13(int64_t creditNotes, const QString& name, bool noted = true);

}  // namespace vantrel::bench
