/*
 * Turns the happy hour between its JSON text and minutes after midnight, and works out the price
 * at a given moment. `parse` reads each time with `minutesOf` and `encode` writes it with `hhmm`;
 * `priceAt` asks `activeAt` first and leaves the price alone outside the window. Numbers from the
 * text are brought into int range before they are stored in the struct.
 */
#include "core/services/happy_hour.h"

#include "core/json/ordered_json.h"
#include "core/money/money_math.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {

namespace {

constexpr int kMaxPct = 100;

int clampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A JSON number with its fraction dropped. Converting a double outside int's range is
// undefined, so out-of-range values saturate instead.
int truncatedInt(double d) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    const double t = std::trunc(d);
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

// Rounds down where `/` rounds towards zero, so the rest in `hhmm` stays within 0–59: -30 minutes
// gives hour -1 and rest 30, which `minutesOf` reads back as -60 + 30.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int HappyHour::minutesOf(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char(':'));
    bool ok = false;
    const int hours = pieces.at(0).toInt(&ok);
    // 64 bits, because an hour near int's limit times 60 does not fit an int.
    int64_t minutes = ok ? int64_t{hours} * 60 : 0;
    if (pieces.size() > 1) {
        const int extra = pieces.at(1).toInt(&ok);
        if (ok) minutes += extra;
    }
    return clampToInt(minutes);
}

std::optional<HappyHour> HappyHour::parse(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue from = o.value(QLatin1String("from"));
    const QJsonValue to = o.value(QLatin1String("to"));
    const QJsonValue pct = o.value(QLatin1String("pct"));
    const QJsonValue days = o.value(QLatin1String("days"));
    if (!from.isString() || !to.isString() || !pct.isDouble()) return std::nullopt;
    // Missing or null days stand for the whole week; an empty array is kept as it is, and the
    // window is then never active.
    if (!(days.isUndefined() || days.isNull() || days.isArray())) return std::nullopt;

    HappyHour h;
    h.from = minutesOf(from.toString());
    h.to = minutesOf(to.toString());
    h.pct = truncatedInt(pct.toDouble());
    if (days.isArray()) {
        for (const QJsonValue d : days.toArray()) {
            if (!d.isDouble()) return std::nullopt;
            h.days.push_back(truncatedInt(d.toDouble()));
        }
    } else {
        h.days = {1, 2, 3, 4, 5, 6, 7};
    }
    // Tested after truncation, so 0.5 percent counts as 0 and gives no happy hour.
    if (h.pct <= 0) return std::nullopt;
    h.pct = std::min(h.pct, kMaxPct);
    return h;
}

QString HappyHour::hhmm(int minutes) {
    const int64_t hours = floorDiv(minutes, 60);
    const int64_t rest = int64_t{minutes} - hours * 60;
    return QString::number(hours).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           QString::number(rest).rightJustified(2, QLatin1Char('0'));
}

QString HappyHour::encode() const {
    json::OrderedJsonWriter w;
    w.beginObject();
    w.key("from").value(hhmm(from));
    w.key("to").value(hhmm(to));
    w.key("pct").value(pct);
    w.key("days").beginArray();
    for (const int d : days) w.value(d);
    w.endArray();
    w.endObject();
    return QString::fromUtf8(w.take());
}

bool HappyHour::activeAt(const QDateTime& t) const {
    const QDateTime local = t.toLocalTime();
    const int weekday = local.date().dayOfWeek();
    if (std::find(days.begin(), days.end(), weekday) == days.end()) return false;
    const int m = local.time().hour() * 60 + local.time().minute();
    // A window of 22:00 to 02:00 (1320, 120) on Friday alone holds at 23:00 and at 01:00 on
    // Friday, not at 01:00 on Saturday. Equal ends take the line below and never match.
    if (to < from) return m >= from || m < to;
    return from <= m && m < to;
}

int64_t HappyHour::priceAt(int64_t price, const QDateTime& t) const {
    if (!activeAt(t)) return price;
    return checkedSub(price, mulDiv(price, pct, 100));
}

}  // namespace vantrel

const QString vantrel::happyHourSettingKey = QStringLiteral("happy_hour");
