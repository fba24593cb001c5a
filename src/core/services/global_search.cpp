#include "core/services/global_search.h"

#include "core/db/session.h"

namespace vantrel {

namespace {

QString withoutSpaces(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

}  // namespace

std::vector<const db::Party*> matchParties(const std::vector<db::Party>& customers,
                                           const std::vector<db::Party>& suppliers, const QString& typed, int limit) {
    std::vector<const db::Party*> out;
    const QString q = typed.toLower().trimmed();
    if (q.isEmpty()) return out;
    const QString digits = withoutSpaces(q);
    const auto scan = [&](const std::vector<db::Party>& list) {
        for (const db::Party& p : list) {
            if (int(out.size()) >= limit) return;
            const bool byPhone = !digits.isEmpty() && p.phone && withoutSpaces(*p.phone).contains(digits);
            if (p.name.contains(q, Qt::CaseInsensitive) || byPhone) out.push_back(&p);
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
    s.forEach(QStringLiteral("SELECT id, kind, number, total, party_id FROM documents "
                             "WHERE deleted_at IS NULL AND number LIKE ? LIMIT ?"),
              {db::SqlValue(pattern), db::SqlValue(int64_t(limit))}, [&](const db::ResultRow& r) {
                  out.push_back({r.text(QStringLiteral("id")), r.text(QStringLiteral("kind")),
                                 r.text(QStringLiteral("number")), r.integer(QStringLiteral("total")),
                                 r.isNull(QStringLiteral("party_id")) ? QString() : r.text(QStringLiteral("party_id"))});
                  return true;
              });
    return out;
}

}  // namespace vantrel
