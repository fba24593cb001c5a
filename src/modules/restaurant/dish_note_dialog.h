#pragma once
// Adding a dish with a note for the kitchen: quick options as chips (the store's `menu_options`,
// or the built-in list of the language while it was never saved), and a free text field. Tapping
// a chip rewrites the whole note from the chosen options, in the order they were chosen. The
// options follow the stored setting while the dialog is open; the editor's Save writes the whole
// list only over the list it was shown, never over one changed meanwhile (a restore, another PC).

#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <optional>

#include "core/db/tables/products.h"
#include "l10n/l10n.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vantrel {

class AppScope;
class FlowLayout;
class StoredFormValues;

extern const QString menuOptionsKey;  // "menu_options"

// The options of a `menu_options` value: absent → the 8 built-in ones of `l`; else its lines
// trimmed, the empty ones dropped (a blank value gives none).
QStringList menuOptions(const std::optional<QString>& setting, const L& l);

class DishNoteDialog : public QDialog {
    Q_OBJECT
public:
    DishNoteDialog(AppScope* scope, const db::Product& product, QWidget* parent = nullptr);

    QString note() const;
    // Its fixed width, and the height its chips take at that width.
    QSize sizeHint() const override;
    const QStringList& options() const { return options_; }
    const QStringList& selection() const { return selection_; }

    // --- what a test drives and reads ---
    const std::vector<QPushButton*>& chips() const { return chips_; }
    QLineEdit* noteField() const { return note_; }
    QToolButton* editButton() const { return edit_; }
    QPushButton* addButton() const { return add_; }
    // The options editor's text field while it is open.
    QPlainTextEdit* editorField() const;
    // The options editor's save, as its Save button does it. Refused when the stored list is no
    // longer the one the dialog showed: the stored list is shown, with a notice, and the editor
    // opens again on it.
    QFuture<void> saveOptions(const QString& text);

private:
    void rebuildChips();
    void toggle(const QString& option);
    void openEditor();
    void showStored();
    void saveRefused(std::exception_ptr error);

    AppScope* scope_;
    QStringList options_;
    QStringList selection_;
    QWidget* chipBox_ = nullptr;
    FlowLayout* chipFlow_ = nullptr;
    std::vector<QPushButton*> chips_;
    QLineEdit* note_ = nullptr;
    QToolButton* edit_ = nullptr;
    QPushButton* add_ = nullptr;
    StoredFormValues* stored_ = nullptr;
    QPointer<QPlainTextEdit> editorField_;
};

// Opens the dialog for `product`; "Add" adds the dish to the order (with the trimmed note, or as a
// tap when the note is blank). Finishes once the dialog is closed and the dish added.
QFuture<void> showDishNote(QWidget* context, AppScope* scope, const db::Product& product, const QString& orderId);

}  // namespace vantrel
