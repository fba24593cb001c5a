#pragma once
// The global search: products and parties matched in the live lists already in memory, documents
// matched by number in the database. Only reads.
//
//   auto products = matchProducts(scope->products().value(), typed);
//   auto parties = matchParties(customers, suppliers, typed);
//   continueOn(this, db.run([typed](db::Session& s) { return findDocumentsIn(s, typed); })).then(…);

#include <QString>
#include <QStringMatcher>

#include <cstdint>
#include <vector>

#include "core/db/tables/all_tables.h"

namespace vantrel {

namespace db {
class Session;
}

inline constexpr int kSearchGroupLimit = 8;
inline constexpr int kDocumentSearchMinLength = 3;

// Products whose name contains the lower-cased, trimmed text (letter case ignored) or whose
// barcode, as stored, contains it; the first `limit` in list order. Empty text: none. Any list
// of product rows or listed products.
template <class Products>
std::vector<const typename Products::value_type*> matchProducts(const Products& products, const QString& typed,
                                                                int limit = kSearchGroupLimit) {
    std::vector<const typename Products::value_type*> out;
    const QString q = typed.toLower().trimmed();
    if (q.isEmpty()) return out;
    // One prepared matcher per text skips along the names instead of trying every position:
    // 100 000 names at every keystroke.
    const QStringMatcher inName(q, Qt::CaseInsensitive);
    // The barcode is compared as stored: capitals in it are not found by the lower-cased text.
    const QStringMatcher inBarcode(q, Qt::CaseSensitive);
    for (const auto& p : products) {
        if (int(out.size()) >= limit) break;
        if (inName.indexIn(p.name) >= 0 || (p.barcode && inBarcode.indexIn(*p.barcode) >= 0)) out.push_back(&p);
    }
    return out;
}
// Customers, then suppliers, whose name contains the text (case ignored) or whose phone contains
// it with all spaces removed on both sides; the first `limit` of the joined list.
std::vector<const db::Party*> matchParties(const std::vector<db::Party>& customers,
                                           const std::vector<db::Party>& suppliers, const QString& typed,
                                           int limit = kSearchGroupLimit);

struct DocumentHit {
    QString id;
    QString kind;
    QString number;
    int64_t total = 0;
    QString partyId;  // empty: none
    bool operator==(const DocumentHit&) const = default;
};

// Live documents whose number contains the trimmed text (LIKE, the text upper-cased and bound as
// a value; ASCII letter case ignored), at most `limit`, in the table's order. Fewer than 3
// characters: none, without a query.
std::vector<DocumentHit> findDocumentsIn(db::Session& s, const QString& typed, int limit = kSearchGroupLimit);

}  // namespace vantrel
