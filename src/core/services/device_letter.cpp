#include "core/services/device_letter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/jobs.h"

namespace vantrel {

using namespace db;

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

namespace {

// Per device numbering in the series `series` of `table` ("TKB": "TKB-2026-0001"), the time its
// first number there was created, merged into `first` (the earliest per device). Deleted rows
// count: their numbers were issued. A number is its series, "-", the year, "-" and the counter:
// every number of the series sorts from "TKB-" to just before "TKB." ('.' follows '-'), which the
// number index reads as a range, whatever the letter holds; the rest must be digits, so "TKB-X…"
// of a letter "B-" is not taken for one.
void firstNumbersIn(Session& s, const QString& table, const QString& series, QHash<QString, int64_t>& first) {
    const QString from = series + QLatin1Char('-');
    const QString to = series + QLatin1Char('.');
    s.forEach(QStringLiteral("SELECT \"device_id\" AS device, MIN(\"created_at\") AS first FROM \"%1\" "
                             "WHERE \"number\" >= ? AND \"number\" < ? AND substr(\"number\", ?) GLOB '[0-9]*-[0-9]*' "
                             "GROUP BY \"device_id\"")
                  .arg(table),
              {from, to, int64_t(from.size() + 1)}, [&](const db::ResultRow& r) {
                  const QString device = r.text(QStringLiteral("device"));
                  const int64_t at = r.integer(QStringLiteral("first"));
                  const auto known = first.constFind(device);
                  if (known == first.constEnd() || at < *known) first.insert(device, at);
                  return true;
              });
}

// The change of letter a sync made, kept on this PC until keepApart hands it over: the letter it
// had before.
const QString kChangedFrom = QStringLiteral("letter_changed_from");
const QString kHolderPrefix = QStringLiteral("number_letter_");

// A letter a client may ask for: one to three capital letters or digits.
bool usableLetter(const QString& letter) {
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{1,3}$"));
    return shape.match(letter).hasMatch();
}

// Whether `letter` is free for `deviceId`, by the one rule of the shop's letters: a letter that
// numbers carry belongs to the device that numbered under it first; one that no number carries
// yet, to the device the shop's letters name, if any.
bool freeFor(db::Session& s, const QHash<QString, QString>& holders, const QString& letter, const QString& deviceId) {
    if (const std::optional<QString> keeper = DeviceLetterService::keeperIn(s, letter)) return *keeper == deviceId;
    const auto held = holders.constFind(letter);
    return held == holders.constEnd() || *held == deviceId;
}

// Through the relay no main PC records who took a letter: a PC that moves records it itself,
// so that another one leaving a letter at the same time, once their rows met, sees it taken
// (keepApart then moves the one the shop's letters do not name). On the local network the main
// PC records the letters it gives. A move made while received rows are applied is recorded by
// the next keepApart: what the apply writes is not logged again, so it would never travel.
void holdThroughRelayIn(Session& s, const QString& role, const QString& letter, const QString& deviceId) {
    const QString key = DeviceLetterService::holderKey(letter);
    if (role == QLatin1String("cloud") && usableLetter(letter) && s.setting(key) != deviceId) s.setSetting(key, deviceId);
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

std::optional<QString> DeviceLetterService::keeperIn(Session& s, const QString& letter) {
    // The series index keys a number by what comes before its first '-': a letter holding one is
    // read the long way.
    if (letter.contains(QLatin1Char('-'))) {
        const QStringList numberers = numberersIn(s, letter);
        return numberers.isEmpty() ? std::nullopt : std::optional(numberers.front());
    }
    // Each series' first number by time, from the first entries of its index: the earliest of
    // them (then the lower device id) is numberersIn's first, without reading the series whole.
    std::optional<std::pair<int64_t, QString>> first;
    const auto earliest = [&](const QString& table, const QString& series) {
        const QString key = series + QLatin1Char('-');
        s.forEach(QStringLiteral("SELECT \"device_id\" AS device, \"created_at\" AS at FROM \"%1\" "
                                 "WHERE substr(\"number\", 1, instr(\"number\", '-')) = ? "
                                 "AND substr(\"number\", ?) GLOB '[0-9]*-[0-9]*' "
                                 "ORDER BY \"created_at\", \"device_id\" LIMIT 1")
                      .arg(table),
                  {key, int64_t(key.size() + 1)}, [&](const db::ResultRow& r) {
                      std::pair<int64_t, QString> here{r.integer(QStringLiteral("at")), r.text(QStringLiteral("device"))};
                      if (!first || here < *first) first = std::move(here);
                      return false;
                  });
    };
    for (const QString& prefix : documentPrefixes()) earliest(QStringLiteral("documents"), prefix + letter);
    earliest(QStringLiteral("jobs"), jobNumberPrefix + letter);
    if (!first) return std::nullopt;
    return first->second;
}

QStringList DeviceLetterService::numberersIn(Session& s, const QString& letter) {
    QHash<QString, int64_t> first;
    for (const QString& prefix : documentPrefixes()) firstNumbersIn(s, QStringLiteral("documents"), prefix + letter, first);
    firstNumbersIn(s, QStringLiteral("jobs"), jobNumberPrefix + letter, first);
    QStringList out = first.keys();
    std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) {
        const int64_t x = first.value(a), y = first.value(b);
        return x != y ? x < y : a < b;
    });
    return out;
}

std::optional<QString> DeviceLetterService::firstFree(Session& s, const QString& deviceId, int skip) {
    static const QStringList candidates = candidateLetters();
    const QHash<QString, QString> holders = holdersIn(s);
    for (const QString& letter : candidates)
        if (freeFor(s, holders, letter, deviceId) && skip-- <= 0) return letter;
    return std::nullopt;
}

std::optional<QString> DeviceLetterService::giveWayIn(Session& s) {
    const QString role = s.setting(QStringLiteral("sync_role")).value_or(QString());
    if (role == QLatin1String("hub")) return std::nullopt;  // the main PC keeps its letter
    const QString self = s.setting(QStringLiteral("device_id")).value_or(QString());
    if (self.isEmpty()) return std::nullopt;
    const QString letter = s.setting(QStringLiteral("number_suffix")).value_or(QString());
    const QStringList numberers = numberersIn(s, letter);
    if (numberers.isEmpty() || numberers.front() == self) return std::nullopt;
    // The devices that leave one letter together, each knowing the others' first numbers, take
    // the free letters in that same order: two of them never land on one letter.
    const int rank = std::max<int>(0, int(numberers.indexOf(self)) - 1);
    const std::optional<QString> free = firstFree(s, self, rank);
    if (!free) return std::nullopt;
    moveIn(s, *free);
    return free;
}

QString DeviceLetterService::holderKey(const QString& letter) { return kHolderPrefix + letter; }

QHash<QString, QString> DeviceLetterService::holdersIn(Session& s) {
    QHash<QString, QString> out;
    // Every key of the prefix sorts from "number_letter_" to just before "number_letter`".
    s.forEach(QStringLiteral("SELECT \"key\", \"value\" FROM \"settings\" WHERE \"key\" > ? AND \"key\" < ?"),
              {kHolderPrefix, QStringLiteral("number_letter`")}, [&](const db::ResultRow& r) {
                  const QString letter = r.text(QStringLiteral("key")).mid(kHolderPrefix.size());
                  const QString device = r.text(QStringLiteral("value"));
                  if (usableLetter(letter) && !device.isEmpty()) out.insert(letter, device);
                  return true;
              });
    return out;
}

QString DeviceLetterService::grantIn(Session& outer, const QString& deviceId, const QString& asked) {
    return outer.transaction([&](Session& s) -> QString {
        if (deviceId.isEmpty()) return asked;
        const QHash<QString, QString> holders = holdersIn(s);
        // The main PC numbers under its own letter without holding it among the shop's letters.
        const QString self = s.setting(QStringLiteral("device_id")).value_or(QString());
        const QString own = s.setting(QStringLiteral("number_suffix")).value_or(QString());
        const auto free = [&](const QString& letter) {
            if (deviceId != self && letter == own) return false;
            return freeFor(s, holders, letter, deviceId);
        };
        std::optional<QString> chosen;
        if (usableLetter(asked) && free(asked)) chosen = asked;
        static const QStringList candidates = candidateLetters();
        // A client asking for a taken letter gets back one it already holds before a new one.
        for (const QString& letter : candidates) {
            if (chosen) break;
            if (holders.value(letter) == deviceId && free(letter)) chosen = letter;
        }
        for (const QString& letter : candidates) {
            if (chosen) break;
            if (free(letter)) chosen = letter;
        }
        if (!chosen) return asked;
        if (holders.value(*chosen) != deviceId) s.setSetting(holderKey(*chosen), deviceId);
        return *chosen;
    });
}

void DeviceLetterService::moveIn(Session& s, const QString& to) {
    const QString from = s.setting(QStringLiteral("number_suffix")).value_or(QString());
    if (from == to) return;
    // The letter told is the one the user last saw: a second change before keepApart keeps the first.
    if (!s.setting(kChangedFrom)) s.setSetting(kChangedFrom, from);
    s.setSetting(QStringLiteral("number_suffix"), to);
}

namespace {

// This PC has its letter from the shop: a copy of a shop's PC, or a PC that asked the main PC for
// its first letter, waits no more (core/db/letter_wait.h).
void stopWaitingForALetterIn(Session& s) {
    s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" IN (?, ?)"),
              {QString::fromLatin1(kShopCopyKey), QString::fromLatin1(kLetterAskedKey)});
}

// A letter asked for and not given is told as taken by another PC, whatever this PC numbered
// under before (none, or a letter it keeps): the user typed or wished for it.
void tellTheLetterAskedWasNotGivenIn(Session& s, const QString& given) {
    const QString asked = s.setting(QString::fromLatin1(kLetterAskedKey)).value_or(QString());
    if (!asked.isEmpty() && asked != given && !s.setting(kChangedFrom)) s.setSetting(kChangedFrom, asked);
}

// Online no main PC gives letters: a PC that joined asking for one (and numbers under none
// meanwhile) takes it once its first sync brought the shop's rows, when it is free for it by the
// shop's one rule, otherwise the first free one.
void takeTheLetterAskedOnlineIn(Session& s) {
    if (s.setting(QStringLiteral("sync_role")) != QLatin1String("cloud")) return;
    if (!s.setting(QStringLiteral("number_suffix")).value_or(QString()).isEmpty()) return;
    const std::optional<QString> asked = s.setting(QString::fromLatin1(kLetterAskedKey));
    const QString self = s.setting(QStringLiteral("device_id")).value_or(QString());
    if (!asked || self.isEmpty()) return;
    const std::optional<QString> chosen = usableLetter(*asked) && freeFor(s, DeviceLetterService::holdersIn(s), *asked, self)
                                              ? std::optional(*asked)
                                              : DeviceLetterService::firstFree(s, self);
    if (!chosen) return;  // none free: it keeps waiting
    tellTheLetterAskedWasNotGivenIn(s, *chosen);
    DeviceLetterService::moveIn(s, *chosen);
}

}  // namespace

void DeviceLetterService::takeGrantIn(Session& s, const QString& given) {
    if (!usableLetter(given)) return;
    tellTheLetterAskedWasNotGivenIn(s, given);
    moveIn(s, given);
    stopWaitingForALetterIn(s);
}

std::optional<LetterChange> DeviceLetterService::keepApartIn(Session& outer) {
    return outer.transaction([](Session& s) {
        takeTheLetterAskedOnlineIn(s);
        std::optional<LetterChange> change = settleIn(s);
        // Through the relay no main PC gives letters, nor does a main PC of an older version:
        // once a sync went through and the letter this PC numbers with is settled against the
        // shop's rows, a copy of a shop's PC has it. (A main PC of this version gave it already,
        // in the unit of work that applied its answer.) Online, a letter asked and not yet taken
        // (none was free) is still waited for.
        const QString role = s.setting(QStringLiteral("sync_role")).value_or(QString());
        const bool lettered = !s.setting(QStringLiteral("number_suffix")).value_or(QString()).isEmpty();
        const bool asking = s.setting(QString::fromLatin1(kLetterAskedKey)).has_value();
        if (((role == QLatin1String("cloud") && (lettered || !asking)) || (role == QLatin1String("device") && lettered)) &&
            !s.setting(QStringLiteral("device_id")).value_or(QString()).isEmpty())
            stopWaitingForALetterIn(s);
        return change;
    });
}

std::optional<LetterChange> DeviceLetterService::settleIn(Session& outer) {
    return outer.transaction([](Session& s) -> std::optional<LetterChange> {
        const QString role = s.setting(QStringLiteral("sync_role")).value_or(QString());
        const QString deviceId = s.setting(QStringLiteral("device_id")).value_or(QString());
        // A change a sync made since the last look: told once. Recorded here, out of the apply
        // (whose writes are not logged again), so that the record travels.
        if (const std::optional<QString> was = s.setting(kChangedFrom)) {
            s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = ?"), {kChangedFrom});
            const QString now = s.setting(QStringLiteral("number_suffix")).value_or(QString());
            if (*was != now) {
                if (!deviceId.isEmpty()) holdThroughRelayIn(s, role, now, deviceId);
                return LetterChange{*was, now};
            }
        }
        // The main PC keeps its letter: the clients move, and a PC on its own has nobody to meet.
        if (role != QLatin1String("device") && role != QLatin1String("cloud")) return std::nullopt;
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

        // Nothing issued under it yet: it is left as soon as it is not free for this PC, whether
        // another device numbers under it or, through the relay, another PC that left a letter
        // took it at the same time and the shop's letters name that one.
        if (freeFor(s, holdersIn(s), letter, deviceId)) return std::nullopt;
        const std::optional<QString> free = firstFree(s, deviceId);
        if (!free) return std::nullopt;
        s.setSetting(QStringLiteral("number_suffix"), *free);
        holdThroughRelayIn(s, role, *free, deviceId);
        return LetterChange{letter, *free};
    });
}

QFuture<std::optional<LetterChange>> DeviceLetterService::keepApart() {
    return db_.run([](Session& s) { return keepApartIn(s); });
}

}  // namespace vantrel
