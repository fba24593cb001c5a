#include "core/services/number_clash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/jobs.h"
#include "core/services/device_letter.h"
#include "core/services/signed_in.h"

#include <algorithm>
#include <optional>

namespace vantrel {

namespace {

const QString kClashes = QStringLiteral("number_clashes");
// Beyond this many numbers kept, the oldest handled ones are forgotten first, then the oldest.
constexpr int kKept = 50;
// Ids looked up per statement.
constexpr int kChunk = 400;

struct Holder {
    QString device;
    int64_t total = 0;
};

QString storedText(const std::vector<NumberClash>& clashes) {
    QJsonArray list;
    for (const NumberClash& c : clashes) {
        QJsonArray amounts;
        for (int64_t a : c.amounts) amounts.append(qint64(a));
        QJsonObject o{{QStringLiteral("number"), c.number}, {QStringLiteral("amounts"), amounts}};
        if (c.handled) o.insert(QStringLiteral("handled"), true);
        list.append(o);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The series a number was issued in: "TKB" for "TKB-2026-0001".
QString seriesOf(const QString& number) {
    static const QRegularExpression shape(QStringLiteral("^(.*)-[0-9]+-[0-9]+$"));
    const auto m = shape.match(number);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether `series` is one this PC numbers in now, under `letter`.
bool numbersUnder(const QString& series, const QString& letter) {
    if (series.isEmpty()) return false;
    if (series == db::jobNumberPrefix + letter) return true;
    const QStringList& prefixes = documentPrefixes();
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& prefix) { return series == prefix + letter; });
}

// At most kKept numbers: the oldest handled ones go first, so that a number still to be dealt
// with is not pushed out by those already seen to.
void keepBounded(std::vector<NumberClash>& kept) {
    auto excess = static_cast<std::ptrdiff_t>(kept.size()) - kKept;
    for (auto it = kept.begin(); excess > 0 && it != kept.end();) {
        if (it->handled) {
            it = kept.erase(it);
            --excess;
        } else {
            ++it;
        }
    }
    if (excess > 0) kept.erase(kept.begin(), kept.begin() + excess);
}

}  // namespace

void markNumberClashHandledIn(db::Session& outer, const QString& number) {
    outer.transaction([&](db::Session& s) {
        std::vector<NumberClash> kept = numberClashesFrom(s.setting(kClashes).value_or(QString()));
        const auto it = std::find_if(kept.begin(), kept.end(), [&](const NumberClash& k) { return k.number == number; });
        if (it == kept.end() || it->handled) return;
        it->handled = true;
        s.setSetting(kClashes, storedText(kept));
    });
}

QFuture<void> markNumberClashHandled(db::AppDatabase& db, QString number) {
    return db.run([&db, number = std::move(number)](db::Session& s) {
        requireSignedIn(db);
        markNumberClashHandledIn(s, number);
    });
}

std::vector<NumberClash> numberClashesFrom(const QString& stored) {
    std::vector<NumberClash> out;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        NumberClash c;
        c.number = o.value(QLatin1String("number")).toString();
        for (const QJsonValue& a : o.value(QLatin1String("amounts")).toArray()) c.amounts.push_back(a.toInteger());
        c.handled = o.value(QLatin1String("handled")).toBool();
        if (!c.number.isEmpty()) out.push_back(std::move(c));
    }
    return out;
}

std::vector<NumberClash> noteNumberClashesIn(db::Session& s, const QStringList& documentIds) {
    QStringList numbers;
    for (qsizetype at = 0; at < documentIds.size(); at += kChunk) {
        const QStringList chunk = documentIds.mid(at, kChunk);
        std::vector<db::SqlValue> binds(chunk.begin(), chunk.end());
        QStringList marks;
        for (qsizetype i = 0; i < chunk.size(); ++i) marks << QStringLiteral("?");
        // Each arrived document against the others of its number, through the number's index.
        s.forEach(QStringLiteral("SELECT DISTINCT d.\"number\" AS number FROM \"documents\" d "
                                 "JOIN \"documents\" o ON o.\"number\" = d.\"number\" AND o.\"id\" <> d.\"id\" "
                                 "AND o.\"deleted_at\" IS NULL "
                                 "WHERE d.\"id\" IN (%1) AND d.\"deleted_at\" IS NULL AND d.\"number\" <> ''")
                      .arg(marks.join(QLatin1Char(','))),
                  binds, [&](const db::ResultRow& r) {
                      const QString number = r.text(QStringLiteral("number"));
                      if (!numbers.contains(number)) numbers << number;
                      return true;
                  });
    }
    const std::optional<QString> stored = s.setting(kClashes);
    if (!stored) {
        // The first look on this store: numbers issued twice before this check existed are found
        // too, once, over the whole table.
        s.forEach(QStringLiteral("SELECT \"number\" AS number FROM \"documents\" WHERE \"deleted_at\" IS NULL "
                                 "AND \"number\" <> '' GROUP BY \"number\" HAVING COUNT(*) > 1"),
                  {}, [&](const db::ResultRow& r) {
                      const QString number = r.text(QStringLiteral("number"));
                      if (!numbers.contains(number)) numbers << number;
                      return true;
                  });
    }
    if (numbers.isEmpty()) {
        if (!stored) s.setSetting(kClashes, QStringLiteral("[]"));
        return {};
    }

    std::vector<NumberClash> kept = numberClashesFrom(stored.value_or(QString()));
    const QString letter = s.setting(QStringLiteral("number_suffix")).value_or(QString());
    bool move = false;
    std::vector<NumberClash> found;
    for (const QString& number : numbers) {
        std::vector<Holder> holders;
        s.forEach(QStringLiteral("SELECT \"device_id\" AS device, \"total\" AS total FROM \"documents\" "
                                 "WHERE \"number\" = ? AND \"deleted_at\" IS NULL ORDER BY \"created_at\", \"device_id\", \"id\""),
                  {number}, [&](const db::ResultRow& r) {
                      holders.push_back({r.text(QStringLiteral("device")), r.integer(QStringLiteral("total"))});
                      return true;
                  });
        NumberClash clash{number, {}};
        for (size_t i = 0; i < holders.size(); ++i) clash.amounts.push_back(holders[i].total);
        // Two series of the letter this PC numbers with met: who keeps it is settled by the
        // shop's one rule of letters, over every number of the letter, not by this number alone.
        if (numbersUnder(seriesOf(number), letter)) move = true;
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const NumberClash& k) { return k.number == number; });
        if (same == kept.end()) {
            kept.push_back(clash);
        } else if (same->amounts != clash.amounts) {
            // Something new about a number the user had dealt with: told again.
            same->amounts = clash.amounts;
            same->handled = false;
        }
        found.push_back(std::move(clash));
    }
    keepBounded(kept);
    const QString text = storedText(kept);
    if (s.setting(kClashes) != text) s.setSetting(kClashes, text);
    if (move) DeviceLetterService::giveWayIn(s);
    return found;
}

}  // namespace vantrel
