#pragma once
// The five fixed periods of the reports, their ranges in local time and the small texts the
// report shows and exports the same way (change against the previous period, VAT rates).

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

#include "l10n/l10n.h"

namespace vantrel {

enum class Period { today, week, month, lastMonth, year };

inline constexpr std::array<Period, 5> allPeriods{Period::today, Period::week, Period::month, Period::lastMonth,
                                                  Period::year};

// The name stored in the setting `report_period` ("today", "week", "month", "lastMonth", "year").
QString periodKey(Period p);
// The period named `key`; week for an absent or unknown name.
Period periodFromKey(const QString& key);
QString periodLabel(const L& l, Period p);

// [from, to) of the period in local time around `now`; every period but last month ends at the
// end of today.
std::pair<QDateTime, QDateTime> periodRange(Period p, const QDateTime& now);

// The percentages below are written with the decimal mark of `l` ("29,1 %" in French and
// Arabic, "29.1 %" in English); without a language, with a point (the workbook's texts).

// The signed change from `previous` to `current` in percent with one decimal ("+50.0 %",
// "-50.0 %"), "—" when there was nothing before.
QString changePercentText(const L& l, int64_t current, int64_t previous);
QString changePercentText(int64_t current, int64_t previous);
// Basis points as a percentage with at least one decimal: 1900 → "19.0 %", 950 → "9.5 %",
// 1275 → "12.75 %".
QString reportRateText(const L& l, int64_t basisPoints);
QString reportRateText(int64_t basisPoints);
// A fraction as a percentage with one decimal: 0.235 → "23.5 %".
QString fractionPercentText(const L& l, double fraction);
QString fractionPercentText(double fraction);

}  // namespace vantrel
