/*
 * Writes dates in two ways: worded dates take their pattern and their names from the language,
 * while numeric ones use one pattern for all languages and are first moved to local time.
 */
#include "app/dates/date_texts.h"

#include <QLocale>

#include "core/display/date_locale.h"

namespace vantrel {

namespace {

// The patterns pass through Latin-1, so they may hold only such characters; translated day and
// month names come from the locale.
QString inLanguage(const L& l, const QDate& date, const char* ar, const char* en, const char* fr) {
    const QLocale locale(dateLocale(l.code()));
    return locale.toString(date, l.pick(QString::fromLatin1(ar), QString::fromLatin1(en), QString::fromLatin1(fr)));
}

}  // namespace

QString monthYearText(const L& l, const QDate& month) {
    return inLanguage(l, month, "MMMM yyyy", "MMMM yyyy", "MMMM yyyy");
}

QString shortMonthYearText(const L& l, const QDate& month) {
    return inLanguage(l, month, "MMM yyyy", "MMM yyyy", "MMM yyyy");
}

QString longDayText(const L& l, const QDate& day) {
    return inLanguage(l, day, "dddd d MMMM yyyy", "dddd, MMMM d, yyyy", "dddd d MMMM yyyy");
}

QString dayTimeText(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString dayText(const QDateTime& moment) { return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

QString timeText(const QDateTime& moment) { return moment.toLocalTime().toString(QStringLiteral("HH:mm")); }

// Adds a calendar day, not 24 hours, so days of 23 or 25 hours work too; exactly at midnight the
// result is the following one.
QDateTime nextLocalMidnight(const QDateTime& now) {
    return QDateTime(now.toLocalTime().date().addDays(1), QTime(0, 0));
}

}  // namespace vantrel
