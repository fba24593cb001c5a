#pragma once
// The staff tab: each active employee's month (time worked, pay due, paid, remaining, a running
// shift), clocking in and out, the employee form and staff pay. The month moves on at local
// midnight.

#include <QSet>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/db/tables/employees.h"

#include "core/services/workers_types.h"
#include "l10n/l10n.h"

class QPushButton;

namespace vantrel {

class AppScope;
class LiveWhileShown;
class MidnightTimer;
class MoneyRowList;

// "Pay per hour: 250 DA · 7.5 h worked\nDue this month: … · Paid this month: … · Remaining: …"
QString staffLines(const L& l, const WorkerMonth& month);
// Minutes as hours with one decimal and a point in every language: 450 → "7.5".
QString hoursText(int64_t minutes);

class StaffTab : public QWidget {
    Q_OBJECT
public:
    explicit StaffTab(AppScope* scope, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    const std::vector<WorkerMonth>& months() const { return months_; }
    MoneyRowList* list() const { return list_; }
    QPushButton* newButton() const { return new_; }
    MidnightTimer* midnight() const { return midnight_; }
    LiveWhileShown* live() const { return live_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void startLive(QObject* holder);
    void refresh();
    void onAction(int row, int action);
    void edit(int row);
    // The employee form on `employee` (none: a new one) and its save; a save over a row replaced
    // meanwhile (a restore, another PC) writes nothing and opens the form again on the stored row.
    void editEmployee(const std::optional<db::Employee>& employee);
    // After such a refusal: says so and opens the form on the stored row, unless it is gone.
    void reopenStored(const QString& employeeId);
    void pay(const WorkerMonth& month);

    AppScope* scope_;
    MoneyRowList* list_;
    QPushButton* new_;
    LiveWhileShown* live_;
    MidnightTimer* midnight_;
    std::vector<WorkerMonth> months_;
    QSet<QString> busy_;  // employees with a clock or pay call under way
    bool loaded_ = false;
};

}  // namespace vantrel
