/*
 * Sorts jobs into tabs, gives statuses their label and colour, and decides which jobs are late,
 * uncollected or match a search. The functions keep no state and take the current time as an
 * argument, so a caller can judge a whole list against one moment.
 */
#include "modules/workshop/job_status.h"

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "core/services/calendar_days.h"
#include "l10n/workshop_texts.h"

namespace vantrel {

using namespace db;

namespace {

constexpr qint64 kUncollectedSecs = 30 * 86400;

}  // namespace

bool inTab(JobTab tab, const Job& job) {
    switch (tab) {
    case JobTab::active: return isJobInWorkshop(job.status);
    case JobTab::ready: return job.status == jobStatuses::ready;
    case JobTab::history: return isJobFinished(job.status);
    }
    return false;
}

QString jobStatusLabel(const L& l, const QString& status) {
    using namespace texts;
    if (status == jobStatuses::inProgress) return l(wsInProgress);
    if (status == jobStatuses::waitingParts) return l(wsWaitingParts);
    if (status == jobStatuses::ready) return l(wsReady);
    if (status == jobStatuses::delivered) return l(wsDelivered);
    if (status == jobStatuses::cancelled) return l(wsCancelled);
    return l(wsReceived);
}

QColor jobStatusColor(const QString& status) {
    const AppColors& c = appColors();
    if (status == jobStatuses::ready) return c.ok;
    if (status == jobStatuses::delivered) return QColor::fromRgba(0xFF5B8BFF);
    if (status == jobStatuses::cancelled) return c.danger;
    if (status == jobStatuses::waitingParts) return c.warning;
    return QColor::fromRgba(kJobTeal);
}

QString workshopDate(const QDateTime& when) {
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

bool notCollected(const Job& job, const QDateTime& now) {
    // The age counts from the last update, so a later update restarts it. The limit is 2,592,000
    // seconds and the comparison is strict: at exactly 30 days the job is not flagged yet. Without
    // a valid update time it never is.
    return job.status == jobStatuses::ready && job.updatedAt.isValid() &&
           job.updatedAt.toSecsSinceEpoch() < now.toSecsSinceEpoch() - kUncollectedSecs;
}

bool isLate(const Job& job, const QDateTime& now) {
    // The date is optional, so it is tested before it is read.
    return job.dueDate && isJobInWorkshop(job.status) && daysUntil(*job.dueDate, now) < 0;
}

bool jobMatches(const Job& job, const Party* customer, const QString& search) {
    if (search.isEmpty()) return true;
    const QChar sp(QLatin1Char(' '));
    // The spaces keep a search from matching across two fields: number "12" followed by device
    // "34" is not found by "1234", though "12 34" does match.
    QString hay = job.number + sp + job.device + sp + job.serial.value_or(QString()) + sp;
    if (customer) hay += customer->name + sp + customer->phone.value_or(QString());
    else hay += sp;
    return hay.toLower().contains(search.toLower());
}

}  // namespace vantrel
