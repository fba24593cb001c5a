/*
 * Collects a received batch in a form and stores it through the pharmacy service. The product menu
 * is rebuilt whenever the shared product list changes, keeping what was typed or chosen. Saving
 * runs validateFields for the batch number and quantity, then checks product and expiry date, and
 * disables the Save button until the service answers. A failure leaves the dialog open with its
 * entries, while success closes it and reports over the widget it was opened from.
 */
#include "modules/expiry/receive_batch_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/scan_guard.h"
#include "app/widgets/completer_list.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/pharmacy_service.h"
#include "l10n/common_texts.h"
#include "l10n/expiry_texts.h"
#include "l10n/user_texts.h"
#include "modules/expiry/expiry_date_picker.h"

namespace vantrel {

namespace {

constexpr int kMenuHeight = 320;

// The active products of the shared list, by name: the picker's entries without a copy per row.
class ActiveProductsModel : public QAbstractListModel {
public:
    // Keeps positions instead of copies: with products 0 and 2 active and 1 not, rows_ is {0, 2},
    // so row 1 of the menu reads product 2.
    ActiveProductsModel(const ListedProducts& products, QObject* parent)
        : QAbstractListModel(parent), products_(products) {
        for (size_t i = 0; i < products_.size(); ++i)
            if (products_[i].active) rows_.push_back(i);
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const ListedProduct& p = products_[rows_[static_cast<size_t>(index.row())]];
        // QCompleter matches on EditRole unless told otherwise, so the name has to be answered for
        // that role as well as for display.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return p.name;
        if (role == Qt::UserRole) return p.id;
        return {};
    }

private:
    ListedProducts products_;  // shares the rows of the read
    // Positions in products_, fixed at construction; a changed product list needs a new model,
    // which offerProducts makes.
    std::vector<size_t> rows_;
};

QLabel* errorLabel(QWidget* parent) {
    QLabel* label = plainLabel(QString(), TextStyle::Error, parent);
    label->hide();
    return label;
}

// An empty error hides the label and clears the mark. The style is not worked out again when a
// dynamic property changes, hence the repolish.
void showError(QLabel* label, QLineEdit* field, const std::optional<QString>& error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
    field->setProperty("error", error.has_value());
    repolish(field);
}

}  // namespace

// A null context gives a dialog without a parent. The dialog deletes itself on close, so pointers
// to it end there.
ReceiveBatchDialog::ReceiveBatchDialog(AppScope* scope, QWidget* context)
    : QDialog(context ? context->window() : nullptr), scope_(scope), context_(context) {
    setObjectName(QStringLiteral("receiveBatchDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    const L l = currentL();
    setWindowTitle(l(texts::expiryReceiveBatch));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* title = plainLabel(l(texts::expiryReceiveBatch), TextStyle::Title, this);
    layout->addWidget(title);
    layout->addSpacing(8);

    auto* form = new QWidget(this);
    form->setFixedWidth(kFormWidth);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);

    fields->addWidget(plainLabel(l(texts::expiryPickAProduct), TextStyle::FieldLabel, form));
    product_ = new QComboBox(form);
    product_->setObjectName(QStringLiteral("batchProduct"));
    product_->setEditable(true);
    product_->setInsertPolicy(QComboBox::NoInsert);
    product_->setPlaceholderText(l(texts::expiryPickAProduct));
    product_->lineEdit()->setPlaceholderText(l(texts::expiryPickAProduct));
    product_->view()->setMaximumHeight(kMenuHeight);
    // Held as a member because offerProducts has to attach this same completer again after each
    // change of model.
    auto* completer = completer_ = new QCompleter(product_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->popup()->setMaximumHeight(kMenuHeight);
    styleCompleterList(completer);
    offerProducts();
    // The shared list may still be on its way when the dialog opens.
    connect(&scope_->products(), &ObservableBase::changed, this, &ReceiveBatchDialog::offerProducts);
    fields->addWidget(product_);
    fields->addSpacing(6);

    fields->addWidget(plainLabel(l(texts::expiryBatchNo), TextStyle::FieldLabel, form));
    batchNo_ = new QLineEdit(form);
    batchNo_->setObjectName(QStringLiteral("batchNumber"));
    fields->addWidget(batchNo_);
    batchError_ = errorLabel(form);
    fields->addWidget(batchError_);
    fields->addSpacing(6);

    fields->addWidget(plainLabel(l(texts::expiryDateLabel), TextStyle::FieldLabel, form));
    expiryField_ = new QLineEdit(QStringLiteral("—"), form);
    expiryField_->setObjectName(QStringLiteral("batchExpiry"));
    expiryField_->setReadOnly(true);
    expiryField_->setCursor(Qt::PointingHandCursor);
    keepLeftToRight(expiryField_);
    QAction* calendar = expiryField_->addAction(materialIcon(QStringLiteral("calendar_month")), QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, &ReceiveBatchDialog::pickExpiry);
    // A read-only line edit has no click signal, so mouse and key events are caught in
    // eventFilter.
    expiryField_->installEventFilter(this);
    fields->addWidget(expiryField_);
    fields->addSpacing(6);

    fields->addWidget(plainLabel(l(texts::expiryBatchQuantity), TextStyle::FieldLabel, form));
    qty_ = new QLineEdit(form);
    qty_->setObjectName(QStringLiteral("batchQuantity"));
    qty_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    keepLeftToRight(qty_);
    fields->addWidget(qty_);
    qtyError_ = errorLabel(form);
    fields->addWidget(qtyError_);
    connect(guardAgainstScans(qty_), &ScanGuard::scanned, this,
            [this] { showError(qtyError_, qty_, scanError(qty_, FieldMeasure::Quantity)); });
    fields->addSpacing(6);

    addStock_ = new QCheckBox(l(texts::expiryAddToStock), form);
    addStock_->setObjectName(QStringLiteral("batchAddToStock"));
    addStock_->setChecked(true);
    fields->addWidget(addStock_);
    QLabel* hint = plainLabel(l(texts::expiryAddToStockHint), TextStyle::BodySmall, form);
    hint->setWordWrap(true);
    fields->addWidget(hint);
    layout->addWidget(form);
    layout->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, this);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    // Without this, Cancel would become the default button while focused, and Enter would press it
    // instead of Save.
    cancel->setAutoDefault(false);
    save_ = makeButton(l(texts::expiryBatchSave), ButtonVariant::Filled, this);
    save_->setObjectName(QStringLiteral("dialogOk"));
    save_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &ReceiveBatchDialog::save);
}

// Swaps in a fresh model and restores the picker. If the chosen product was renamed its id still
// matches, so the new name is shown; if it is no longer active nothing matches and the typed text
// stays.
void ReceiveBatchDialog::offerProducts() {
    // Text and id are read first, since a new model resets the combo box's current entry.
    const QString typed = product_->currentText();
    const std::optional<QString> chosen = productId();
    // The combo box deletes the model it replaces when it owns it.
    auto* model = new ActiveProductsModel(scope_->products().value(), product_);
    product_->setModel(model);
    // Set after the combo box's model: setting that one may take the completer's model with it.
    product_->setCompleter(completer_);
    completer_->setModel(model);
    // A new model gives the completer's list Qt's own row look again.
    styleCompleterList(completer_);
    int index = -1;
    for (int r = 0; chosen && r < model->rowCount(); ++r)
        if (model->data(model->index(r, 0), Qt::UserRole).toString() == *chosen) index = r;
    product_->setCurrentIndex(index);
    // Selecting index -1 clears the edit text, so the text is written back last: a half-typed
    // "Par" survives the swap.
    product_->setEditText(index >= 0 ? product_->itemText(index) : typed);
}

// The field only shows the date, as day, month and year; save and pickExpiry read expiry_.
void ReceiveBatchDialog::setExpiry(const QDate& date) {
    expiry_ = date;
    expiryField_->setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—"));
}

std::optional<QString> ReceiveBatchDialog::productId() const {
    const QString text = product_->currentText();
    if (text.isEmpty()) return std::nullopt;
    const int index = product_->currentIndex();
    // Typing does not by itself move the current index, so the index counts only while its name
    // equals the text: after choosing "Aspirin" and cutting it to "Asp", the index may still point
    // at Aspirin but is not used.
    if (index >= 0 && product_->itemText(index) == text) return product_->itemData(index, Qt::UserRole).toString();
    // Typed in full without choosing from the list: the first entry of that name.
    const int found = product_->findText(text, Qt::MatchFixedString);
    // MatchFixedString ignores case, so "aspirin" finds "Aspirin", but the whole name must match.
    if (found >= 0) return product_->itemData(found, Qt::UserRole).toString();
    return std::nullopt;
}

bool ReceiveBatchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == expiryField_) {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (click || key) {
            pickExpiry();
            // Swallowing the event keeps Enter from reaching the dialog, where it would press the
            // default Save button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReceiveBatchDialog::pickExpiry() {
    const QDate today = scope_->platform().now().toLocalTime().date();
    const QDate initial = expiry_.value_or(today.addYears(1));
    continueOn(this, pickExpiryDate(this, initial, earliestExpiry(today), latestExpiry(today)))
        .then([this](const std::optional<QDate>& picked) {
            if (picked) setExpiry(*picked);
        });
}

// Checks both fields before returning, so both errors can show at once, and focuses the first one
// that failed. Product and date are left to save.
bool ReceiveBatchDialog::validateFields() {
    const L l = currentL();
    const bool batchOk = !batchNo_->text().trimmed().isEmpty();
    showError(batchError_, batchNo_, batchOk ? std::nullopt : std::optional(l(texts::fieldRequired)));
    const std::optional<int64_t> qty = parseQty(qty_->text());
    // A code a scanner typed, or a quantity beyond what a batch can hold, is said as every form
    // says it, not as unreadable.
    std::optional<QString> qtyError = scanError(qty_, FieldMeasure::Quantity);
    if (!qtyError)
        qtyError = tooLargeError(qty_->text(), FieldMeasure::Quantity, l(texts::expiryBatchQuantity),
                                 fieldBounds::stockQuantity);
    // The checks run from the specific to the general and the first error stands. A quantity of 0
    // parses but fails the test above 0, so it ends at the valid-number message unless an earlier
    // check has claimed it.
    if (!qtyError && !(qty && *qty > 0)) qtyError = negativeError(qty_->text(), FieldMeasure::Quantity);
    if (!qtyError && !(qty && *qty > 0)) qtyError = l(texts::enterValidNumber);
    const bool qtyOk = !qtyError;
    showError(qtyError_, qty_, qtyError);
    if (!batchOk) batchNo_->setFocus();
    else if (!qtyOk) qty_->setFocus();
    return batchOk && qtyOk;
}

void ReceiveBatchDialog::save() {
    // The disabled button doubles as the mark of a save under way, which stops a second call of
    // this public method from storing the batch twice.
    if (!save_->isEnabled() || !validateFields()) return;
    const L l = currentL();
    const std::optional<QString> product = productId();
    if (!product) {
        toast(this, l(texts::expiryPickAProduct), true);
        return;
    }
    if (!expiry_) {
        toast(this, l(texts::expiryDateLabel), true);
        return;
    }
    save_->setEnabled(false);
    const QDateTime expiry = expiry_->startOfDay(Qt::LocalTime);
    // validateFields has just parsed the same text and refused an empty result, so there is a
    // value to take.
    const int64_t qty = *parseQty(qty_->text());
    continueOn(this, scope_->pharmacyService()
                         .receiveBatch(addStock_->isChecked(), batchNo_->text(), expiry, *product, qty))
        .then([this](QFuture<QString> done) {
            try {
                done.result();
            } catch (...) {
                // Nothing was stored: the form stays as typed, to be saved again.
                save_->setEnabled(true);
                failureToast(this, std::current_exception(), "receiveBatch");
                return;
            }
            // Copied before accept, after which the dialog goes away; the message belongs over the
            // context, which may itself be gone and then gets none.
            QPointer<QWidget> context = context_;
            accept();
            if (context) toast(context, currentL()(texts::expiryBatchSaved));
        });
}

// Returns at once, with the dialog still open: open() does not wait for an answer. The pointer is
// good only until the dialog closes.
ReceiveBatchDialog* showReceiveBatch(AppScope* scope, QWidget* context) {
    auto* dialog = new ReceiveBatchDialog(scope, context);
    dialog->open();
    dialog->productPicker()->setFocus();
    return dialog;
}

}  // namespace vantrel
