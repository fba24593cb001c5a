/*
 * Builds the calendar dialog and returns at once with a future, which is completed when the dialog
 * finishes.
 */
#include "modules/expiry/expiry_date_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLocale>
#include <QPromise>
#include <QVBoxLayout>

#include "app/dates/date_calendar.h"
#include "app/theme/ui_language.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"

namespace vantrel {

QFuture<std::optional<QDate>> pickExpiryDate(QWidget* context, QDate initial, QDate earliest, QDate latest) {
    QDialog* dialog = makeDialog(context, QStringLiteral("expiryDatePicker"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* calendar = new DateCalendar(dialog);
    calendar->setObjectName(QStringLiteral("expiryCalendar"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range comes before the selection, so that `initial` is applied within these limits and
    // not the calendar's default ones.
    calendar->setDateRange(earliest, latest);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    addDialogButtons(dialog, layout, texts::confirm);
    // A double click or Enter on a date accepts it without the confirm button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // Shared with the handler below, because the promise must live on after this function returns.
    auto promise = std::make_shared<QPromise<std::optional<QDate>>>();
    promise->start();
    // finished is emitted for acceptance and rejection alike, so whoever awaits the future gets an
    // answer either way.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, calendar](int result) {
        promise->addResult(result == QDialog::Accepted ? std::optional(calendar->selectedDate()) : std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
