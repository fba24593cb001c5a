#include "core/services/global_search.h"

#include "core/db/session.h"

#include <QStringMatcher>
#include <QVarLengthArray>

#include <algorithm>

namespace vantrel {

namespace {

QString withoutSpaces(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// Whether `text` with every space removed contains `needle`, without making that text on the heap:
// one phone per party, at every keystroke.
bool containsWithoutSpaces(const QString& text, const QStringMatcher& needle) {
    QVarLengthArray<QChar, 64> kept;
    for (const QChar c : text)
        if (c != QLatin1Char(' ')) kept.append(c);
    return needle.indexIn(QStringView(kept.constData(), kept.size())) >= 0;
}

// More candidates than this for a document search and the table is read in its own order instead.
constexpr int kDocumentCandidates = 64;

DocumentHit documentHit(const db::ResultRow& r) {
    return {r.text(QStringLiteral("id")), r.text(QStringLiteral("kind")), r.text(QStringLiteral("number")),
            r.integer(QStringLiteral("total")),
            r.isNull(QStringLiteral("party_id")) ? QString() : r.text(QStringLiteral("party_id"))};
}

}  // namespace

std::vector<const db::Party*> matchParties(const std::vector<db::Party>& customers,
                                           const std::vector<db::Party>& suppliers, const QString& typed, int limit) {
    std::vector<const db::Party*> out;
    const QString q = typed.toLower().trimmed();
    if (q.isEmpty()) return out;
    const QString digits = withoutSpaces(q);
    const QStringMatcher inName(q, Qt::CaseInsensitive);
    const QStringMatcher inPhone(digits, Qt::CaseSensitive);
    const auto scan = [&](const std::vector<db::Party>& list) {
        for (const db::Party& p : list) {
            if (int(out.size()) >= limit) return;
            const bool byPhone = !digits.isEmpty() && p.phone && containsWithoutSpaces(*p.phone, inPhone);
            if (inName.indexIn(p.name) >= 0 || byPhone) out.push_back(&p);
        }
    };
    scan(customers);
    scan(suppliers);
    return out;
}

std::vector<DocumentHit> findDocumentsIn(db::Session& s, const QString& typed, int limit) {
    std::vector<DocumentHit> out;
    const QString text = typed.trimmed();
    if (text.size() < kDocumentSearchMinLength) return out;
    // The pattern travels as a bound value; a "%" or "_" the user types keeps its wildcard meaning.
    const QString pattern = QLatin1Char('%') + text.toUpper() + QLatin1Char('%');

    // A rare or absent text would read every document row. The numbers alone are read first,
    // from their index, which is a fraction of the table: when few rows match, those rows are
    // read in the table's order, which gives exactly what reading the table would. Deleted
    // documents count among the candidates, so a match is never missed.
    std::vector<int64_t> candidates;
    s.forEach(QStringLiteral("SELECT rowid AS r FROM documents WHERE number LIKE ? LIMIT ?"),
              {db::SqlValue(pattern), db::SqlValue(int64_t(kDocumentCandidates + 1))}, [&](const db::ResultRow& r) {
                  candidates.push_back(r.integer(QStringLiteral("r")));
                  return true;
              });
    if (candidates.size() <= size_t(kDocumentCandidates)) {
        std::sort(candidates.begin(), candidates.end());
        for (const int64_t rowid : candidates) {
            if (limit >= 0 && int(out.size()) >= limit) break;  // as SQL reads LIMIT: below 0, none
            const auto row = s.queryOne(QStringLiteral("SELECT id, kind, number, total, party_id FROM documents "
                                                       "WHERE rowid = ? AND deleted_at IS NULL"),
                                        {db::SqlValue(rowid)});
            if (row) out.push_back(documentHit(*row));
        }
        return out;
    }

    // A common text: the table in its own order stops at the first rows found.
    s.forEach(QStringLiteral("SELECT id, kind, number, total, party_id FROM documents "
                             "WHERE deleted_at IS NULL AND number LIKE ? LIMIT ?"),
              {db::SqlValue(pattern), db::SqlValue(int64_t(limit))}, [&](const db::ResultRow& r) {
                  out.push_back(documentHit(r));
                  return true;
              });
    return out;
}

}  // namespace vantrel
