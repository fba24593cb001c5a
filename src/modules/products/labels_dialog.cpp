/*
 * Shows how many of the chosen products have a barcode and prints labels for those. follow() keeps
 * in current_ the live products with a chosen id, and showCounts() derives from it the count, the
 * assign button and whether printing is possible. print() takes a snapshot of rows and choices,
 * builds the PDF off the UI thread and passes it to the print dialog. stopped_ is both the cancel
 * flag shared with that build and the sign that one is running: setBuilding(false) clears it, so
 * print() has to set it before calling setBuilding(true).
 */
#include "modules/products/labels_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/print/pdf_fonts.h"
#include "l10n/common_texts.h"
#include "l10n/products_texts.h"

namespace vantrel {

namespace {

// An empty barcode counts as none, both in the counts and in what is printed.
bool hasCode(const ListedProduct& p) { return p.barcode && !p.barcode->isEmpty(); }

QString barcodesCreatedText(const L& l, int n) {
    const QString count = QString::number(n);
    return l.pick(QStringLiteral("تم إنشاء ") + count + QStringLiteral(" رمز شريطي"),
                  count + QStringLiteral(" barcodes created"), count + QStringLiteral(" codes-barres créés"));
}

// Thrown into the chain when the user stopped the build: nothing is printed and nothing said.
struct LabelsStopped {};

}  // namespace

LabelsDialog::LabelsDialog(AppScope* scope, std::vector<ListedProduct> given, QWidget* parent)
    : QDialog(parent), scope_(scope), given_(std::move(given)) {
    setObjectName(QStringLiteral("labelsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    ids_.reserve(static_cast<qsizetype>(given_.size()));
    // Only the ids tie the dialog to the live list; given_ itself serves until that list has
    // loaded.
    for (const ListedProduct& p : given_) ids_.insert(p.id);
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::prodLabels)); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    v->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::prodLabels));
    count_ = plainLabel(QString(), this);
    count_->setObjectName(QStringLiteral("labelsCount"));
    QFont bold = count_->font();
    bold.setBold(true);
    count_->setFont(bold);
    v->addWidget(count_);
    assign_ = makeButton(QString(), ButtonVariant::Outlined, this);
    assign_->setObjectName(QStringLiteral("labelsAssign"));
    assign_->setIcon(materialIcon(QStringLiteral("qr_code"), currentTheme().iconColor));
    v->addWidget(assign_);
    connect(assign_, &QPushButton::clicked, this, &LabelsDialog::assignBarcodes);

    sheet_ = bindText(makeButton(QString(), ButtonVariant::Outlined, this), texts::labelsSheet);
    sheet_->setObjectName(QStringLiteral("labelsSheet"));
    roll_ = bindText(makeButton(QString(), ButtonVariant::Outlined, this), texts::labelsRoll);
    roll_->setObjectName(QStringLiteral("labelsRoll"));
    // One above the other: side by side in the form, "Imprimante étiquettes 40 × 30 mm" and its
    // Arabic were cut on both sides.
    auto* formats = new QVBoxLayout;
    formats->setSpacing(8);
    auto* group = new QButtonGroup(this);
    for (QPushButton* b : {sheet_, roll_}) {
        b->setCheckable(true);
        group->addButton(b);
        formats->addWidget(b, 1);
    }
    group->setExclusive(true);
    // Matches the initial value of format_, which this call does not set: buttonClicked below
    // fires for clicks, not for setChecked().
    sheet_->setChecked(true);
    fillWhileChecked(sheet_);
    fillWhileChecked(roll_);
    connect(group, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { format_ = b == roll_ ? LabelFormat::roll : LabelFormat::sheet; });
    v->addLayout(formats);

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(bindText(plainLabel(QString(), this), texts::labelsCopies), 1);
    minus_ = new QToolButton(this);
    minus_->setObjectName(QStringLiteral("labelsMinus"));
    minus_->setIcon(materialIcon(QStringLiteral("remove"), currentTheme().iconColor));
    copiesText_ = plainLabel(QStringLiteral("1"), this);
    copiesText_->setObjectName(QStringLiteral("labelsCopiesText"));
    copiesText_->setFont(bold);
    copiesText_->setMinimumWidth(32);
    copiesText_->setAlignment(Qt::AlignCenter);
    plus_ = new QToolButton(this);
    plus_->setObjectName(QStringLiteral("labelsPlus"));
    plus_->setIcon(materialIcon(QStringLiteral("add"), currentTheme().iconColor));
    copiesRow->addWidget(minus_);
    copiesRow->addWidget(copiesText_);
    copiesRow->addWidget(plus_);
    v->addLayout(copiesRow);
    connect(minus_, &QToolButton::clicked, this, [this] { setCopies(copies_ - 1); });
    connect(plus_, &QToolButton::clicked, this, [this] { setCopies(copies_ + 1); });

    price_ = bindText(new QCheckBox(this), texts::labelsShowPrice);
    price_->setObjectName(QStringLiteral("labelsPrice"));
    price_->setChecked(true);
    v->addWidget(price_);

    auto* busyRow = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("labelsProgress"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    progress_->setRange(0, 0);
    followLanguage(progress_, [p = progress_] { p->setFormat(currentL()(texts::labelsBuilding)); });
    progress_->setTextVisible(true);
    stop_ = bindText(makeButton(QString(), ButtonVariant::Text, this), texts::cancel);
    stop_->setObjectName(QStringLiteral("labelsStop"));
    busyRow->addWidget(progress_, 1);
    busyRow->addWidget(stop_);
    v->addLayout(busyRow);
    connect(stop_, &QPushButton::clicked, this, [this] {
        // The flag has to be raised before setBuilding(false), which drops this dialog's pointer
        // to it; the running build holds its own and sees the change.
        if (stopped_) stopped_->store(true);
        setBuilding(false);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = bindText(makeButton(QString(), ButtonVariant::Text, this), texts::cancel);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    // Keeps Cancel from becoming the button that Enter presses when it has the focus.
    cancel->setAutoDefault(false);
    print_ = bindText(makeButton(QString(), ButtonVariant::Filled, this), texts::labelsPrint);
    print_->setObjectName(QStringLiteral("labelsPrint"));
    print_->setIcon(materialIcon(QStringLiteral("print"), Qt::white));
    buttons->addWidget(cancel);
    buttons->addWidget(print_);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, &LabelsDialog::print);
    setMinimumWidth(460);

    // Has to come after the widgets are made: it runs showCounts(), which touches count_, assign_
    // and print_. current_ is still empty then, and follow() below fills it.
    setBuilding(false);
    setCopies(1);
    // Connected for later changes; the direct call after it shows the state of now.
    connect(&scope_->products(), &ObservableBase::changed, this, &LabelsDialog::follow);
    follow();
    // The counts are sentences of the view's language.
    followLanguage(count_, [this] { showCounts(); });
}

// Once the list has loaded, current_ takes its order and its data, so a product that got a code
// moves to the printable count and a deleted one drops out. Until then the products given at
// opening stand in.
void LabelsDialog::follow() {
    const Observable<ListedProducts>& live = scope_->products();
    if (!live.isLoaded()) {
        current_ = given_;
    } else {
        current_.clear();
        for (const ListedProduct& p : live.value())
            if (ids_.contains(p.id)) current_.push_back(p);
    }
    showCounts();
}

// For five products of which three have a code, the count shows 3 and the assign button ends in
// "(2)"; with none missing the button is hidden.
void LabelsDialog::showCounts() {
    const L l = currentL();
    int withCode = 0;
    for (const ListedProduct& p : current_) withCode += hasCode(p) ? 1 : 0;
    const int missing = static_cast<int>(current_.size()) - withCode;
    count_->setText(l.items(withCode));
    assign_->setVisible(missing > 0);
    assign_->setText(l(texts::labelsAssign) + QStringLiteral(" (") + QString::number(missing) + QLatin1Char(')'));
    // Needs at least one printable product and no build under way, so setBuilding() has to call
    // this after every change of stopped_.
    print_->setEnabled(withCode > 0 && !stopped_);
}

// Keeps copies_ at 1 or more: setCopies(0) gives 1 and disables the minus button.
void LabelsDialog::setCopies(int copies) {
    copies_ = std::max(1, copies);
    copiesText_->setText(QString::number(copies_));
    minus_->setEnabled(copies_ > 1);
}

// Switches the progress row and the print button together. Only the end of a build touches
// stopped_; the start leaves it as print() set it.
void LabelsDialog::setBuilding(bool building) {
    if (!building) stopped_.reset();
    progress_->setVisible(building);
    stop_->setVisible(building);
    showCounts();
}

// The button stays disabled until the service answers, so a second click cannot start another run.
// The new codes are not put into current_ here; they show when the live list changes and follow()
// runs.
void LabelsDialog::assignBarcodes() {
    assign_->setEnabled(false);
    QPointer<LabelsDialog> self(this);
    continueOn(this, scope_->shopService().assignBarcodes())
        .then([self](int given) {
            // The dialog deletes itself on close, which can happen before the service answers.
            if (!self) return;
            self->assign_->setEnabled(true);
            // This is the number the service returned, not the missing count on the button.
            toast(self, barcodesCreatedText(currentL(), given));
        })
        .onFailed([self] {
            if (!self) return;
            self->assign_->setEnabled(true);
            failureToast(self, std::current_exception());
        });
}

void LabelsDialog::print() {
    // Public, so it can be called while the print button is disabled; a second build would replace
    // the flag of the first.
    if (stopped_) return;
    // Each build has a flag of its own. After a stop and a new print(), the old chain still reads
    // its own raised flag and leaves the new build alone.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    stopped_ = stopped;
    setBuilding(true);
    // The rows go to the pool as they are; the whole product rows are made there.
    std::vector<ListedProduct> rows = current_;
    // Copies, format and price are read here on the UI thread, so changes made during the build do
    // not affect it.
    const int copies = copies_;
    const LabelFormat format = format_;
    const bool showPrice = price_->isChecked();
    // Held by the chain, so printing does not have to go through the dialog or scope_ again.
    std::shared_ptr<PrintingService> printing = scope_->platform().printing();
    QPointer<LabelsDialog> self(this);
    // Fonts first, then the PDF in the pool, then the print dialog; a step that returns a future
    // passes its value to the next, and an exception in one of them skips to onFailed.
    continueOn(this, loadPdfFonts())
        .then([rows = std::move(rows), copies, format, showPrice, stopped](const PdfFonts& fonts) {
            return offThread([rows, fonts, copies, format, showPrice, stopped]() {
                std::vector<db::Product> products;
                products.reserve(rows.size());
                for (const ListedProduct& p : rows) {
                    // Read once per row, so a stop ends the loop early. One that comes during
                    // buildLabels lets it finish, and the next step then drops the PDF.
                    if (stopped->load()) throw LabelsStopped();
                    if (hasCode(p)) products.push_back(p.toProduct());
                }
                return buildLabels(products, fonts, copies, format, showPrice);
            });
        })
        .then([self, stopped, printing](const QByteArray& pdf) -> QFuture<void> {
            // Back in the dialog's chain: a stopped build, or a dialog closed meanwhile, ends
            // quietly with nothing to print.
            if (!self || stopped->load()) return QtFuture::makeReadyFuture();
            // The build is over once the PDF exists, so the progress row goes before the print
            // dialog comes up.
            self->setBuilding(false);
            // The callback ignores the page layout and returns the same bytes, as the label format
            // has already fixed the pages.
            return printing->printWithDialog(
                QStringLiteral("labels"), [pdf](const QPageLayout&) { return pdf; }, PrintColor::color);
        })
        .onFailed([self, stopped] {
            try {
                // Rethrows the current exception to sort it by type: a stop says nothing, anything
                // else shows a toast.
                throw;
            } catch (const LabelsStopped&) {
                return;
            } catch (...) {
                // After a stop even a real failure is kept quiet, and setBuilding(false) has
                // already run.
                if (!self || stopped->load()) return;
                self->setBuilding(false);
                printFailureToast(self, std::current_exception(), "printing labels", texts::labelsPrintFailed);
            }
        });
}

// The dialog belongs to the window around context, not to context itself, which may be a small
// widget inside it.
QFuture<int> showLabelsDialog(QWidget* context, AppScope* scope, std::vector<ListedProduct> products) {
    auto* dialog = new LabelsDialog(scope, std::move(products), context ? context->window() : nullptr);
    return openDialog(dialog);
}

}  // namespace vantrel
