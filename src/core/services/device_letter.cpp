#include "core/services/device_letter.h"

#include <QStringList>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/jobs.h"

namespace vantrel {

using namespace db;

namespace {

// The prefixes of the documents' series; the repair jobs number under jobNumberPrefix.
const QStringList& documentPrefixes() {
    static const QStringList prefixes = [] {
        QStringList out;
        for (const QString* kind : {&documentKinds::receipt, &documentKinds::invoice, &documentKinds::quote,
                                    &documentKinds::proforma, &documentKinds::delivery, &documentKinds::creditNote,
                                    &documentKinds::purchase, &documentKinds::order, &documentKinds::purchaseReturn})
            if (const std::optional<QString> prefix = numberPrefix(*kind)) out << *prefix;
        return out;
    }();
    return prefixes;
}

// Whether `table` holds a number of the series `series` ("TKB": "TKB-2026-0001") from another
// device. A number is its series, "-", the year and "-" and the counter: every number of the
// series sorts from "TKB-" to just before "TKB." ('.' follows '-'), which the documents' number
// index reads as a range, whatever the letter holds; the rest must be digits, so "TKB-X…" of a
// letter "B-" is not taken for one.
bool seriesUsedIn(Session& s, const QString& table, const QString& series, const QString& deviceId) {
    const QString from = series + QLatin1Char('-');
    const QString to = series + QLatin1Char('.');
    return s
        .queryOne(QStringLiteral("SELECT 1 AS used FROM \"%1\" WHERE \"number\" >= ? AND \"number\" < ? "
                                 "AND substr(\"number\", ?) GLOB '[0-9]*-[0-9]*' AND \"device_id\" <> ? LIMIT 1")
                      .arg(table),
                  {from, to, int64_t(from.size() + 1), deviceId})
        .has_value();
}

QStringList candidateLetters() {
    QStringList out;
    for (char c = 'B'; c <= 'Z'; ++c) out << QString(QLatin1Char(c));
    out << QStringLiteral("A");
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b) out << QString(QLatin1Char(a)) + QLatin1Char(b);
    return out;
}

}  // namespace

bool DeviceLetterService::usedByOthers(Session& s, const QString& letter, const QString& deviceId) {
    for (const QString& prefix : documentPrefixes())
        if (seriesUsedIn(s, QStringLiteral("documents"), prefix + letter, deviceId)) return true;
    return seriesUsedIn(s, QStringLiteral("jobs"), jobNumberPrefix + letter, deviceId);
}

std::optional<QString> DeviceLetterService::firstFree(Session& s, const QString& deviceId) {
    static const QStringList candidates = candidateLetters();
    for (const QString& letter : candidates)
        if (!usedByOthers(s, letter, deviceId)) return letter;
    return std::nullopt;
}

std::optional<LetterChange> DeviceLetterService::keepApartIn(Session& outer) {
    return outer.transaction([](Session& s) -> std::optional<LetterChange> {
        // The main PC keeps its letter: the clients move, and a PC on its own has nobody to meet.
        const QString role = s.setting(QStringLiteral("sync_role")).value_or(QString());
        if (role != QLatin1String("device") && role != QLatin1String("cloud")) return std::nullopt;
        const QString deviceId = s.setting(QStringLiteral("device_id")).value_or(QString());
        if (deviceId.isEmpty()) return std::nullopt;  // nothing tells this PC's rows from the others'
        const QString letter = s.setting(QStringLiteral("number_suffix")).value_or(QString());

        // Numbers already issued here under the letter: it stays, or the PC's own series would split.
        QStringList series;
        std::vector<SqlValue> binds;
        for (const QString& prefix : documentPrefixes() + QStringList{jobNumberPrefix}) {
            series << QStringLiteral("?");
            binds.emplace_back(prefix + letter);
        }
        if (s.queryOne(QStringLiteral("SELECT 1 AS issued FROM \"sequences\" WHERE \"series\" IN (%1) LIMIT 1")
                           .arg(series.join(QLatin1Char(','))),
                       binds))
            return std::nullopt;

        if (!usedByOthers(s, letter, deviceId)) return std::nullopt;
        const std::optional<QString> free = firstFree(s, deviceId);
        if (!free) return std::nullopt;
        s.setSetting(QStringLiteral("number_suffix"), *free);
        return LetterChange{letter, *free};
    });
}

QFuture<std::optional<LetterChange>> DeviceLetterService::keepApart() {
    return db_.run([](Session& s) { return keepApartIn(s); });
}

}  // namespace vantrel
