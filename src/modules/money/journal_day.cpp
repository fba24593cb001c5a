#include "modules/money/journal_day.h"

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"

namespace vantrel {

JournalDay& JournalDay::of(AppScope* scope) {
    static const char* kName = "vantrel.journalDay";
    if (auto* found = scope->findChild<JournalDay*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return *found;
    auto* made = new JournalDay(scope, scope->platform().now().toLocalTime());
    made->setObjectName(QString::fromLatin1(kName));
    return *made;
}

JournalDay::JournalDay(AppScope* scope, QDateTime initial) : QObject(scope), value_(std::move(initial)) {}

void JournalDay::setValue(const QDateTime& day) {
    const QDateTime local = day.toLocalTime();
    if (local == value_) return;
    value_ = local;
    emit changed();
}

void JournalDay::step(int days) {
    // The same wall-clock time on the neighbouring date: 86 400 s would skip or repeat a date
    // where a day lasts 23 or 25 hours.
    setValue(QDateTime(value_.date().addDays(days), value_.time()));
}

}  // namespace vantrel
