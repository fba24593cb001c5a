/*
 * Shows the staff's current month as rows and runs the clock, pay and edit actions on them. Data
 * flows one way: the live read fills months_, refresh() turns it into rows, and the actions write
 * through the services without touching months_, which only the next delivery of the live read
 * replaces. Row numbers index months_ directly, so both must keep the same order. busy_ holds the
 * ids of employees with a clock call or payment under way and is shared by both actions. Failed
 * actions end in a toast.
 */
#include "modules/money/staff_tab.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/tables/employees.h"
#include "core/money/money_text.h"
#include "core/services/money_service.h"
#include "core/services/stale_form.h"
#include "core/services/staff_month.h"
#include "core/services/workers_service.h"
#include "l10n/money_texts.h"
#include "l10n/settings_texts.h"
#include "app/scope/live_while_shown.h"
#include "app/dates/date_texts.h"
#include "modules/money/money_live.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "modules/money/staff_dialogs.h"

namespace vantrel {

namespace {

const QString kDot = QStringLiteral(" · ");
const QString kColon = QStringLiteral(": ");

// Gives the platform's time at each call rather than one fixed time. It holds a bare pointer, so
// the scope's platform must outlive every copy of the clock.
Clock platformClock(AppScope* scope) {
    PlatformServices* platform = &scope->platform();
    return [platform] { return platform->now(); };
}

// None while the session has no user; a payment is then passed on without a user id.
std::optional<QString> userIdOf(AppScope* scope) {
    const auto& user = scope->session().value();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}


}  // namespace

// Gives hours with one decimal, rounding halves away from zero: 100 minutes become (1000 + 30) /
// 60 = 17 tenths, so "1.7", and 3 minutes become "0.1". Adding 30 with the sign of the minutes
// makes negative times round the same way, as integer division cuts toward zero.
QString hoursText(int64_t minutes) {
    const int64_t tenths = (minutes * 10 + (minutes >= 0 ? 30 : -30)) / 60;
    const int64_t whole = tenths / 10;
    const int64_t rest = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    // A whole part of 0 carries no sign, so the minus is added by hand: -3 minutes give -1 tenth,
    // shown as "-0.1". For -100 minutes the whole part -1 brings its own sign.
    return QStringLiteral("%1%2.%3").arg(tenths < 0 && whole == 0 ? QStringLiteral("-") : QString()).arg(whole).arg(rest);
}

QString staffLines(const L& l, const WorkerMonth& m) {
    const db::Employee& e = m.employee;
    QString pay;
    if (e.payType == db::payTypes::hour) {
        pay = l(texts::payPerHour) + kColon + moneyInText(e.rate) + kDot + hoursText(m.minutes) + l(texts::hoursWorked);
    } else if (e.payType == db::payTypes::day) {
        pay = l(texts::payPerDay) + kColon + moneyInText(e.rate) + kDot + QString::number(m.days) + l(texts::daysWorked);
    } else {
        // Any type other than hour or day is read as monthly, which matches the form's choice of
        // month for an unknown type.
        pay = l(texts::monthlySalary) + kColon + moneyInText(e.salary) + kDot + hoursText(m.minutes) +
              l(texts::hoursWorked);
    }
    // The remainder is not held at 0: with 300 due and 500 paid it reads as -200.
    const QString balance = l(texts::dueThisMonth) + kColon + moneyInText(m.due) + kDot + l(texts::paidThisMonth) +
                            kColon + moneyInText(m.paid) + kDot + l(texts::remaining) + kColon +
                            moneyInText(m.due - m.paid);
    return pay + QLatin1Char('\n') + balance;
}

StaffTab::StaffTab(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 12, 0, 24);
    layout->setSpacing(12);
    list_ = new MoneyRowList(true, true, page);
    list_->setObjectName(QStringLiteral("staffRows"));
    layout->addWidget(list_);
    new_ = makeButton(QString(), ButtonVariant::Outlined, page);
    new_->setObjectName(QStringLiteral("newEmployee"));
    new_->setIcon(materialIcon(QStringLiteral("person_add")));
    new_->setMinimumHeight(44);
    layout->addWidget(new_, 0, Qt::AlignLeading);
    layout->addStretch(1);

    // No row has the number -1, so edit() opens the form for a new employee.
    connect(new_, &QPushButton::clicked, this, [this] { edit(-1); });
    connect(list_, &MoneyRowList::rowClicked, this, &StaffTab::edit);
    connect(list_, &MoneyRowList::actionClicked, this, &StaffTab::onAction);

    midnight_ = new MidnightTimer(platformClock(scope_), this);
    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    // "This month" is the month of each run: a new day may be a new month.
    connect(midnight_, &MidnightTimer::midnight, live_, &LiveWhileShown::restart);
    new_->setText(currentL()(texts::newEmployee));
}

void StaffTab::startLive(QObject* holder) {
    // The month is fixed for the whole run, while the clock is asked again at each read. Only a
    // restart moves the tab to another month.
    const QDateTime month = scope_->platform().now();
    db::AppDatabase* db = &scope_->db();
    const Clock clock = platformClock(scope_);
    // The query captures the database, clock and month by value and not the tab, so it reads no
    // widget state. Only the delivery below works on the tab.
    followMoney<std::vector<WorkerMonth>>(
        *db, [db, clock, month](db::Session& s) { return staffMonthIn(*db, s, month, clock()); }, holder,
        [this](const std::vector<WorkerMonth>& months) {
            months_ = months;
            loaded_ = true;
            refresh();
        });
}

// Rebuilds all rows from months_ without a database read, so it serves both a delivery and a
// change of language. It must add one row per entry in the same order, since onAction() and edit()
// look employees up by row number.
void StaffTab::refresh() {
    const L l = currentL();
    std::vector<MoneyRow> rows;
    rows.reserve(months_.size());
    for (const WorkerMonth& m : months_) {
        MoneyRow r;
        r.key = m.employee.id;
        r.icon = QStringLiteral("badge");
        r.title = m.employee.name;
        if (m.openSince) {
            r.pill = l(texts::workingSince) + isolate(timeText(*m.openSince));
            r.pillColor = appColors().ok;
        }
        r.subtitle = staffLines(l, m);
        // The order matters: onAction() takes action 1 as pay and any other as the clock. The
        // clock's label follows openSince, the same value that later decides which call is made.
        r.actions = {l(m.openSince ? texts::clockOut : texts::clockIn), l(texts::staffPay)};
        rows.push_back(std::move(r));
    }
    list_->rowModel()->setRows(std::move(rows));
}

void StaffTab::onAction(int row, int action) {
    if (row < 0 || row >= static_cast<int>(months_.size())) return;
    // A copy, since a delivery can replace months_ while the pay dialog or the clock call is still
    // under way.
    const WorkerMonth m = months_[static_cast<size_t>(row)];
    if (action == 1) {
        pay(m);
        return;
    }
    const QString id = m.employee.id;
    if (busy_.contains(id)) return;  // one clock call at a time per employee
    busy_.insert(id);
    WorkersService workers(scope_->db(), scope_->deviceId(), platformClock(scope_));
    // The direction comes from the row as last delivered, so the call does what the button's label
    // said.
    QFuture<void> call = m.openSince ? workers.clockOut(id) : workers.clockIn(id);
    continueOn(this, std::move(call)).then([this, id](QFuture<void> done) {
        // The step takes the future and not its value so that it also runs after a failure. The id
        // is released before waitForFinished() rethrows the stored exception; otherwise a failed
        // call would leave this employee's actions blocked.
        busy_.remove(id);
        try {
            done.waitForFinished();
        } catch (...) {
            failureToast(this, std::current_exception(), "clock in or out");
        }
    });
}

void StaffTab::edit(int row) {
    std::optional<db::Employee> employee;
    // A row outside months_ leaves `employee` empty, which opens the blank form.
    if (row >= 0 && row < static_cast<int>(months_.size())) employee = months_[static_cast<size_t>(row)].employee;
    editEmployee(employee);
}

void StaffTab::editEmployee(const std::optional<db::Employee>& employee) {
    continueOn(this, askEmployee(this, employee))
        .then([this, employee](std::optional<EmployeeAsked> asked) -> QFuture<void> {
            // A cancelled form passes on a finished future, so the last step finds no error and
            // shows nothing.
            if (!asked) return QtFuture::makeReadyFuture();
            // The row as the form read it: a row replaced meanwhile is not written over.
            QFuture<QString> saved = MoneyService(scope_->db(), scope_->deviceId(), scope_->clock())
                                         .saveEmployee(asked->id, asked->name, asked->payType, asked->phone,
                                                       asked->rate, asked->salary, employee);
            // The returned id is dropped so that this path gives a QFuture<void> like the
            // cancelled one. A failure still travels on to the last step.
            return continueOn(this, std::move(saved)).then([](const QString&) {});
        })
        .then([this, employee](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const StaleFormException&) {
                // The form opens again from the stored row, without the values typed before. Any
                // other failure only shows a toast.
                reopenStored(employee->id);
            } catch (...) {
                failureToast(this, std::current_exception(), "save employee");
            }
        });
}

// Together with editEmployee() this forms a loop: a save that is stale again comes back here with
// a newer row, until a save goes through, the form is cancelled, the row is gone or something else
// fails.
void StaffTab::reopenStored(const QString& employeeId) {
    QPointer<StaffTab> self(this);
    // Read afresh from the database, as months_ may still hold the row that was just found stale.
    continueOn(this, MoneyService(scope_->db(), scope_->deviceId(), scope_->clock()).employee(employeeId))
        .then([self](const std::optional<db::Employee>& stored) {
            if (!self) return;
            toast(self, currentL()(texts::settingsChangedMeanwhile), true);
            // Deleted meanwhile: there is nothing left to edit.
            if (stored) self->editEmployee(stored);
        })
        .onFailed([self] {
            if (self) failureToast(self, std::current_exception(), "reading an employee");
        });
}

// Holds the employee in busy_ from before the dialog opens until the payment has finished, so a
// second click opens no second dialog. Clock clicks for the same employee are ignored during that
// time too.
void StaffTab::pay(const WorkerMonth& m) {
    const QString id = m.employee.id;
    if (busy_.contains(id)) return;
    busy_.insert(id);
    const db::Employee employee = m.employee;
    // Suggests the remainder of the row as it was clicked; a later delivery does not change the
    // open dialog.
    continueOn(this, askPay(this, employee, m.due - m.paid))
        .then([this, employee](std::optional<PayAsked> asked) -> QFuture<void> {
            if (!asked) return QtFuture::makeReadyFuture();
            // The user id is read once the dialog has been answered, so it is that of the user in
            // the session at that moment.
            QFuture<QString> paid = MoneyService(scope_->db(), scope_->deviceId(), scope_->clock())
                                        .pay(employee, asked->amount, asked->advance, asked->method, userIdOf(scope_));
            return continueOn(this, std::move(paid)).then([](const QString&) {});
        })
        .then([this, id](QFuture<void> done) {
            // Reached after a cancel, a success and a failure alike, and placed before the
            // rethrow, so the id does not stay in busy_.
            busy_.remove(id);
            try {
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "pay employee");
            }
        });
}

void StaffTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The button and the rows hold finished strings, so both are written again in the new
        // language, the rows from the months already held.
        new_->setText(currentL()(texts::newEmployee));
        refresh();
    }
    QWidget::changeEvent(event);
}

}  // namespace vantrel
