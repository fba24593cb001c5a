/*
 * Keeps the undecided credit notes as one JSON array in a single settings row. Readers turn array
 * elements into entries through entryOf, either from the whole text or from elements that
 * json_each has already picked out inside the database. One writer reads the list, merges in new
 * findings and stores it whole; the other removes elements in SQL. The array's order is the list's
 * order, so the SQL that returns or rebuilds entries sorts by json_each's key, the array index.
 */
#include "core/db/undecided_credit_note_list.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vantrel::db {

namespace {

const QString kKey = QString::fromLatin1(undecidedCreditNotesKey);

UndecidedListEntry entryOf(const QJsonObject& o) {
    UndecidedListEntry one;
    one.id = o.value(QStringLiteral("id")).toString();
    for (const QJsonValue& sale : o.value(QStringLiteral("sales")).toArray())
        if (sale.isString()) one.sales << sale.toString();
    // Raises the total to the number of sales read: an entry with three sales and no "total" gets
    // 3, one with two sales and a total of 7 keeps 7.
    one.total = std::max<int>(o.value(QStringLiteral("total")).toInt(0), static_cast<int>(one.sales.size()));
    return one;
}

QJsonObject objectOf(const UndecidedListEntry& e) {
    return QJsonObject{{QStringLiteral("id"), e.id},
                       {QStringLiteral("sales"), QJsonArray::fromStringList(e.sales)},
                       {QStringLiteral("total"), e.total}};
}

}  // namespace

std::vector<UndecidedListEntry> undecidedListIn(Session& s) {
    std::vector<UndecidedListEntry> out;
    const std::optional<QString> stored = s.setting(kKey);
    if (!stored) return out;
    // Text that does not parse gives an empty array, and an element that is not an object gives an
    // entry without an id, which is dropped below.
    for (const QJsonValue& v : QJsonDocument::fromJson(stored->toUtf8()).array()) {
        UndecidedListEntry one = entryOf(v.toObject());
        if (!one.id.isEmpty()) out.push_back(std::move(one));
    }
    return out;
}

std::vector<UndecidedListEntry> undecidedListIn(Session& s, const QStringList& ids) {
    std::vector<UndecidedListEntry> out;
    if (ids.isEmpty()) return out;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT j.value AS entry FROM settings t, json_each(t.value) j "
                                                     "WHERE t.key = ? AND json_valid(t.value) AND "
                                                     "json_extract(j.value, '$.id') IN (SELECT value FROM json_each(?)) "
                                                     "ORDER BY j.key"),
                                      {kKey, jsonList(ids)})) {
        UndecidedListEntry one =
            entryOf(QJsonDocument::fromJson(r.text(QStringLiteral("entry")).toUtf8()).object());
        if (!one.id.isEmpty()) out.push_back(std::move(one));
    }
    return out;
}

QSet<QString> undecidedListIdsIn(Session& s) {
    QSet<QString> out;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT json_extract(j.value, '$.id') AS id FROM settings t, "
                                                     "json_each(t.value) j WHERE t.key = ? AND json_valid(t.value)"),
                                      {kKey}))
        if (!r.isNull(QStringLiteral("id"))) out.insert(r.text(QStringLiteral("id")));
    return out;
}

// Entries not looked at keep their order ahead of the found ones. Each found id should also be in
// looked, or its older entry stays beside the new one. An id in looked but not in found leaves the
// list.
void storeUndecidedListIn(Session& s, const QSet<QString>& looked, const std::vector<UndecidedListEntry>& found) {
    const std::vector<UndecidedListEntry> before = undecidedListIn(s);
    if (before.empty() && found.empty()) return;
    QJsonArray list;
    for (const UndecidedListEntry& e : before)
        if (!looked.contains(e.id)) list.append(objectOf(e));
    for (const UndecidedListEntry& e : found) list.append(objectOf(e));
    s.setSetting(kKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void unlistUndecidedIn(Session& s, const QStringList& ids) {
    if (ids.isEmpty()) return;
    // Inside the store in one statement: a list of thousands is neither read whole into objects nor
    // written back once per credit note.
    s.execute(QStringLiteral("UPDATE settings SET value = (SELECT json_group_array(json(kept.value)) FROM (SELECT "
                             "j.value AS value FROM json_each(settings.value) j WHERE json_extract(j.value, '$.id') IS "
                             "NULL OR json_extract(j.value, '$.id') NOT IN (SELECT value FROM json_each(?)) ORDER BY "
                             "j.key) kept), updated_at = ? WHERE key = ? AND json_valid(value)"),
              {jsonList(ids), s.now().toSecsSinceEpoch(), kKey});
}

}  // namespace vantrel::db
