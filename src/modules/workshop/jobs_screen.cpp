/*
 * Shows the repair jobs in three tabs with counts, a search box and a button for new jobs. Two
 * live lists feed it: the open jobs fill the first two tabs and the other list fills the history,
 * while a map of customers by id supplies names and phones. A change of data, search text, tab or
 * language, and a timer, all end in refresh(), which rebuilds counts and rows from scratch. The
 * jobs behind the visible rows are kept in the same order, so a clicked row number leads back to
 * its job.
 */
#include "modules/workshop/jobs_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/tab_strip.h"
#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/floating_button.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/workshop/technician_report.h"

namespace vantrel {

namespace {

constexpr int kMargin = 24;
constexpr int kRoomBelow = 80;
constexpr int kMinuteMs = 60 * 1000;

}  // namespace

JobsScreen::JobsScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kMargin, 20, kMargin, 0);
    layout->setSpacing(12);
    outer->addWidget(new ActionShortcuts(scope, {{AppAction::newItem, [this] { openNewJob(); }}}, content, this));

    auto* top = new QHBoxLayout;
    title_ = plainLabel(QString(), TextStyle::PageTitle, content);
    title_->setObjectName(QStringLiteral("pageTitle"));
    report_ = new QToolButton(content);
    report_->setObjectName(QStringLiteral("technicianReport"));
    report_->setAutoRaise(true);
    report_->setIconSize(QSize(24, 24));
    report_->setIcon(materialIcon(QStringLiteral("engineering")));
    report_->setCursor(Qt::PointingHandCursor);
    top->addWidget(title_, 1);
    top->addWidget(report_);
    layout->addLayout(top);

    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("jobSearch"));
    search_->setClearButtonEnabled(true);
    search_->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    layout->addWidget(search_);

    tabs_ = new TabStrip(content);
    tabs_->setObjectName(QStringLiteral("jobTabs"));
    // The tab order must follow JobTab, because the index is cast to it: 0 active, 1 ready, 2
    // history. The texts stay empty until refresh() adds labels and counts.
    for (int i = 0; i < 3; ++i) tabs_->addTab(QString());
    layout->addWidget(tabs_);

    notCollectedRow_ = new QWidget(content);
    auto* ncRow = new QHBoxLayout(notCollectedRow_);
    ncRow->setContentsMargins(0, 0, 0, 0);
    ncRow->setSpacing(8);
    notCollectedIcon_ = new QLabel(notCollectedRow_);
    notCollected_ = new QLabel(notCollectedRow_);
    notCollected_->setObjectName(QStringLiteral("notCollected"));
    notCollected_->setTextFormat(Qt::PlainText);
    ncRow->addWidget(notCollectedIcon_);
    ncRow->addWidget(notCollected_, 1);
    layout->addWidget(notCollectedRow_);

    body_ = new CurrentPageStack(content);
    empty_ = new EmptyState(QStringLiteral("build"), QString(), nullptr, body_);
    empty_->setObjectName(QStringLiteral("noJobs"));
    list_ = new MoneyRowList(true, false, body_);
    list_->setObjectName(QStringLiteral("jobRows"));
    // The 80 pixels below the last row let it scroll clear of the floating button, which is at
    // least 48 high.
    list_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; padding-bottom: %1px; }")
                             .arg(kRoomBelow));
    body_->addWidget(empty_);
    body_->addWidget(list_);
    layout->addWidget(body_, 1);

    // A child of the screen itself and in no layout, so it floats above the list; placeAddButton()
    // has to position it.
    add_ = makeButton(QString(), ButtonVariant::Filled, this);
    add_->setObjectName(QStringLiteral("newRepair"));
    add_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    add_->setMinimumHeight(48);
    add_->setCursor(Qt::PointingHandCursor);

    // Connected only now, when every widget that refresh() touches exists.
    connect(add_, &QPushButton::clicked, this, &JobsScreen::openNewJob);
    connect(report_, &QToolButton::clicked, this, &JobsScreen::openReport);
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(tabs_, &TabStrip::currentChanged, this, [this](int i) {
        // Clamped so that the cast always gives a real tab; an index of -1, meaning no current
        // tab, becomes 0.
        tab_ = static_cast<JobTab>(std::clamp(i, 0, 2));
        refresh();
    });
    connect(list_, &MoneyRowList::rowClicked, this, [this](int row) {
        // The bounds check covers a row number that no longer fits the jobs now shown.
        if (row >= 0 && row < static_cast<int>(shown_.size())) openJob(shown_[static_cast<size_t>(row)].id);
    });

    auto& customers = scope_->parties(QStringLiteral("customer"));
    // Capturing the reference binds the lambda to the scope's list and not to the local name, so
    // it still works after the constructor returns, for as long as that list lives. The map is
    // cleared first so that removed customers disappear from it.
    auto readCustomers = [this, &customers] {
        customers_.clear();
        for (const db::Party& p : customers.value()) customers_.insert(p.id, p);
        refresh();
    };
    connect(&customers, &ObservableBase::changed, this, readCustomers);
    connect(&scope_->openJobs(), &ObservableBase::changed, this, [this] { refresh(); });
    connect(&scope_->jobs(), &ObservableBase::changed, this, [this] { refresh(); });
    // Fills the map for the first display without a refresh, since retranslate() below does one.
    for (const db::Party& p : customers.value()) customers_.insert(p.id, p);

    // Late and uncollected marks move with the clock, not only with the data.
    minute_ = new QTimer(this);
    minute_->setInterval(kMinuteMs);
    connect(minute_, &QTimer::timeout, this, [this] { refresh(); });
    minute_->start();

    // Comes last: it sets the texts, which were all created empty, builds the first rows and
    // places the button.
    retranslate();
}

// Null when the job's customer is not in the map. The pointer leads into customers_, so it must
// not be kept past the next change of the customer list.
const db::Party* JobsScreen::customerOf(const db::Job& job) const {
    auto it = customers_.constFind(job.partyId);
    return it == customers_.constEnd() ? nullptr : &it.value();
}

void JobsScreen::refresh() {
    const L l = currentL();
    // Read once, so the counts and the row marks of one pass agree with each other.
    const QDateTime now = scope_->platform().now();
    const auto& open = scope_->openJobs().value();
    const auto& recent = scope_->jobs().value();

    int active = 0, ready = 0, history = 0, uncollected = 0;
    // These counts ignore the search text: with 5 ready jobs and a search that matches 1, the tab
    // still says 5.
    for (const db::Job& j : open) {
        if (inTab(JobTab::active, j)) ++active;
        if (inTab(JobTab::ready, j)) {
            ++ready;
            if (notCollected(j, now)) ++uncollected;
        }
    }
    for (const db::Job& j : recent) history += inTab(JobTab::history, j) ? 1 : 0;
    const auto tabText = [](const QString& label, int n) { return label + QStringLiteral(" (%1)").arg(n); };
    tabs_->setTabText(0, tabText(l(texts::wsInWorkshop), active));
    tabs_->setTabText(1, tabText(l(texts::wsReady), ready));
    tabs_->setTabText(2, tabText(l(texts::wsHistory), history));

    const QColor warning = appColors().warning;
    notCollected_->setText(l(texts::wsNotCollected) + QStringLiteral(" (30+): ") + QString::number(uncollected));
    notCollected_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(warning.name()));
    notCollectedIcon_->setPixmap(materialIcon(QStringLiteral("inventory_2"), warning).pixmap(20, 20));
    // The notice belongs to the ready tab and is hidden when nothing is overdue for collection.
    notCollectedRow_->setVisible(tab_ == JobTab::ready && uncollected > 0);

    const QString search = search_->text();
    const auto& source = tab_ == JobTab::history ? recent : open;
    shown_.clear();
    std::vector<MoneyRow> rows;
    const QString dot = QStringLiteral(" · ");
    for (const db::Job& j : source) {
        if (!inTab(tab_, j)) continue;
        const db::Party* customer = customerOf(j);
        if (!jobMatches(j, customer, search)) continue;
        // Stored in step with the row pushed at the end of this pass. A filter placed between the
        // two would make a click open the wrong job.
        shown_.push_back(j);
        MoneyRow r;
        r.key = j.id;
        const bool uncollectedJob = notCollected(j, now);
        r.icon = uncollectedJob ? QStringLiteral("inventory_2") : QStringLiteral("build");
        // An uncollected job changes its icon and icon colour only; the pill keeps the colour of
        // its status.
        r.iconColor = uncollectedJob ? warning : jobStatusColor(j.status);
        r.title = j.device + dot + (customer ? customer->name : QString());
        r.pill = jobStatusLabel(l, j.status);
        r.pillColor = jobStatusColor(j.status);
        r.subtitle = j.number + dot + j.issue;
        if (j.dueDate) r.subtitle += dot + l(texts::wsPromisedFor) + QStringLiteral(": ") + isolate(workshopDate(*j.dueDate));
        if (isLate(j, now)) r.subtitleColor = appColors().danger;
        // A zero estimate leaves the amount unset instead of showing a price of 0.
        if (j.estimate > 0) r.amount = j.estimate;
        rows.push_back(std::move(r));
    }
    list_->rowModel()->setRows(std::move(rows));
    // Asks shown_ because rows has just been moved from. The cast is needed since the two branches
    // are pointers to different widget classes.
    body_->setCurrentWidget(shown_.empty() ? static_cast<QWidget*>(empty_) : list_);
}

void JobsScreen::openNewJob() {
    // The shortcut calls this directly and not through the button, so the disabled state is
    // checked here as well; it serves as the sign that a new-job dialog is already open.
    if (!add_->isEnabled()) return;
    add_->setEnabled(false);
    // The dialog answers through a future, so this returns at once and the button comes back when
    // the continuation runs.
    continueOn(this, showNewJobDialog(this, scope_)).then([this](QFuture<void>) { add_->setEnabled(true); });
}

void JobsScreen::openJob(const QString& jobId) { showJobDialog(this, scope_, jobId); }

void JobsScreen::openReport() { showTechnicianReport(this, scope_); }

void JobsScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::wsRepairs));
    report_->setToolTip(l(texts::wsByTechnician));
    search_->setPlaceholderText(l(texts::wsSearch));
    empty_->setText(l(texts::wsNoRepairs));
    add_->setText(l(texts::wsNewRepair));
    // The tab titles, the notice and the row texts are made in refresh(), so a language change has
    // to rebuild them too.
    refresh();
    // Placed after the new text is set, since the label affects the size the button needs.
    placeAddButton();
}

void JobsScreen::placeAddButton() {
    placeFloatingButton(add_, this, kMargin, 24, 160);
}

void JobsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the button, so each resize has to place it again.
    placeAddButton();
}

void JobsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A switch between left-to-right and right-to-left need not resize the screen, so the button
    // is placed again here.
    if (event->type() == QEvent::LayoutDirectionChange) placeAddButton();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
