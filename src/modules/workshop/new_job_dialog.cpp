/*
 * Builds the form that takes a device in for repair and turns what is typed into a saved job. The
 * constructor lays out the fields, then subscribes to the customer list and to edits of the
 * serial, so the picker and the warranty line keep changing while the form is open. Saving runs in
 * a fixed order: check the fields, copy them into a job, write a new customer first if one was
 * typed, then write the job with that customer's id. Save stays disabled while a write runs; a
 * failed write enables it again, and a successful one closes the dialog and offers the deposit
 * slip from the window behind it.
 */
#include "modules/workshop/new_job_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "app/dates/date_calendar.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/completer_list.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_line_layout.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/blank_text.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "l10n/common_texts.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/deposit_slip.h"
#include "modules/workshop/job_status.h"

namespace vantrel {

namespace {

constexpr int kNewJobWidth = 480;
// Used for two limits. The customer's name field stops accepting text at 120 characters, while the
// device field takes longer text and validateFields() reports it.
constexpr int kDeviceMax = 120;
// Seconds in a day, 24 × 60 × 60, as QDateTime::addSecs counts in seconds.
constexpr qint64 kDay = 86400;

// Starts hidden, so the layout gives it no room until validateFields() has something to say.
QLabel* errorLabel(QWidget* parent) {
    QLabel* e = plainLabel(QString(), TextStyle::Error, parent);
    e->hide();
    return e;
}

}  // namespace

// `parent` is the window the dialog opens over; `screen` is kept apart because the notice of the
// saved job needs it after the dialog has closed.
NewJobDialog::NewJobDialog(AppScope* scope, QWidget* screen, QWidget* parent)
    : QDialog(parent), scope_(scope), screen_(screen) {
    using namespace texts;
    setObjectName(QStringLiteral("newJobDialog"));
    // Qt deletes the dialog once it closes, so whatever must outlive it has to be copied out
    // first, as createJob() does.
    setAttribute(Qt::WA_DeleteOnClose);
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::wsNewRepair)); });
    setFixedWidth(kNewJobWidth);

    auto* outer = new QVBoxLayout(this);
    // No side margins here: the scroll area reaches the dialog's edges, and the form and the
    // button row each bring their own 24.
    outer->setContentsMargins(0, 0, 0, 12);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(6);
    scroll->setWidget(form);
    // Only the form scrolls. The buttons are added to the outer layout below it, so they stay in
    // view however long the form grows.
    outer->addWidget(scroll, 1);
    layout->addWidget(bindText(plainLabel(QString(), TextStyle::Title, form), wsNewRepair));

    // The customer: picked from the list, or a new one typed in (one way).
    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsCustomer));
    auto* pickRow = new QHBoxLayout;
    customer_ = new QComboBox(form);
    customer_->setObjectName(QStringLiteral("jobCustomer"));
    customer_->setEditable(true);
    // The box is also a search field. Without NoInsert, Enter would add the typed text as a row of
    // its own, and the rows would no longer match customerIds_.
    customer_->setInsertPolicy(QComboBox::NoInsert);
    // The width comes from the 16 characters set below, not from the longest entry, so a long name
    // cannot push the form wider.
    customer_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    customer_->setMinimumContentsLength(16);
    customers_ = new QStringListModel(customer_);
    customer_->setModel(customers_);
    // Nobody is chosen to begin with, so a job cannot go to the first customer in the list by
    // oversight.
    customer_->setCurrentIndex(-1);
    // The completer exists because the box was made editable above. Matching anywhere in the entry
    // lets part of a phone number find its customer, since entries carry the phone too; such
    // matches need the popup, as inline completion can only extend what was typed.
    customer_->completer()->setFilterMode(Qt::MatchContains);
    customer_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    customer_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    styleCompleterList(customer_->completer());
    // The customers as the store holds them, for as long as the dialog is open: none yet while
    // they are still being read, then each change.
    scope_->parties(QStringLiteral("customer")).follow(customer_, [this](const std::vector<db::Party>& now) { showCustomers(now); });
    newCustomer_ = new QToolButton(form);
    newCustomer_->setObjectName(QStringLiteral("newCustomer"));
    newCustomer_->setAutoRaise(true);
    newCustomer_->setIcon(materialIcon(QStringLiteral("person_add")));
    followLanguage(newCustomer_, [b = newCustomer_] { b->setToolTip(currentL()(texts::wsNewCustomer)); });
    pickRow->addWidget(customer_, 1);
    pickRow->addWidget(newCustomer_);
    auto* pickBox = new QWidget(form);
    pickBox->setLayout(pickRow);
    pickRow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pickBox);

    newCustomerBox_ = new QWidget(form);
    auto* nc = new QVBoxLayout(newCustomerBox_);
    nc->setContentsMargins(0, 0, 0, 0);
    nc->setSpacing(6);
    nc->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, newCustomerBox_), wsNewCustomer));
    name_ = new QLineEdit(newCustomerBox_);
    name_->setObjectName(QStringLiteral("customerName"));
    name_->setMaxLength(kDeviceMax);
    nc->addWidget(name_);
    nameError_ = errorLabel(newCustomerBox_);
    nameError_->setObjectName(QStringLiteral("customerNameError"));
    nc->addWidget(nameError_);
    nc->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, newCustomerBox_), wsPhone));
    phone_ = new QLineEdit(newCustomerBox_);
    phone_->setObjectName(QStringLiteral("customerPhone"));
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    keepLeftToRight(phone_);
    nc->addWidget(phone_);
    newCustomerBox_->hide();
    layout->addWidget(newCustomerBox_);
    connect(newCustomer_, &QToolButton::clicked, this, [this, pickBox] {
        pickBox->hide();
        useNewCustomer();
    });

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsDevice));
    device_ = new QLineEdit(form);
    device_->setObjectName(QStringLiteral("jobDevice"));
    layout->addWidget(device_);
    deviceError_ = errorLabel(form);
    deviceError_->setObjectName(QStringLiteral("jobDeviceError"));
    layout->addWidget(deviceError_);

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsSerial));
    serial_ = new QLineEdit(form);
    serial_->setObjectName(QStringLiteral("jobSerial"));
    keepLeftToRight(serial_);
    layout->addWidget(serial_);
    warranty_ = new QLabel(form);
    warranty_->setObjectName(QStringLiteral("warrantyLine"));
    warranty_->setTextFormat(Qt::PlainText);
    warranty_->setWordWrap(true);
    warranty_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(appColors().ok.name()));
    warranty_->hide();
    layout->addWidget(warranty_);
    // Each edit of the serial asks again; checkWarranty() sorts out the answers that come too
    // late.
    connect(serial_, &QLineEdit::textChanged, this, &NewJobDialog::checkWarranty);
    // The warranty line is a sentence of the view's language.
    followLanguage(warranty_, [this] {
        // The sentence is put together only in checkWarranty(), so a shown line is looked up again
        // to be reworded, and a hidden one needs nothing.
        if (!warranty_->isHidden()) checkWarranty(serial_->text());
    });

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsProblem));
    problem_ = new QPlainTextEdit(form);
    problem_->setObjectName(QStringLiteral("jobProblem"));
    // Otherwise Tab would type a tab character into the problem instead of moving on to the next
    // field.
    problem_->setTabChangesFocus(true);
    fitToLines(problem_, 2);
    layout->addWidget(problem_);
    problemError_ = errorLabel(form);
    problemError_->setObjectName(QStringLiteral("jobProblemError"));
    layout->addWidget(problemError_);

    // Side by side, what each says under the two, across the form.
    auto* money = new FieldLineLayout(nullptr, 12);
    estimate_ = moneyField(wsEstimate, form);
    estimate_->setObjectName(QStringLiteral("jobEstimate"));
    estimate_->setBound(fieldBounds::repairAmount);
    deposit_ = moneyField(wsDeposit, form);
    deposit_->setObjectName(QStringLiteral("jobDeposit"));
    deposit_->setBound(fieldBounds::repairAmount);
    money->addField(estimate_);
    money->addField(deposit_);
    layout->addLayout(money);

    auto* last = new QGridLayout;
    last->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsPromisedFor), 0, 0);
    last->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsTechnician), 0, 1);
    // The dash stands for no promised day, the same text setPromised() writes when the day is
    // cleared.
    promised_ = makeButton(QStringLiteral("—"), ButtonVariant::Outlined, form);
    promised_->setObjectName(QStringLiteral("jobPromised"));
    promised_->setIcon(materialIcon(QStringLiteral("event")));
    connect(promised_, &QPushButton::clicked, this, &NewJobDialog::pickDay);
    technician_ = new QLineEdit(form);
    technician_->setObjectName(QStringLiteral("jobTechnician"));
    last->addWidget(promised_, 1, 0);
    last->addWidget(technician_, 1, 1);
    last->setColumnStretch(0, 1);
    last->setColumnStretch(1, 1);
    layout->addLayout(last);
    layout->addStretch(1);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    save_ = addDialogButtons(this, buttons, wsSave);
    // The button must not close the dialog by itself: save() may still refuse the fields or fail
    // to write, and createJob() calls accept() once the job is stored.
    disconnect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(save_, &QPushButton::clicked, this, &NewJobDialog::save);
    outer->addLayout(buttons);
    resize(kNewJobWidth, 640);
}

// The list changed under the box: the customer chosen stays chosen wherever its row went (and
// none when it is gone), and text typed to find one stays as typed, the cursor where it was.
void NewJobDialog::showCustomers(const std::vector<db::Party>& parties) {
    // The choice, the text and the cursor are read before the model is replaced, because new rows
    // reset the box's index and text.
    const std::optional<QString> chosen = chosenCustomer();
    QLineEdit* typing = customer_->lineEdit();
    const QString typed = typing->text();
    const int cursor = typing->cursorPosition();
    QStringList entries;
    entries.reserve(static_cast<int>(parties.size()));
    std::vector<QString> ids;
    ids.reserve(parties.size());
    int row = -1;
    for (const db::Party& p : parties) {
        QString entry = p.name;
        if (p.phone && !p.phone->isEmpty()) entry += QStringLiteral(" · ") + isolate(*p.phone);
        // The size before this id is added is the row the customer is about to get: with two ids
        // already stored, the third customer is row 2.
        if (chosen && p.id == *chosen) row = static_cast<int>(ids.size());
        entries << entry;
        ids.push_back(p.id);
    }
    // Listeners of the box hear nothing of the choice being dropped and set again during the swap.
    const QSignalBlocker quiet(customer_);
    customers_->setStringList(entries);
    // Replaced together with the entries, in the same order: chosenCustomer() reads the id at the
    // box's row, so the two lists must always match.
    customerIds_ = std::move(ids);
    customer_->setCurrentIndex(row);
    if (row >= 0) {
        // The text must equal the row's entry exactly, or chosenCustomer() takes it as typed over.
        // This is how a customer whose name or phone changed stays chosen under the new entry.
        customer_->setEditText(entries[row]);
    } else {
        // With no row to select there are two cases: the chosen customer is gone, so the text is
        // cleared, or nobody was chosen yet, so the search text and its cursor come back.
        customer_->setEditText(chosen ? QString() : typed);
        typing->setCursorPosition(chosen ? 0 : cursor);
    }
}

std::optional<QString> NewJobDialog::chosenCustomer() const {
    const int i = customer_->currentIndex();
    // The index is -1 while no row is selected; the upper check keeps the lookup inside
    // customerIds_.
    if (i < 0 || i >= static_cast<int>(customerIds_.size())) return std::nullopt;
    // Text typed over the chosen entry that no longer names it chooses nobody.
    if (customer_->currentText() != customer_->itemText(i)) return std::nullopt;
    return customerIds_[static_cast<size_t>(i)];
}

// Nothing sets newMode_ back to false. From here on save() requires a name and no longer uses the
// choice in the box.
void NewJobDialog::useNewCustomer() {
    newMode_ = true;
    newCustomerBox_->show();
    name_->setFocus();
}

void NewJobDialog::checkWarranty(const QString& serial) {
    // The lambda runs after this call has returned, so it needs its own copy of the text to
    // compare with the field.
    const QString asked = serial;
    continueOn(this, scope_->workshopService().underWarranty(asked))
        .then([this, asked](const std::optional<db::Job>& found) {
            // Answers may come back out of order: only the one for the text in the field counts.
            if (serial_->text() != asked) return;
            warrantyJob_ = found;
            // The sentence names the delivery day, so a job found without one hides the line just
            // as no job does.
            if (found && found->deliveredAt) {
                warranty_->setText(currentL()(texts::wsUnderWarranty) + workshopDate(*found->deliveredAt) +
                                   QStringLiteral(" (") + found->number + QStringLiteral(")"));
                warranty_->show();
            } else {
                warranty_->hide();
            }
        })
        .onFailed([](std::exception_ptr) {});  // a failed look-up only leaves the line as it was
}

// The day it was 24 hours ago, in local time, so as a rule yesterday: at 10:00 on 15 May the
// picker starts at 14 May.
QDate NewJobDialog::earliestDay() const {
    return scope_->platform().now().addSecs(-kDay).toLocalTime().date();
}

// The same date next year; from 29 February Qt gives 28 February when the next year has no such
// day.
QDate NewJobDialog::latestDay() const { return scope_->platform().now().toLocalTime().date().addYears(1); }

// Opens on the day already promised, or else 48 hours ahead: at 10:00 on 15 May that is 17 May.
QDate NewJobDialog::pickerStart() const {
    if (promisedAt_) return promisedAt_->toLocalTime().date();
    return scope_->platform().now().addSecs(2 * kDay).toLocalTime().date();
}

// Keeps the stored day and the button's text in step, so the day should be changed only through
// here. None clears it.
void NewJobDialog::setPromised(const std::optional<QDateTime>& day) {
    promisedAt_ = day;
    promised_->setText(day ? workshopDate(*day) : QStringLiteral("—"));
}

void NewJobDialog::pickDay() {
    QDialog* picker = makeDialog(this, QStringLiteral("promisedPicker"));
    auto* v = new QVBoxLayout(picker);
    auto* calendar = new DateCalendar(picker);
    calendar->setObjectName(QStringLiteral("promisedCalendar"));
    // The range goes in before the selection, because the calendar keeps its selected date inside
    // the range.
    calendar->setDateRange(earliestDay(), latestDay());
    calendar->setSelectedDate(pickerStart());
    v->addWidget(calendar);
    // A double click or Enter on a day accepts it at once, without the confirm button.
    connect(calendar, &QCalendarWidget::activated, picker, &QDialog::accept);
    addDialogButtons(picker, v, texts::confirm);
    // Read while the picker still exists: it is deleted as it closes.
    auto chosen = std::make_shared<QDate>();
    connect(picker, &QDialog::accepted, picker, [chosen, calendar] { *chosen = calendar->selectedDate(); });
    continueOn(this, openDialog(picker)).then([this, chosen](int result) {
        // Cancelling leaves the day promised before as it was.
        if (result != QDialog::Accepted || !chosen->isValid()) return;
        // Stored as local midnight at the start of the day; pickerStart() converts back to local
        // time and so finds the same date.
        setPromised(QDateTime(*chosen, QTime(0, 0)));
    });
}

// Goes through all the fields instead of stopping at the first bad one, so every error shows after
// one press of Save.
bool NewJobDialog::validateFields() {
    // Each error stays worded in the language on show, should it change while the dialog is open.
    const QString device = device_->text().trimmed();
    const Text* deviceError = device.isEmpty()          ? &texts::wsRequired
                              : device.size() > kDeviceMax ? &texts::wsDeviceTooLong
                                                           : nullptr;
    showLiveText(deviceError_, deviceError);
    bool ok = deviceError == nullptr;
    const bool problemOk = !problem_->toPlainText().trimmed().isEmpty();
    showLiveText(problemError_, problemOk ? nullptr : &texts::wsRequired);
    ok = ok && problemOk;
    // The name counts only when a new customer is being typed; in the other mode its box is hidden
    // and an error there would not be seen.
    if (newMode_) {
        const bool nameOk = !name_->text().trimmed().isEmpty();
        showLiveText(nameError_, nameOk ? nullptr : &texts::wsRequired);
        ok = ok && nameOk;
    }
    // Both amounts are checked before the results are combined. Calling validate() inside the &&
    // would skip the deposit whenever something before it had failed.
    const bool estimateOk = estimate_->validate();
    const bool depositOk = deposit_->validate();
    return ok && estimateOk && depositOk;
}

void NewJobDialog::save() {
    // save() is public and can be called without the button, so this also stops a second write
    // while the first is still running.
    if (!save_->isEnabled()) return;
    if (!validateFields()) return;
    const std::optional<QString> chosen = chosenCustomer();
    if (!newMode_ && !chosen) {
        // The customer box has no error label of its own, so a missing choice is told in a toast.
        toast(this, currentL()(texts::wsPickCustomer), true);
        return;
    }
    save_->setEnabled(false);
    // The form as checked now: keys typed while the customer is written change nothing of the job.
    NewJob job = typedJob();
    if (!newMode_) {
        createJob(*chosen, std::move(job));
        return;
    }
    // The customer was written on an earlier try and only the job failed; saving them again would
    // make a second customer.
    if (createdCustomer_) {
        createJob(*createdCustomer_, std::move(job));
        return;
    }
    db::PartiesCompanion rest;
    rest.phone = trimmedOrNone(phone_->text());
    const auto& user = scope_->session().value();
    QFuture<QString> saved = scope_->shopService().saveParty(
        db::PartiesCompanion::insert(QStringLiteral("customer"), name_->text().trimmed(), rest),
        user ? std::optional<QString>(user->id) : std::nullopt);
    // The lambda is mutable because it moves the captured job on into createJob().
    continueOn(this, std::move(saved)).then([this, job = std::move(job)](QFuture<QString> done) mutable {
        try {
            // result() throws what the write failed with. createdCustomer_ then stays empty, so
            // the next try writes the customer again.
            createdCustomer_ = done.result();
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        createJob(*createdCustomer_, std::move(job));
    });
}

// Read once the fields checked (validateFields): blank is no estimate and no deposit.
NewJob NewJobDialog::typedJob() const {
    // partyId is left out here: a new customer has no id yet, so createJob() fills it in.
    NewJob job;
    job.device = device_->text();
    job.serial = trimmedOrNone(serial_->text());
    job.issue = problem_->toPlainText();
    job.estimate = estimate_->amount().value_or(0);
    job.deposit = deposit_->amount().value_or(0);
    job.dueDate = promisedAt_;
    job.technician = trimmedOrNone(technician_->text());
    if (const auto& user = scope_->session().value()) job.userId = user->id;
    return job;
}

// Writes the job for a customer who is already stored. The customer's details are gathered
// beforehand, because the deposit slip may be printed when the form no longer exists.
void NewJobDialog::createJob(const QString& partyId, NewJob job) {
    job.partyId = partyId;
    std::optional<db::Party> customer;
    for (const db::Party& p : scope_->parties(QStringLiteral("customer")).value())
        if (p.id == partyId) customer = p;
    // A customer written a moment ago may not have reached the followed list yet, so the slip's
    // details are taken from the fields.
    if (!customer && newMode_) {
        db::Party p;
        p.id = partyId;
        p.kind = QStringLiteral("customer");
        p.name = name_->text().trimmed();
        p.phone = trimmedOrNone(phone_->text());
        customer = p;
    }
    continueOn(this, scope_->workshopService().createJob(std::move(job)))
        .then([this, customer](QFuture<db::Job> done) {
            db::Job created;
            try {
                created = done.result();
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            // Copied out before accept(), since the dialog and its members may be gone by the time
            // the slip is asked for.
            QPointer<QWidget> screen(screen_);
            QPointer<AppScope> scope(scope_);
            accept();
            // The job is already stored; without a screen there is just nowhere to show the
            // notice.
            if (!screen) return;
            // The notice stands on the window, not on the jobs page: that page is built again each
            // time it is shown (another page and back while the notice shows), and a slip asked for
            // over the page it came from would print nothing once that page is gone. The slip is
            // printed over the window the notice is on, for the store it was saved in.
            QPointer<QWidget> window(screen->window());
            const L l = currentL();
            // The action captures copies and guarded pointers, never the dialog. Both pointers are
            // tested when the slip is asked for, as the window or the scope may have gone by then.
            Toast* notice = toastUndo(window, l(texts::wsSaved) + QStringLiteral(" · ") + created.number,
                                      l(texts::wsDepositSlip), [window, scope, created, customer] {
                                          if (window && scope) printDepositSlip(window, scope, created, customer);
                                      });
            // The notice is the timer's context, so if it is destroyed earlier, dismiss() is not
            // called on it.
            if (notice) QTimer::singleShot(kToastMs, notice, &Toast::dismiss);
        });
}

void NewJobDialog::fail(std::exception_ptr error) {
    // Nothing typed is lost: the form stays as it was and can be saved again.
    failureToast(this, error, "create job");
    // save() returns at once while the button is disabled, so without this line the form could not
    // be tried again.
    save_->setEnabled(true);
}

QFuture<void> showNewJobDialog(QWidget* screen, AppScope* scope) {
    auto* dialog = new NewJobDialog(scope, screen, screen ? screen->window() : nullptr);
    // The dialog's result is dropped: the caller learns that it closed, not whether a job was
    // saved.
    return continueOn(screen, openDialog(dialog)).then([](int) {});
}

}  // namespace vantrel
