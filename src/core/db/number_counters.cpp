#include "core/db/number_counters.h"

#include "core/db/sequence_counter.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace vantrel::db {

namespace counter_floor {
namespace {

struct Highest {
    int64_t number = 0;
    bool own = false;  // one of them was issued on this PC
};

using SeriesYear = std::pair<QString, int64_t>;

class Numbers {
public:
    explicit Numbers(QString self) : self_(std::move(self)) {}

    // "TKD-2026-0007" of device `device`; anything not shaped as series, year and counter is passed over.
    void add(const QString& number, const QString& device) {
        static const QRegularExpression shape(QStringLiteral("^(.+)-([0-9]{4})-([0-9]{1,13})$"));
        const auto m = shape.match(number);
        if (!m.hasMatch()) return;
        const int64_t n = m.captured(3).toLongLong();
        // A counter this large comes only from damaged data: it would stop this PC numbering.
        if (n < 1 || n >= kSequenceNextMax) return;
        Highest& h = highest_[{m.captured(1), m.captured(2).toLongLong()}];
        if (n > h.number) h.number = n;
        if (!self_.isEmpty() && device == self_) h.own = true;
    }

    void raise(Session& s) const {
        for (auto it = highest_.constBegin(); it != highest_.constEnd(); ++it) {
            const auto& [series, year] = it.key();
            const Highest& h = it.value();
            const int64_t next = h.number + 1;
            if (s.queryOne(QStringLiteral("SELECT 1 AS held FROM \"sequences\" WHERE \"series\" = ? AND \"year\" = ?"),
                           {series, year})) {
                s.execute(QStringLiteral("UPDATE \"sequences\" SET \"next\" = ? WHERE \"series\" = ? AND \"year\" = ? "
                                         "AND \"next\" < ?"),
                          {next, series, year, next});
            } else if (h.own) {
                s.execute(QStringLiteral("INSERT INTO \"sequences\" (\"series\", \"year\", \"next\") VALUES (?, ?, ?)"),
                          {series, year, next});
            }
        }
    }

private:
    QString self_;
    QHash<SeriesYear, Highest> highest_;
};

void addFrom(Session& s, Numbers& numbers, const QString& table, const QStringList& ids) {
    if (ids.isEmpty()) return;
    s.forEach(QStringLiteral("SELECT \"number\", \"device_id\" FROM \"%1\" WHERE \"id\" IN (SELECT value FROM json_each(?))")
                  .arg(table),
              {jsonList(ids)}, [&](const ResultRow& r) {
                  numbers.add(r.text(QStringLiteral("number")), r.text(QStringLiteral("device_id")));
                  return true;
              });
}

QString selfOf(Session& s) { return s.setting(QStringLiteral("device_id")).value_or(QString()); }

}  // namespace
}  // namespace counter_floor

int64_t firstCounterIn(Session& s, const QString& series, int64_t year) {
    // The numbers of the series and year sort from "TKD-2026-" to just before "TKD-2026." ('.'
    // follows '-'), which the number indexes read as a range. Of those, only a counter of 1 to 12
    // digits counts: anything else is not one of our numbers, and a longer counter could not be
    // taken (as raiseCountersFor passes it over). Counters of different widths do not sort by
    // value as text ("12000" before "9"), so the highest is taken by value over the range.
    const QString from = series + QLatin1Char('-') + QString::number(year) + QLatin1Char('-');
    const QString to = series + QLatin1Char('-') + QString::number(year) + QLatin1Char('.');
    const int64_t firstDigit = from.toUcs4().size() + 1;
    int64_t highest = 0;
    for (const QString& table : {QStringLiteral("documents"), QStringLiteral("jobs")}) {
        const auto row = s.queryOne(QStringLiteral("SELECT MAX(CAST(substr(\"number\", ?1) AS INTEGER)) AS top FROM \"%1\" "
                                                   "WHERE \"number\" > ?2 AND \"number\" < ?3 AND length(\"number\") < ?1 + 12 "
                                                   "AND substr(\"number\", ?1) NOT GLOB '*[^0-9]*'")
                                        .arg(table),
                                    {firstDigit, from, to});
        if (row && !row->isNull(QStringLiteral("top"))) highest = std::max(highest, row->integer(QStringLiteral("top")));
    }
    return highest + 1;
}

void raiseCountersFor(Session& s, const QStringList& documentIds, const QStringList& jobIds) {
    if (documentIds.isEmpty() && jobIds.isEmpty()) return;
    counter_floor::Numbers numbers(counter_floor::selfOf(s));
    counter_floor::addFrom(s, numbers, QStringLiteral("documents"), documentIds);
    counter_floor::addFrom(s, numbers, QStringLiteral("jobs"), jobIds);
    numbers.raise(s);
}

void raiseCountersFromAll(Session& s) {
    counter_floor::Numbers numbers(counter_floor::selfOf(s));
    for (const QString& table : {QStringLiteral("documents"), QStringLiteral("jobs")})
        s.forEach(QStringLiteral("SELECT \"number\", \"device_id\" FROM \"%1\"").arg(table), {},
                  [&](const ResultRow& r) {
                      numbers.add(r.text(QStringLiteral("number")), r.text(QStringLiteral("device_id")));
                      return true;
                  });
    numbers.raise(s);
}

}  // namespace vantrel::db
