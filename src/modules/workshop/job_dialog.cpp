/*
 * Shows one repair job, lets its fields, status and parts be edited, and ends by saving or
 * invoicing it. The job is looked up by id in the scope's lists; every change signal leads to
 * refresh(), which redraws what is shown but fills the editable fields once, so typing survives.
 * Parts come from the service and are loaded again after each change. A save sends the fields with
 * the values they were filled from, and if the service refuses them as stale the stored values are
 * shown instead. Invoicing first saves, then opens the editor.
 */
#include "modules/workshop/job_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_line_layout.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/completer_list.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/session.h"
#include "core/endpoints.h"
#include "core/money/money_text.h"
#include "core/services/blank_text.h"
#include "core/services/stale_form.h"
#include "core/services/whatsapp_number.h"
#include "core/services/workshop_service.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/deposit_slip.h"
#include "modules/workshop/invoice_job.h"
#include "modules/workshop/job_message.h"
#include "modules/workshop/job_status.h"
#include "modules/workshop/line_start.h"
#include "modules/workshop/product_names_model.h"

namespace vantrel {

namespace {

constexpr int kJobDialogWidth = 520;

// The pointer leads into the list passed in, so it must not outlive that list; job() copies the
// job at once.
const db::Job* findJob(const std::vector<db::Job>& jobs, const QString& id) {
    for (const db::Job& j : jobs)
        if (j.id == id) return &j;
    return nullptr;
}

}  // namespace

JobDialog::JobDialog(AppScope* scope, QString jobId, QWidget* parent)
    : QDialog(parent), scope_(scope), jobId_(std::move(jobId)),
      messageBase_(QString::fromUtf8(endpoints::whatsappBase)) {
    using namespace texts;
    setObjectName(QStringLiteral("jobDialog"));
    // The dialog deletes itself when closed, which is why showJobDialog keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(kJobDialogWidth);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget;
    form_ = form;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(8);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    auto* heading = new QHBoxLayout;
    device_ = plainLabel(QString(), TextStyle::Title, form);
    device_->setObjectName(QStringLiteral("jobDevice"));
    device_->setWordWrap(true);
    number_ = plainLabel(QString(), TextStyle::BodyLarge, form);
    number_->setObjectName(QStringLiteral("jobNumber"));
    number_->setLayoutDirection(Qt::LeftToRight);
    heading->addWidget(atLineStart(device_), 1);
    heading->addWidget(number_);
    layout->addLayout(heading);
    customerName_ = plainLabel(QString(), TextStyle::BodyLarge, form);
    customerName_->setObjectName(QStringLiteral("jobCustomerName"));
    customerPhone_ = plainLabel(QString(), form);
    customerPhone_->setObjectName(QStringLiteral("jobCustomerPhone"));
    customerPhone_->setLayoutDirection(Qt::LeftToRight);
    problem_ = plainLabel(QString(), TextStyle::BodyLarge, form);
    problem_->setWordWrap(true);
    problemMeta_ = plainLabel(QString(), TextStyle::BodySmall, form);
    // A person icon beside the customer, a warning sign beside the problem.
    auto iconBeside = [form, layout](const char* icon, std::initializer_list<QLabel*> labels) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* mark = new QLabel(form);
        mark->setPixmap(materialIcon(QString::fromLatin1(icon)).pixmap(22, 22));
        mark->setAlignment(Qt::AlignTop);
        row->addWidget(mark);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        for (QLabel* label : labels) lines->addWidget(atLineStart(label));
        row->addLayout(lines, 1);
        layout->addLayout(row);
        return mark;
    };
    customerIcon_ = iconBeside("person", {customerName_, customerPhone_});
    iconBeside("report_problem", {problem_, problemMeta_});

    depositRow_ = new QWidget(form);
    auto* dep = new QHBoxLayout(depositRow_);
    dep->setContentsMargins(0, 0, 0, 0);
    dep->addWidget(bindText(plainLabel(QString(), depositRow_), wsDeposit), 1);
    deposit_ = new MoneyText(0, depositRow_);
    QFont bold = deposit_->font();
    bold.setBold(true);
    deposit_->setFont(bold);
    dep->addWidget(deposit_);
    layout->addWidget(depositRow_);

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsStatus));
    status_ = new QComboBox(form);
    status_->setObjectName(QStringLiteral("jobStatus"));
    // Each entry carries its status key as data and gets its label below. Lookups go by key, so
    // they do not depend on the language.
    for (const QString& key : WorkshopService::statuses()) status_->addItem(QString(), key);
    // The statuses' names follow the view's language; the status shown stays.
    followLanguage(status_, [this] {
        const L l = currentL();
        for (int i = 0; i < status_->count(); ++i) status_->setItemText(i, jobStatusLabel(l, status_->itemData(i).toString()));
    });
    // "Delivered" is listed but only the invoice reaches it.
    if (auto* model = qobject_cast<QStandardItemModel*>(status_->model()))
        model->item(status_->findData(db::jobStatuses::delivered))->setEnabled(false);
    layout->addWidget(status_);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so refresh()
    // can set the status shown without writing it back.
    connect(status_, &QComboBox::activated, this, [this](int index) {
        const QString key = status_->itemData(index).toString();
        const auto j = job();
        // Picking the current status again writes nothing, and a job that has gone has nothing to
        // write to.
        if (!j || key == j->status || key == db::jobStatuses::delivered) return;
        continueOn(this, scope_->workshopService().setStatus(jobId_, key)).onFailed([this](std::exception_ptr e) {
            failureToast(this, e, "job status");
            // The box already shows the refused choice; refresh() puts the job's listed status
            // back.
            refresh();
        });
    });

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, form), wsDiagnosis));
    diagnosis_ = new QPlainTextEdit(form);
    diagnosis_->setObjectName(QStringLiteral("jobDiagnosis"));
    diagnosis_->setTabChangesFocus(true);
    fitToLines(diagnosis_, 3);
    layout->addWidget(diagnosis_);

    // Side by side, what the estimate says under the two, across the sheet.
    auto* pair = new FieldLineLayout(nullptr, 12);
    estimate_ = new MoneyField(QString(), form);
    followLanguage(estimate_, [f = estimate_] { f->setLabel(currentL()(texts::wsEstimate)); });
    estimate_->setObjectName(QStringLiteral("jobEstimate"));
    estimate_->setBound(fieldBounds::repairAmount);
    // The technician's label and field stand as the amount's do inside its field: both labels on
    // one line, both fields on the next, whatever height the row takes.
    auto* tech = new QWidget(form);
    auto* techBox = new QVBoxLayout(tech);
    techBox->setContentsMargins(0, 0, 0, 0);
    techBox->setSpacing(estimate_->layout()->spacing());
    techBox->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, tech), wsTechnician));
    technician_ = new QLineEdit(tech);
    technician_->setObjectName(QStringLiteral("jobTechnician"));
    techBox->addWidget(technician_);
    pair->addField(estimate_);
    pair->addField(tech);
    layout->addLayout(pair);

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::Title, form), wsPartsUsed));
    partsBox_ = new QWidget(form);
    partsLayout_ = new QVBoxLayout(partsBox_);
    partsLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(partsBox_);
    addPart_ = new QComboBox(form);
    addPart_->setObjectName(QStringLiteral("addPart"));
    addPart_->setEditable(true);
    // Without this, Enter on a typed text would try to insert that text as a new entry in the
    // product list.
    addPart_->setInsertPolicy(QComboBox::NoInsert);
    followLanguage(addPart_, [e = addPart_->lineEdit()] { e->setPlaceholderText(currentL()(texts::wsAddPart)); });
    addPart_->lineEdit()->addAction(materialIcon(QStringLiteral("add")), QLineEdit::LeadingPosition);
    // The names model and addProduct both use this member, so a row number in the box is also the
    // position of the product in it.
    products_ = scope_->products().value();
    // Sized by its text, never by measuring every product's name.
    addPart_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    addPart_->setMinimumContentsLength(16);
    addPart_->setModel(new ProductNamesModel(products_, addPart_));
    // No product is selected at first, so the placeholder can show.
    addPart_->setCurrentIndex(-1);
    addPart_->completer()->setFilterMode(Qt::MatchContains);
    addPart_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    addPart_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    styleCompleterList(addPart_->completer());
    connect(addPart_, &QComboBox::activated, this, &JobDialog::addProduct);
    layout->addWidget(addPart_);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 8, 24, 0);
    slip_ = bindText(makeButton(QString(), ButtonVariant::Outlined, this), wsDepositSlip);
    slip_->setObjectName(QStringLiteral("jobSlip"));
    slip_->setIcon(materialIcon(QStringLiteral("print")));
    whatsapp_ = bindText(makeButton(QString(), ButtonVariant::Outlined, this), wsTellCustomer);
    whatsapp_->setObjectName(QStringLiteral("jobWhatsapp"));
    whatsapp_->setIcon(materialIcon(QStringLiteral("chat")));
    save_ = bindText(makeButton(QString(), ButtonVariant::Outlined, this), wsSave);
    save_->setObjectName(QStringLiteral("jobSave"));
    // Enter in a field saves the edits, never the first button after it (the deposit slip's
    // printing) nor the invoice, which moves money.
    save_->setDefault(true);
    invoice_ = bindText(makeButton(QString(), ButtonVariant::Filled, this), wsInvoiceDeliver);
    invoice_->setObjectName(QStringLiteral("jobInvoice"));
    invoice_->setIcon(materialIcon(QStringLiteral("receipt_long"), Qt::white));
    close_ = bindText(makeButton(QString(), ButtonVariant::Text, this), texts::close);
    close_->setObjectName(QStringLiteral("jobClose"));
    // Two rows: in 520 px the four buttons of an open job do not fit on one line in French.
    buttons->addWidget(slip_);
    buttons->addWidget(whatsapp_);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(24, 0, 24, 0);
    actions->addStretch(1);
    actions->addWidget(save_);
    actions->addWidget(invoice_);
    actions->addWidget(close_);
    outer->addLayout(actions);

    connect(slip_, &QPushButton::clicked, this, [this] {
        if (const auto j = job()) printDepositSlip(this, scope_, *j, customer());
    });
    connect(whatsapp_, &QPushButton::clicked, this, &JobDialog::tellCustomer);
    connect(save_, &QPushButton::clicked, this, &JobDialog::saveEdits);
    connect(invoice_, &QPushButton::clicked, this, &JobDialog::invoiceAndDeliver);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // The estimate takes part in refresh() as well: typing there runs it on each change, so
    // refresh() must not write to this field once it has been filled.
    connect(estimate_, &MoneyField::textChanged, this, [this] { refresh(); });

    connect(&scope_->openJobs(), &ObservableBase::changed, this, [this] { refresh(); });
    connect(&scope_->jobs(), &ObservableBase::changed, this, [this] { refresh(); });
    connect(&scope_->parties(QStringLiteral("customer")), &ObservableBase::changed, this, [this] { refresh(); });
    connect(&scope_->companyName(), &ObservableBase::changed, this, [this] { refresh(); });
    resize(kJobDialogWidth, 680);
    // The job's own fields are filled from the lists already held, while the parts arrive later
    // and bring their own refresh().
    refresh();
    loadParts();
    // The dates shown are written the view's language's way.
    followLanguage(problemMeta_, [this, first = true]() mutable {
        // The first call comes while the dialog is being set up, when refresh() has just run, so
        // it is skipped.
        if (!first) refresh();
        first = false;
    });
}

// Looks in the open jobs first, then in the other list, and returns a copy that stays valid when
// the lists change. None means that the job is in neither, and callers treat it as gone.
std::optional<db::Job> JobDialog::job() const {
    if (const db::Job* j = findJob(scope_->openJobs().value(), jobId_)) return *j;
    if (const db::Job* j = findJob(scope_->jobs().value(), jobId_)) return *j;
    return std::nullopt;
}

// False for a finished job and also for one that is no longer found, so a caller needs just this
// one check before writing.
bool JobDialog::isOpen() const {
    const auto j = job();
    return j && !db::isJobFinished(j->status);
}

// None when the job is gone, and also when its party is not among the customers listed at present.
std::optional<db::Party> JobDialog::customer() const {
    const auto j = job();
    if (!j) return std::nullopt;
    for (const db::Party& p : scope_->parties(QStringLiteral("customer")).value())
        if (p.id == j->partyId) return p;
    return std::nullopt;
}

// Blank is no estimate; every use that leaves the dialog (a save, an invoice, a message to the
// customer) checks the field first and reads it at once, so a value past the bound is never read
// as 0.
int64_t JobDialog::estimateNow() const { return estimate_->amount().value_or(0); }

std::vector<int64_t> JobDialog::partAmounts() const {
    std::vector<int64_t> out;
    for (const db::JobPart& p : parts_) out.push_back(jobPartAmount(p));
    return out;
}

// Copies the stored values into the fields the first time, and again after showStoredAfterRefusal
// has cleared filled_. The same values go into read_, which later tells the service what the edits
// were based on.
void JobDialog::fillOnce(const db::Job& j) {
    if (filled_) return;
    // Set before the fields are written, because a text change in the estimate leads to refresh()
    // and back into this method; the nested call then returns at once.
    filled_ = true;
    diagnosis_->setPlainText(j.diagnosis.value_or(QString()));
    // A stored 0 is shown as blank, and estimateNow() reads blank as 0 again, so saving an
    // untouched field does not change it.
    estimate_->setText(j.estimate == 0 ? QString() : formatMoney(j.estimate, false));
    technician_->setText(j.technician.value_or(QString()));
    read_ = db::JobsCompanion();
    read_.diagnosis = j.diagnosis;
    read_.estimate = j.estimate;
    read_.technician = j.technician;
}

// Replaces the user's edits with what is stored, after an update was refused as stale. It asks the
// service for the job instead of using the scope's lists, then fills the fields and read_
// together, so that the next save starts from current values.
void JobDialog::showStoredAfterRefusal() {
    continueOn(this, scope_->workshopService().job(jobId_)).then([this](QFuture<std::optional<db::Job>> done) {
        // saveEdits left the button disabled; it is enabled before the result is read, so that a
        // failed read does not leave it locked.
        save_->setEnabled(true);
        try {
            if (const std::optional<db::Job> stored = done.result()) {
                // Clearing the flag is what allows fillOnce to overwrite the fields a second time.
                filled_ = false;
                fillOnce(*stored);
            }
        } catch (...) {
            failureToast(this, std::current_exception(), "read job");
            return;
        }
        refresh();
        toast(this, currentL()(texts::settingsChangedMeanwhile), true);
    });
}

// Brings the whole dialog in line with the job as listed now. It runs on list changes, language
// changes and estimate typing, so it must be cheap to repeat and must leave typed edits alone;
// labels, visibility and read-only states are set afresh, while the edit fields go through
// fillOnce.
void JobDialog::refresh() {
    const auto j = job();
    // A job that is gone (deleted, or no longer listed) shows nothing and offers nothing.
    form_->setVisible(j.has_value());
    if (!j) {
        setWindowTitle(QString());
        // The close button is shown here because it is otherwise hidden for an open job, and the
        // dialog would be left with no button at all.
        for (QPushButton* b : {slip_, whatsapp_, save_, invoice_}) b->hide();
        close_->show();
        return;
    }
    slip_->show();
    fillOnce(*j);
    // The number reads left to right at the end of the title in every language.
    setWindowTitle(j->device + QStringLiteral(" · ") + QChar(0x2066) + j->number + QChar(0x2069));
    device_->setText(j->device);
    number_->setText(j->number);
    const auto c = customer();
    customerIcon_->setVisible(c.has_value());
    customerName_->setVisible(c.has_value());
    customerName_->setText(c ? c->name : QString());
    const QString phone = c ? c->phone.value_or(QString()) : QString();
    customerPhone_->setVisible(!phone.isEmpty());
    customerPhone_->setText(phone);
    problem_->setText(j->issue);
    QString meta = workshopDate(j->createdAt);
    if (j->serial && !j->serial->isEmpty()) meta = *j->serial + QStringLiteral(" · ") + meta;
    problemMeta_->setText(meta);
    depositRow_->setVisible(j->deposit > 0);
    deposit_->setAmount(j->deposit);

    const bool open = !db::isJobFinished(j->status);
    // A status missing from the box gives index -1, which shows no entry.
    status_->setCurrentIndex(status_->findData(j->status));
    status_->setEnabled(open);
    diagnosis_->setReadOnly(!open);
    estimate_->edit()->setReadOnly(!open);
    technician_->setReadOnly(!open);
    addPart_->setVisible(open);
    save_->setVisible(open);
    invoice_->setVisible(open);
    // This can run while an invoice is under way, for instance when its first update changes the
    // lists, and must not enable the button again before that ends.
    invoice_->setEnabled(!invoicing_);
    close_->setVisible(!open);
    // The message is offered when the job is ready, its customer has a phone number that waNumber
    // accepts, and the base address is not blank.
    const bool canTell = j->status == db::jobStatuses::ready && c && waNumber(c->phone).has_value() &&
                         !messageBase_.trimmed().isEmpty();
    whatsapp_->setVisible(canTell);
    // Finds the remove buttons by type among the part rows; showParts ends with a refresh(), so
    // newly built rows get the right state too.
    for (QToolButton* b : partsBox_->findChildren<QToolButton*>()) b->setVisible(open);
}

void JobDialog::loadParts() {
    continueOn(this, scope_->workshopService().parts(jobId_)).then([this](QFuture<std::vector<db::JobPart>> done) {
        try {
            // If result() throws, the assignment does not happen, and the parts and rows shown
            // before stay in place.
            parts_ = done.result();
        } catch (...) {
            failureToast(this, std::current_exception(), "job parts");
            return;
        }
        partsLoaded_ = true;
        showParts();
    });
}

// Rebuilds all part rows from parts_, then empties the product box for the next choice.
void JobDialog::showParts() {
    while (QLayoutItem* item = partsLayout_->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so each is released by itself. The
        // widget goes through deleteLater, which waits for the event loop.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const db::JobPart& p : parts_) {
        auto* row = new QWidget(partsBox_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->addWidget(atLineStart(plainLabel(p.label, row)));
        texts->addWidget(atLineStart(plainLabel(isolate(formatQty(p.qty)), TextStyle::BodySmall, row)));
        h->addLayout(texts, 1);
        auto* amount = new MoneyText(jobPartAmount(p), row);
        h->addWidget(amount);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removePart"));
        remove->setAutoRaise(true);
        remove->setIcon(materialIcon(QStringLiteral("close")));
        // The id is copied into the click handler because parts_ is replaced on every load, and a
        // reference into it would dangle.
        const QString id = p.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { removePart(id); });
        h->addWidget(remove);
        partsLayout_->addWidget(row);
    }
    addPart_->setCurrentIndex(-1);
    addPart_->clearEditText();
    refresh();
}

void JobDialog::addProduct(int index) {
    // The index comes from the box and is used on products_ unchecked below. The job may also have
    // been finished elsewhere since the box was shown.
    if (index < 0 || index >= static_cast<int>(products_.size()) || !isOpen()) return;
    continueOn(this, scope_->workshopService().addPart(jobId_, products_[static_cast<size_t>(index)].toProduct()))
        .then([this](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "add part");
            }
            // Reloads after a failure as well as after a success, so the rows follow what is
            // stored and not what was attempted.
            loadParts();
        });
}

void JobDialog::removePart(const QString& partId) {
    continueOn(this, scope_->workshopService().removePart(partId)).then([this](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            failureToast(this, std::current_exception(), "remove part");
        }
        loadParts();
    });
}

void JobDialog::tellCustomer() {
    const auto j = job();
    const auto c = customer();
    if (!j || !c) return;
    // refresh() hides the button without a usable number, but the customer is looked up again
    // here, so the number is checked again too.
    const auto number = waNumber(c->phone);
    if (!number || !estimate_->validate()) return;
    // What is left to pay: with an estimate of 5000, parts of 2000 and a deposit of 3000 it is
    // 4000. A deposit of 8000 would give -1000, which is raised to 0.
    const int64_t amount = std::max<int64_t>(0, estimateNow() + jobPartsTotal(parts_) - j->deposit);
    const QString message = jobReadyMessage(currentL(), c->name, j->device, scope_->companyName().value(), amount);
    if (const auto url = jobMessageUrl(messageBase_, *number, message)) scope_->platform().openUrl(*url);
}

// Collects the fields as an update. Blank texts become none and a blank estimate becomes 0, so the
// estimate always holds a value, which invoiceAndDeliver relies on when it dereferences it.
// Callers validate the estimate first.
db::JobsCompanion JobDialog::edits() const {
    db::JobsCompanion e;
    e.diagnosis = trimmedOrNone(diagnosis_->toPlainText());
    e.estimate = estimateNow();
    e.technician = trimmedOrNone(technician_->text());
    return e;
}

void JobDialog::saveEdits() {
    if (!isOpen() || !estimate_->validate()) return;
    // Stops a second click from sending the same edits twice. Each failure path enables the button
    // again; success closes the dialog.
    save_->setEnabled(false);
    // What the fields showed when filled: values replaced meanwhile (a restore, another PC) are not
    // written over.
    continueOn(this, scope_->workshopService().update(jobId_, edits(), read_)).then([this](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (const StaleFormException&) {
            showStoredAfterRefusal();
            return;
        } catch (...) {
            failureToast(this, std::current_exception(), "save job");
            save_->setEnabled(true);
            return;
        }
        accept();
    });
}

// Runs in steps that each wait for the one before: save the fields, read the deposit, open the
// editor with the lines, then close or recover. The middle step takes a plain value, so an
// exception skips it; the last step takes the future itself and therefore receives a failure from
// any of them.
void JobDialog::invoiceAndDeliver() {
    const auto j = job();
    if (!j || invoicing_ || !isOpen() || !estimate_->validate()) return;
    // Blocks a second start until the chain ends. Every ending that keeps the dialog open must
    // clear it, or the job could not be invoiced again.
    invoicing_ = true;
    invoice_->setEnabled(false);
    const QString partyId = j->partyId;
    // The fields as checked now: keys typed while the job is written change neither the job nor
    // its invoice.
    const db::JobsCompanion checked = edits();
    continueOn(this, scope_->workshopService().update(jobId_, checked, read_))
        .then([this, checked](QFuture<void> done) {
            done.waitForFinished();  // a failure ends here and is reported below
            // Without this, a second attempt after leaving the editor would compare the stored job
            // with values from before this update.
            read_ = checked;         // the job now holds what the fields showed
            return scope_->workshopService().depositPayment(jobId_);
        })
        .then([this, partyId, estimate = *checked.estimate](const std::optional<db::Payment>& deposit)
                  -> QFuture<std::optional<db::Document>> {
            // The job is looked up again because time has passed since the click. If it has gone,
            // an empty result is passed on, which the last step treats like an editor left without
            // saving.
            const auto now = job();
            if (!now) return QtFuture::makeReadyFuture(std::optional<db::Document>());
            // The deposit taken at reception is paid already: the editor asks only for the rest,
            // and the delivery puts it on the invoice.
            std::optional<AlreadyPaid> paid;
            // A deposit without a party is not passed on, since AlreadyPaid needs one.
            if (deposit && deposit->partyId) paid = AlreadyPaid{*deposit->partyId, deposit->amount};
            // The job is delivered against the invoice in the invoice's own transaction: a saved
            // invoice never leaves its job undelivered, and a failed delivery keeps no invoice.
            SavedStep deliver = [service = scope_->workshopService(), jobId = jobId_](db::Session& s,
                                                                                     const db::Document& invoice) mutable {
                service.deliverIn(s, jobId, invoice.id);
            };
            // The estimate is the one checked at the click, while the device name comes from the
            // job just read and the parts from those loaded in the dialog.
            return invoiceInEditor(this, scope_, partyId, jobInvoiceLines(currentL(), *now, estimate, parts_),
                                   std::move(deliver), std::move(paid));
        })
        .then([this](QFuture<std::optional<db::Document>> done) {
            std::optional<db::Document> doc;
            try {
                // result() rethrows whatever an earlier step threw, so the handlers below cover
                // the save, the deposit, the editor and the delivery alike.
                doc = done.result();
            } catch (const StaleFormException&) {
                invoicing_ = false;
                showStoredAfterRefusal();
                return;
            } catch (...) {
                failureToast(this, std::current_exception(), "invoice job");
                // Cleared before refresh(), which decides from this flag whether the invoice
                // button is enabled.
                invoicing_ = false;
                refresh();
                return;
            }
            if (!doc) {
                // Left without saving: the job stays open with its edits saved.
                invoicing_ = false;
                refresh();
                return;
            }
            accept();
        });
}

void showJobDialog(QWidget* context, AppScope* scope, const QString& jobId) {
    // The parent is the top-level window around the context, or none without a context.
    auto* dialog = new JobDialog(scope, jobId, context ? context->window() : nullptr);
    // open() returns at once and makes the dialog modal to its parent window, so the caller goes
    // on while it is shown.
    dialog->open();
}

}  // namespace vantrel
