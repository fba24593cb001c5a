#pragma once
// The happy-hour dialog: start and end time, weekdays and percentage, written to the shop-wide
// setting `happy_hour` (the empty text turns it off).

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace vantrel {

class AppScope;

// The most the happy hour takes off a price, in percent: a dish is never given away.
inline constexpr int kMaxHappyHourPct = 90;

// The setting's text for what the dialog holds: the percentage is the text read as a rate of whole
// percents from 0 to 90 (blank is 0); with 0 or no weekday the empty text. None when the field
// refuses the percentage ("12.5", "abc", "-5", "95"): the dialog says so under its field and
// writes nothing.
std::optional<QString> happyHourSettingValue(int fromMinutes, int toMinutes, std::vector<int> days,
                                             const QString& pctText);

// The abbreviated weekday names Monday first, in the view's language.
std::vector<QString> weekdayShortNames();

// Opens the dialog over `context`; the future finishes once it is closed and the setting written.
QFuture<void> showHappyHourDialog(QWidget* context, AppScope* scope);

}  // namespace vantrel
