#pragma once
// The dates of the cash and money screens, each in one fixed pattern per language, in the date
// locale of the language (Algerian Arabic for Arabic). Every time is shown in local time.

#include "l10n/l10n.h"

#include <QDateTime>
#include <QString>

namespace vantrel {

// "March 2026" (month and year).
QString monthYearText(const L& l, const QDate& month);
// "Mar 2026" (short month and year).
QString shortMonthYearText(const L& l, const QDate& month);
// "Monday, March 9, 2026" (weekday, day, month and year).
QString longDayText(const L& l, const QDate& day);
// "09/03/2026 14:05".
QString dayTimeText(const QDateTime& moment);
// "09/03/2026".
QString dayText(const QDateTime& moment);
// "14:05".
QString timeText(const QDateTime& moment);

// The next local midnight after `now`, when day-bound figures (this month, today) go stale.
QDateTime nextLocalMidnight(const QDateTime& now);

}  // namespace vantrel
