#pragma once
// What every workshop view shares: the three tabs of the jobs screen, the status labels and
// colours, the workshop's date format, and the marks of a late or uncollected job.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"
#include "l10n/l10n.h"

namespace vantrel {

enum class JobTab { active, ready, history };

// active: received, in progress, waiting for parts; ready; history: delivered, cancelled. Any
// other status is in no tab.
bool inTab(JobTab tab, const db::Job& job);
// The label of a status key; an unknown key reads as "Received".
QString jobStatusLabel(const L& l, const QString& status);
// The colour of a status key in the current theme; an unknown key is teal.
QColor jobStatusColor(const QString& status);
inline constexpr QRgb kJobTeal = 0xFF22D3C5;

// "dd/MM/yyyy" in local time.
QString workshopDate(const QDateTime& when);

// Ready and untouched for more than 30 days.
bool notCollected(const db::Job& job, const QDateTime& now);
// Still in the workshop with a promised day before today.
bool isLate(const db::Job& job, const QDateTime& now);
// Whether the job's number, device, serial, customer name and phone hold `search` (untrimmed,
// case-insensitive); an empty search matches every job.
bool jobMatches(const db::Job& job, const db::Party* customer, const QString& search);

}  // namespace vantrel
