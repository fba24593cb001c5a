/*
 * Shows two live counts of open jobs on coloured pills. The constructor builds both rows,
 * subscribes to the scope's open jobs and calls refresh once. From then on a change of that list
 * or of the language runs refresh again, which recounts the whole list and rewrites the texts.
 */
#include "modules/workshop/workshop_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/pill.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/job_status.h"

namespace vantrel {

WorkshopTile::WorkshopTile(AppScope* scope, QWidget* parent) : Section(QString(), parent), scope_(scope) {
    setObjectName(QStringLiteral("workshopTile"));
    // The pointers come in by reference because the lambda sets the members. refresh uses all
    // four, so both calls must come before it.
    auto line = [this](QLabel*& label, Pill*& pill, const QColor& color) {
        auto* row = new QHBoxLayout;
        label = plainLabel(QString(), this);
        pill = new Pill(QStringLiteral("0"), color, this);
        row->addWidget(label, 1);
        row->addWidget(pill);
        contentLayout()->addLayout(row);
    };
    line(activeLabel_, active_, QColor::fromRgba(kJobTeal));
    line(readyLabel_, ready_, appColors().ok);
    connect(&scope_->openJobs(), &ObservableBase::changed, this, [this] { refresh(); });
    refresh();
}

void WorkshopTile::refresh() {
    const L l = currentL();
    setTitle(l(texts::wsRepairs));
    activeLabel_->setText(l(texts::wsInWorkshop));
    readyLabel_->setText(l(texts::wsReady));
    int active = 0, ready = 0;
    for (const db::Job& j : scope_->openJobs().value()) {
        // The two tests are separate: a job in neither tab adds to neither pill.
        active += inTab(JobTab::active, j) ? 1 : 0;
        ready += inTab(JobTab::ready, j) ? 1 : 0;
    }
    active_->setText(QString::number(active));
    ready_->setText(QString::number(ready));
    // Read again on each refresh, so the pill doesn't keep the colour from construction.
    ready_->setColor(appColors().ok);
}

void WorkshopTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refresh();
    Section::changeEvent(event);
}

}  // namespace vantrel
