#pragma once
// "Check the data"'s report. It opens at once, whatever the store's worker is busy with, saying that
// the whole data is being checked, over the cases of returns the notices already know (their list
// reads their goods first, so its rows show before the long check; the owner can link them
// meanwhile). The whole check then fills it: a line per finding above, every case of returns in the
// list, "Repair" when lines lost their document. Its property "checked" turns true then.
//
//   auto* report = new DataCheckReport(scope, this);
//   (void)openDialog(report);
//   continueOn(this, service->check()).then([report](HealthReport r) { report->showFindings(std::move(r), repair); });

#include <QDialog>
#include <QFuture>

#include <functional>

class QLabel;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class ReturnCasePanel;
struct HealthReport;

class DataCheckReport : public QDialog {
    Q_OBJECT
public:
    // Over `context`'s window, deleted when closed.
    DataCheckReport(AppScope* scope, QWidget* context);

    // The whole check's findings in place of "Checking all the data…"; `repair` mends the lines
    // without their document (offered when there are some). Its cases of returns (thousands of
    // them) are taken, not copied.
    void showFindings(HealthReport report, std::function<QFuture<int>()> repair);
    // The check could not read the store: `why`, in place of "Checking all the data…" (the cases
    // known stay).
    void showFailure(const QString& why);

private:
    // As wide as a row of sales beside each other and as tall as most of the screen, once there
    // are cases to list.
    void fitCases();

    QLabel* icon_;
    QLabel* progress_;
    QScrollArea* scroll_;
    QVBoxLayout* lines_;
    ReturnCasePanel* panel_;
    QHBoxLayout* buttons_;
    bool sized_ = false;
};

}  // namespace vantrel
