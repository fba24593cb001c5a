/*
 * Lets the user import products from a spreadsheet or text file, and save a template for one.
 * importProductsFromFile picks the file, reads it off the UI thread and opens an ImportDialog on
 * the sheet. There map_ records which column feeds which field: it starts from a guess on the
 * headers, choose() edits it and showMapping() copies it back into the boxes. run() hands the
 * sheet and map_ to ImportService, while a timer moves the progress bar from a counter shared with
 * the import. A finished import closes the dialog, gives the counts in a toast and lists the
 * skipped rows; a failed one leaves the dialog open for another try.
 */
#include "modules/products/product_import_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/async/off_thread.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/common_texts.h"
#include "l10n/products_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

namespace {

constexpr int kLabelWidth = 130;

// The counts come from the result as they are: 3 created, 2 updated and 1 skipped read "3 created,
// 2 updated, 1 skipped". In Arabic each number follows its verb, so the sentence is built whole
// for each language instead of joined from shared pieces.
QString resultText(const L& l, const ImportResult& r) {
    const QString c = QString::number(r.created), u = QString::number(r.updated), s = QString::number(r.skipped);
    return l.pick(QStringLiteral("أُنشئ ") + c + QStringLiteral("، حُدّث ") + u + QStringLiteral("، تم تجاهل ") + s,
                  c + QStringLiteral(" created, ") + u + QStringLiteral(" updated, ") + s + QStringLiteral(" skipped"),
                  c + QStringLiteral(" créés, ") + u + QStringLiteral(" mis à jour, ") + s + QStringLiteral(" ignorés"));
}

// A file that cannot be imported: too large, unreadable, or not a sheet.
struct UnreadableFile {};

// Returns a reference, so every path has to name a text that outlives the call. The switch has no
// default, which lets the compiler warn when a field is added to the enum without a wording here.
const Text& fieldInSentence(ImportField field) {
    switch (field) {
    case ImportField::name: return texts::importTheName;
    case ImportField::barcode: return texts::importTheBarcode;
    case ImportField::price: return texts::importThePrice;
    case ImportField::cost: return texts::importTheCost;
    case ImportField::stock: return texts::importTheStock;
    case ImportField::category: return texts::importTheCategory;
    case ImportField::unit: return texts::importTheUnit;
    case ImportField::vat: return texts::importTheVat;
    case ImportField::minStock: return texts::importTheMinStock;
    case ImportField::sku: return texts::importTheSku;
    }
    // Reached only by a value outside the enum; the name's wording stands in because a reference
    // must be returned.
    return texts::importTheName;
}


}  // namespace

QString importFieldLabel(const L& l, ImportField field) {
    switch (field) {
    case ImportField::name: return l(texts::importFieldName);
    case ImportField::barcode: return l(texts::importFieldBarcode);
    case ImportField::price: return l(texts::importFieldPrice);
    case ImportField::cost: return l(texts::importFieldCost);
    case ImportField::stock: return l(texts::importFieldStock);
    case ImportField::category: return l(texts::importFieldCategory);
    case ImportField::unit: return l(texts::importFieldUnit);
    case ImportField::vat: return l(texts::importFieldVat);
    case ImportField::minStock: return l(texts::importFieldMinStock);
    case ImportField::sku: return l(texts::importFieldSku);
    }
    return {};
}

// Words one skipped row for the list: its row number, the field and, where there is a value to
// show, the cell's text.
QString importSkipText(const L& l, const ImportSkip& skip) {
    // On one line, and not the whole of a cell that holds a page of text.
    constexpr qsizetype kShown = 40;
    QString cell = skip.text.simplified();
    // A cell of 40 characters is shown whole; one of 41 or more keeps its first 39 and gets an
    // ellipsis, so the result is never longer than 40.
    if (cell.size() > kShown) cell = cell.left(kShown - 1) + QChar(0x2026);
    switch (skip.reason) {
    case ImportSkip::Reason::Unreadable: return texts::importCellUnreadable(l, skip.row, fieldInSentence(skip.field), cell);
    case ImportSkip::Reason::RateAboveHundred:
        return texts::importRateAboveHundred(l, skip.row, fieldInSentence(skip.field), cell);
    case ImportSkip::Reason::PriceTooLarge:
        return texts::importPriceTooLarge(l, skip.row, fieldInSentence(skip.field), cell, moneyInText(kMaxUnitPrice));
    // A formula without a value has no cell text worth quoting, so it leaves the switch for the
    // one message that takes no cell.
    case ImportSkip::Reason::FormulaWithoutValue:
        break;
    }
    return texts::importFormulaWithoutValue(l, skip.row, fieldInSentence(skip.field));
}

// Returns the opened dialog, or nullptr without a window to open over, which can happen when the
// window went away during the import.
QDialog* showImportSkippedRows(QWidget* window, const ImportResult& r) {
    if (!window) return nullptr;
    QDialog* dialog = makeDialog(window, QStringLiteral("importSkippedDialog"));
    dialog->setFixedWidth(560);
    QVBoxLayout* layout = titledDialogLayout(dialog, texts::importRowsSkipped, 10);
    auto* text = plainLabel(QString(), dialog);
    text->setObjectName(QStringLiteral("importSkippedRows"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The result is captured by copy: the text is built again when the language changes, long
    // after the caller's result is gone.
    followLanguage(text, [text, r] {
        const L l = currentL();
        constexpr size_t kListed = 12;
        QStringList lines{resultText(l, r)};
        for (size_t i = 0; i < r.reasons.size() && i < kListed; ++i)
            lines << importSkipText(l, r.reasons[i]);
        // With 15 reasons, 12 are listed and the last line speaks of the 3 others; with exactly 12
        // there is no such line.
        if (r.reasons.size() > kListed) lines << texts::importMoreRows(l, static_cast<int64_t>(r.reasons.size() - kListed));
        text->setText(lines.join(QLatin1Char('\n')));
    });
    layout->addWidget(text);
    addDialogButtons(dialog, layout, texts::close);
    // There is nothing to decide here, so only the Close button stays visible.
    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel"))) cancel->hide();
    openDialog(dialog);
    return dialog;
}

QString rowsFoundText(const L& l, int rows) {
    const QString n = QString::number(rows);
    return l.pick(QStringLiteral("تم العثور على ") + n + QStringLiteral(" سطر"), n + QStringLiteral(" rows found"),
                  n + QStringLiteral(" lignes trouvées"));
}

// Names a column by its header and up to three sample values, so that the user can recognise it. A
// column without a title gets its number counted from 1: column 0 becomes "#1". Samples come from
// the first three rows only, and an empty cell among them is left out, not replaced from a later
// row: "12", "" and "15" under "Prix" give "Prix  (12 · 15)". Rows may be shorter than the header,
// hence the bounds checks.
QString importColumnText(const SheetData& sheet, int column) {
    const QString title = column < sheet.header.size() ? sheet.header[column] : QString();
    QString text = title.isEmpty() ? QLatin1Char('#') + QString::number(column + 1) : title;
    QStringList samples;
    for (size_t r = 0; r < sheet.rows.size() && r < 3; ++r) {
        const QStringList& row = sheet.rows[r];
        if (column < row.size() && !row[column].isEmpty()) samples << row[column];
    }
    if (!samples.isEmpty()) text += QStringLiteral("  (") + samples.join(QStringLiteral(" · ")) + QLatin1Char(')');
    return text;
}

// The guess reads sheet_, not the parameter that was just moved from, so sheet_ has to be
// initialised before map_. Everything built below reads these two members, and the last step shows
// the guess in the boxes.
ImportDialog::ImportDialog(AppScope* scope, SheetData sheet, QWidget* parent)
    : QDialog(parent), scope_(scope), sheet_(std::move(sheet)), map_(ImportService::guessMapping(sheet_.header)) {
    setObjectName(QStringLiteral("importDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::prodImport)); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::prodImport));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    // Clear of the scroll bar, which stands on the left in Arabic (layout margins are not mirrored).
    followLanguage(body, [v] {
        if (currentL().rightToLeft())
            v->setContentsMargins(14, 0, 0, 0);
        else
            v->setContentsMargins(0, 0, 14, 0);
    });
    v->setSpacing(10);
    rows_ = plainLabel(QString(), body);
    followLanguage(rows_, [this] { rows_->setText(rowsFoundText(currentL(), static_cast<int>(sheet_.rows.size()))); });
    rows_->setObjectName(QStringLiteral("importRows"));
    QFont bold = rows_->font();
    bold.setBold(true);
    rows_->setFont(bold);
    v->addWidget(rows_);
    auto* explain = bindText(plainLabel(QString(), body), texts::importExplain);
    explain->setWordWrap(true);
    v->addWidget(explain);
    v->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, body), texts::importWhich));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (ImportField field : kImportFields) {
        auto* label = plainLabel(QString(), body);
        followLanguage(label, [label, field] { label->setText(importFieldLabel(currentL(), field)); });
        label->setFixedWidth(kLabelWidth);
        label->setWordWrap(true);  // long labels (the Arabic "VAT") take two lines rather than being cut
        // Bold marks the name as the one field that run() insists on.
        if (field == ImportField::name) label->setFont(bold);
        auto* box = new QComboBox(body);
        box->setObjectName(QStringLiteral("importField%1").arg(static_cast<int>(field)));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
        // Entry 0 carries -1 for "no column"; its words are set below. Column c therefore stands
        // at index c + 1.
        box->addItem(QString(), -1);
        for (int c = 0; c < sheet_.header.size(); ++c) {
            const QString text = importColumnText(sheet_, c);
            // The entry is cut to 320 pixels to fit the box, and its tooltip keeps the full text.
            box->addItem(box->fontMetrics().elidedText(text, Qt::ElideRight, 320), c);
            box->setItemData(box->count() - 1, text, Qt::ToolTipRole);
        }
        // "Not used" in the view's language; the column chosen stays chosen.
        followLanguage(box, [box] { box->setItemText(0, currentL()(texts::importNotUsed)); });
        // activated fires only when the user picks an entry, not on setCurrentIndex, so
        // showMapping() can set the boxes without calling choose() again.
        connect(box, &QComboBox::activated, this, [this, field, box](int i) {
            const int c = box->itemData(i).toInt();
            choose(field, c < 0 ? std::nullopt : std::optional<int>(c));
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        // showMapping() finds a box by the field's enum value, so kImportFields has to list the
        // fields in enum order, starting at 0.
        boxes_.push_back(box);
        ++row;
    }
    v->addLayout(grid);
    v->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("importProgress"));
    // At least 1, because a range of 0 to 0 would turn the bar into an endless busy indicator when
    // the sheet has no rows.
    progress_->setRange(0, std::max(1, static_cast<int>(sheet_.rows.size())));
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->hide();
    outer->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = bindText(makeButton(QString(), ButtonVariant::Text, this), texts::cancel);
    cancel_->setObjectName(QStringLiteral("dialogCancel"));
    // Keeps Enter from pressing Cancel when the focus is on it.
    cancel_->setAutoDefault(false);
    import_ = bindText(makeButton(QString(), ButtonVariant::Filled, this), texts::importAction);
    import_->setObjectName(QStringLiteral("importRun"));
    buttons->addWidget(cancel_);
    buttons->addWidget(import_);
    outer->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, &ImportDialog::run);

    poll_ = new QTimer(this);
    poll_->setInterval(100);
    // The import only stores a number; the bar itself is touched here, on the dialog's own thread.
    // done_ is empty until the first run.
    connect(poll_, &QTimer::timeout, this, [this] {
        if (done_) progress_->setValue(done_->load());
    });
    // The 48 are the left and right margins of 24 each, which leaves 560 for the content.
    setFixedWidth(560 + 48);
    resize(width(), 660);
    showMapping();
}

// Keeps map_ one to one: a column feeds at most one field. If Name holds column 0 and the user
// gives column 0 to Barcode, Name loses it, its box goes back to "Not used", and run() will ask
// for a name column. Without a column the field is simply left out of map_.
void ImportDialog::choose(ImportField field, std::optional<int> column) {
    map_.erase(field);
    if (column) {
        for (auto it = map_.begin(); it != map_.end();) {
            if (it->second == *column)
                it = map_.erase(it);
            else
                ++it;
        }
        map_[field] = *column;
    }
    showMapping();
}

// Sets every box from map_, not just the one changed, since choose() may have taken the column
// from another field.
void ImportDialog::showMapping() {
    for (ImportField field : kImportFields) {
        QComboBox* box = boxes_[static_cast<size_t>(field)];
        const auto it = map_.find(field);
        box->setCurrentIndex(it == map_.end() ? 0 : box->findData(it->second));
    }
}

// Starts the import with the mapping as it stands. busy_ blocks a second start until this one
// fails; after a success the dialog is closed, so it is not reset.
void ImportDialog::run() {
    if (busy_) return;
    const L l = currentL();
    if (!map_.contains(ImportField::name)) {
        toast(this, l(texts::importNeedName), true);
        return;
    }
    busy_ = true;
    import_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    // Each run gets its own counter. The import's callback holds a share of it, so it can go on
    // counting after the dialog is destroyed, and it is atomic because the writer may be on
    // another thread.
    done_ = std::make_shared<std::atomic<int>>(0);
    poll_->start();
    std::optional<QString> user;
    if (const auto& u = scope_->session().value()) user = u->id;
    const BusinessProfile* profile = scope_->profile().value();
    // Without a business profile the default rate passed on is 0.
    const int64_t vat = profile ? profile->defaultVat : 0;
    auto done = done_;
    // Closing the dialog leaves the import running to its end; only the notices need the dialog.
    QPointer<ImportDialog> self(this);
    QPointer<QWidget> window = parentWidget();
    // The database is the context here, not the dialog, so the continuation isn't tied to a dialog
    // that may be closed halfway.
    continueOn(&scope_->db(), ImportService(scope_->db(), scope_->deviceId(), scope_->clock())
                                  .importProducts(sheet_, map_, vat, user,
                                                  [done](int rows, int) { done->store(rows); }))
        .then([self, window](const ImportResult& r) {
            // A closed dialog can exist a little longer before it is deleted, so being visible is
            // checked as well as being alive.
            if (!self || !self->isVisible()) return;
            self->poll_->stop();
            const QString text = resultText(currentL(), r);
            self->accept();
            // The toast and the skipped rows go to the parent window, since the dialog has just
            // been closed.
            toast(window ? window.data() : nullptr, text);
            if (!r.reasons.empty()) showImportSkippedRows(window, r);
        })
        .onFailed([self] {
            if (!self || !self->isVisible()) return;
            self->poll_->stop();
            self->progress_->hide();
            // Makes the dialog usable again with its mapping kept, so the user can choose other
            // columns and retry.
            self->busy_ = false;
            self->import_->setEnabled(true);
            // Held in a variable so that the last handler below can pass the same exception on to
            // failureToast.
            const std::exception_ptr error = std::current_exception();
            try {
                std::rethrow_exception(error);
            } catch (const ImportValueException& e) {
                // A number beyond what the program keeps, or below 0 where none is taken: the file
                // is refused with the cell's place.
                const L l = currentL();
                QString what;
                if (e.fault() == ImportValueException::Fault::Negative) {
                    what = l(texts::importNegativeNumber);
                } else {
                    // The limit is the same stored magnitude either way, written as a quantity or
                    // as an amount to match the refused cell.
                    const QString limit =
                        e.quantity() ? isolate(formatQty(kMaxStoredMagnitude)) : moneyInText(kMaxStoredMagnitude);
                    what = texts::refusedNumber(l, e.quantity() ? texts::RefusedNumber::Quantity : texts::RefusedNumber::Amount,
                                                limit);
                }
                toast(self, texts::importValueRefused(l, e.row(), e.column(), what), true);
            } catch (...) {
                failureToast(self, error);
            }
        });
}

// Runs as a chain: pick, read, map, with one handler at the end for a failure in any step. A
// cancelled pick gives an empty path, which travels on as an empty sheet and opens nothing,
// without a notice.
QFuture<void> importProductsFromFile(QWidget* context, AppScope* scope) {
    const L l = currentL();
    std::shared_ptr<FileDialogs> files = scope->platform().fileDialogs();
    QPointer<QWidget> guard(context);
    return continueOn(context, files->openFile(l(texts::prodImport), l(texts::importFilesFilter),
                                               {QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("txt")}))
        .then([](const QString& path) -> QFuture<std::optional<SheetData>> {
            if (path.isEmpty()) return QtFuture::makeReadyFuture(std::optional<SheetData>());
            return offThread([path]() -> std::optional<SheetData> {
                QFile file(path);
                // The size is checked before readAll, so a file over the limit is never loaded
                // into memory.
                if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImportFileBytes) throw UnreadableFile();
                const QByteArray bytes = file.readAll();
                return ImportService::read(bytes, QFileInfo(path).fileName());
            });
        })
        .then([guard, scope](const std::optional<SheetData>& sheet) -> QFuture<int> {
            // The window may have closed while the file was being read; then there is nothing to
            // open the dialog over.
            if (!guard || !sheet) return QtFuture::makeReadyFuture(0);
            // Not deleted here: the dialog deletes itself on closing.
            auto* dialog = new ImportDialog(scope, *sheet, guard->window());
            return openDialog(dialog);
        })
        .then([](int) {})
        .onFailed([guard] {
            if (!guard) return;
            // A text file with NUL characters is told apart: the user can save it again as it should be.
            try {
                // Rethrows the failure being handled to sort it by type. An ImportException with
                // another code, and anything else, ends at the general message below.
                throw;
            } catch (const ImportException& e) {
                if (e.code() == u"nul_characters") {
                    toast(guard, currentL()(texts::importNulCharacters), true);
                    return;
                }
            } catch (...) {
            }
            // Whatever else kept the file from being read, the user hears the same thing.
            toast(guard, currentL()(texts::importUnreadable), true);
        });
}

// The template is made in the language in use at the call, before the file dialog opens. The bool
// result is dropped, so only an exception leads to a notice.
QFuture<void> saveImportTemplate(QWidget* context, AppScope* scope) {
    const QByteArray bytes = ImportService::templateCsv(currentL().code());
    QPointer<QWidget> guard(context);
    return continueOn(context, scope->platform().fileDialogs()->saveFile(QStringLiteral("vantrel-products.csv"), bytes))
        .then([](bool) {})
        .onFailed([guard] { failureToast(guard, std::current_exception()); });
}

}  // namespace vantrel
