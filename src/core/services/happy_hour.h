#pragma once
// The restaurant's happy hour: a daily window of local time, on chosen weekdays, during which
// dishes are sold at a reduced price. Kept as JSON text in the shop-wide setting `happy_hour`,
// whose key order is part of the format:
//   {"from":"17:00","to":"19:00","pct":20,"days":[1,2,3,4,5,6,7]}
// The empty text (or no setting) means no happy hour.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

extern const QString happyHourSettingKey;  // "happy_hour"

struct HappyHour {
    int from = 0;           // minutes after local midnight when the reduction starts
    int to = 0;             // minutes after local midnight when it ends; to < from crosses midnight
    int pct = 0;            // percent taken off the price, 1 … 100 once parsed
    std::vector<int> days;  // ISO weekdays, 1 Monday … 7 Sunday

    bool operator==(const HappyHour&) const = default;

    // None for none, the empty text, anything but the object above, or a percent of 0 or less.
    // A percent above 100 reads as 100, so that a damaged or replicated setting never makes a
    // price negative; numbers too large for an integer saturate.
    static std::optional<HappyHour> parse(const std::optional<QString>& text);
    // The setting's text, compact, keys "from", "to", "pct", "days" in that order.
    QString encode() const;
    // "HH:MM", each part at least two digits: 1020 → "17:00", 65 → "01:05".
    static QString hhmm(int minutes);
    // Minutes of an "HH:MM" text: an unreadable hour counts 0, an unreadable or missing
    // minute part is left out; no range is checked ("25:00" → 1500).
    static int minutesOf(const QString& text);

    // Whether the reduction applies at `t`, judged in local time. The weekday is that of `t`
    // itself, also in the hours after midnight of a window that crosses it.
    bool activeAt(const QDateTime& t) const;
    // The price at `t`: reduced by round(price × pct / 100), halves away from zero, while active.
    int64_t priceAt(int64_t price, const QDateTime& t) const;
};

}  // namespace vantrel
