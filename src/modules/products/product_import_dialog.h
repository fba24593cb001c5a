#pragma once
// Product lists from spreadsheets: the file is read off the UI thread, its columns are matched to
// product fields in a dialog, and the import runs in one step with a progress bar. The template
// users fill in is saved from here too.

#include <QDialog>
#include <QFuture>

#include <atomic>
#include <memory>
#include <vector>

#include "core/services/product_import.h"
#include "l10n/l10n.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vantrel {

class AppScope;

// Files above this size are not read (the unreadable-file message).
inline constexpr qint64 kMaxImportFileBytes = 50LL << 20;

// The label of a field in the language of `l`.
QString importFieldLabel(const L& l, ImportField field);
// Why a row was left out: "row 2: the price is a formula with no value saved; …", "row 2: the
// price “12a4” cannot be read as a number".
QString importSkipText(const L& l, const ImportSkip& skip);
// The result, then the rows left out with their reasons, in a dialog over `window` that stays until
// closed: the user fixes the file by them. Its text can be selected and copied.
QDialog* showImportSkippedRows(QWidget* window, const ImportResult& result);
// "n rows found" in the language of `l`.
QString rowsFoundText(const L& l, int rows);
// The text of a column's entry: its title (or "#n"), then up to three samples of its first rows.
QString importColumnText(const SheetData& sheet, int column);

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(AppScope* scope, SheetData sheet, QWidget* parent = nullptr);

    QLabel* rowsLabel() const { return rows_; }
    QComboBox* fieldBox(ImportField field) const { return boxes_[static_cast<size_t>(field)]; }
    QPushButton* importButton() const { return import_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progress() const { return progress_; }
    const ImportMapping& mapping() const { return map_; }

    void choose(ImportField field, std::optional<int> column);
    void run();

private:
    void showMapping();

    AppScope* scope_;
    SheetData sheet_;
    ImportMapping map_;
    bool busy_ = false;
    std::vector<QComboBox*> boxes_;
    QLabel* rows_;
    QPushButton* import_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QTimer* poll_;
    std::shared_ptr<std::atomic<int>> done_;
};

// Asks for a file (xlsx, csv, txt), reads it and opens the mapping dialog; an unreadable file gives
// the error notice. Finishes when the user is done.
QFuture<void> importProductsFromFile(QWidget* context, AppScope* scope);

// Saves the template of the interface language as "vantrel-products.csv".
QFuture<void> saveImportTemplate(QWidget* context, AppScope* scope);

}  // namespace vantrel
