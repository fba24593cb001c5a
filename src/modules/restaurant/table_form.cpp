/*
 * Builds the form for one dining table and turns the way it was closed into a save, a delete or
 * nothing. The dialog's result code and the field texts, copied into a shared pair at the moment
 * of closing, are what the later steps work on, since the widgets may be gone by then. The write
 * goes through the restaurant service and its outcome decides the end: done, a failure notice, or,
 * when the stored row had changed, a second form on the fresh row.
 */
#include "modules/restaurant/table_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/stale_form.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "l10n/settings_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {
constexpr int kSaved = QDialog::Accepted;
// Kept apart from QDialog::Rejected (0) and QDialog::Accepted (1), so that one result code can
// tell delete, cancel and save from each other.
constexpr int kDeleted = 3;
}  // namespace

QFuture<void> showTableForm(QWidget* context, AppScope* scope, std::optional<db::DiningTable> table) {
    QDialog* dialog = makeDialog(context, QStringLiteral("tableForm"));
    auto* box = new QVBoxLayout(dialog);
    QLabel* heading = plainLabel(QString(), TextStyle::Title, dialog);
    box->addWidget(heading);
    // A new table's title follows the view's language; a table's own name stays.
    followLanguage(heading, [dialog, heading, name = table ? table->name : QString()] {
        const QString title = name.isEmpty() ? currentL()(texts::rest::addTable) : name;
        dialog->setWindowTitle(title);
        heading->setText(title);
    });
    box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::rest::tableName));
    auto* name = new QLineEdit(table ? table->name : QString(), dialog);
    name->setObjectName(QStringLiteral("tableName"));
    name->setFixedWidth(360);
    name->setMaxLength(40);
    box->addWidget(name);
    box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::rest::seats));
    auto* seats = new QLineEdit(table ? QString::number(table->seats) : QStringLiteral("4"), dialog);
    seats->setObjectName(QStringLiteral("tableSeats"));
    seats->setFixedWidth(360);
    // This is only a hint for on-screen keyboards: letters can still be typed or pasted, so the
    // check under the field is what really guards the number.
    seats->setInputMethodHints(Qt::ImhDigitsOnly);
    box->addWidget(seats);
    // Seats that are no whole number above 0, or more than a dining room holds, are said here and
    // keep the form open: never saved as a made-up 4 nor as 9 223 372 036 854 775 807.
    box->addWidget(new FieldCheck(
        seats, [](const QString& text) { return countError(text, kMaxDiningCount, texts::rest::seats); }, dialog));

    QPushButton* del = nullptr;
    // A table not stored yet has nothing to delete, so del stays null and the dialog cannot close
    // with kDeleted.
    if (table) {
        del = bindText(makeButton(QString(), ButtonVariant::Danger, dialog), texts::rest::deleteTable);
        del->setObjectName(QStringLiteral("tableDelete"));
        // Without this the button could answer the Enter key pressed in a text field, as push
        // buttons in a QDialog are auto-default, and a table would be deleted by accident.
        del->setAutoDefault(false);
        QObject::connect(del, &QPushButton::clicked, dialog, [dialog] { dialog->done(kDeleted); });
    }
    addDialogButtons(dialog, box, texts::rest::save, del);

    // The values are read when the dialog closes, before it is deleted.
    auto values = std::make_shared<std::pair<QString, QString>>();
    // Trimming makes a name of spaces only an empty one, which the save branch below refuses. The
    // pair is shared because the continuation reads it after this handler has run.
    QObject::connect(dialog, &QDialog::finished, dialog, [values, name, seats](int) {
        *values = {name->text().trimmed(), seats->text()};
    });
    // The continuations belong to the scope and not to the view, so a save still goes through when
    // the view is destroyed meanwhile; what needs a window tests this pointer first.
    QPointer<QWidget> view(context);
    return continueOn(scope, openDialog(dialog)).then([scope, view, values, table](int result) -> QFuture<void> {
        RestaurantService service = restaurantServiceOf(scope);
        const std::optional<QString> id = table ? std::optional<QString>(table->id) : std::nullopt;
        QFuture<void> write;
        if (result == kDeleted && id) {
            write = service.deleteTable(*id);
        } else if (result == kSaved && !values->first.isEmpty()) {
            // The row as the form read it: a table replaced meanwhile (a restore, another PC) is
            // not written over.
            const int64_t seats = parseWholeNumber(values->second).value_or(1);  // checked by the form
            // The id returned by the save is dropped here, so that saving and deleting both end as
            // a QFuture<void> and share the handling below.
            write = continueOn(scope, service.saveTable(values->first, id, seats, table))
                        .then([](const QString&) {})
                        .future();
        } else {
            // Reached on cancel and on a save with a blank name: nothing is written and no message
            // appears.
            return QtFuture::makeReadyFuture();
        }
        // Takes the future itself and not its value, so that a failed write still enters this
        // step. A stale row becomes true; another exception leaves waitForFinished() uncaught,
        // skips the next step and ends in onFailed.
        return continueOn(scope, write)
            .then([](QFuture<void> done) {
                try {
                    done.waitForFinished();
                } catch (const StaleFormException&) {
                    return true;  // opens again on the stored row
                }
                return false;
            })
            .then([scope, view, id](bool stale) -> QFuture<void> {
                if (!stale || !view) return QtFuture::makeReadyFuture();
                return continueOn(scope, restaurantServiceOf(scope).table(*id))
                    .then([scope, view](const std::optional<db::DiningTable>& stored) -> QFuture<void> {
                        if (!view) return QtFuture::makeReadyFuture();
                        toast(view, currentL()(texts::settingsChangedMeanwhile), true);
                        // Deleted meanwhile: there is nothing left to edit.
                        if (!stored) return QtFuture::makeReadyFuture();
                        // The new form starts from the stored row, which also becomes the row its
                        // own save is compared with. What was typed in the first form is not
                        // carried over.
                        return showTableForm(view, scope, stored);
                    })
                    .future();
            })
            .onFailed([view] { failureToast(view, std::current_exception(), "table form"); })
            .future();
    }).future();
}

}  // namespace vantrel
