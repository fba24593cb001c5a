#pragma once
// The repair workshop's jobs in three tabs (in the workshop, ready, history), searched by number,
// device, serial and customer, with late and uncollected jobs marked; it opens the new-job dialog,
// the job sheet and the technician report. It only reads: every write is the dialogs'.

#include <QHash>
#include <QWidget>

#include <vector>

#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"
#include "modules/workshop/job_status.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace vantrel {

class TabStrip;

class AppScope;
class EmptyState;
class MoneyRowList;

class JobsScreen : public QWidget {
    Q_OBJECT
public:
    explicit JobsScreen(AppScope* scope, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    TabStrip* tabs() const { return tabs_; }
    QLabel* notCollectedLabel() const { return notCollected_; }
    MoneyRowList* list() const { return list_; }
    EmptyState* emptyState() const { return empty_; }
    QPushButton* newButton() const { return add_; }
    QToolButton* reportButton() const { return report_; }
    // Repaints the late and uncollected marks once a minute, as the clock moves on.
    QTimer* minuteTimer() const { return minute_; }
    // The jobs shown, in the list's order.
    const std::vector<db::Job>& shown() const { return shown_; }

    void openNewJob();
    void openJob(const QString& jobId);
    void openReport();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void retranslate();
    void placeAddButton();
    const db::Party* customerOf(const db::Job& job) const;

    AppScope* scope_;
    JobTab tab_ = JobTab::active;
    QLabel* title_;
    QToolButton* report_;
    QLineEdit* search_;
    TabStrip* tabs_;
    QWidget* notCollectedRow_;
    QLabel* notCollectedIcon_;
    QLabel* notCollected_;
    QStackedWidget* body_;
    EmptyState* empty_;
    MoneyRowList* list_;
    QPushButton* add_;
    QTimer* minute_;
    QHash<QString, db::Party> customers_;
    std::vector<db::Job> shown_;
};

}  // namespace vantrel
