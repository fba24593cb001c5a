/*
 * Asks for one date without blocking the caller. The dialog opens and the function returns a
 * future at once; closing the dialog, by whichever way, fills that future.
 */
#include "modules/parties/cashing_date_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPromise>
#include <QVBoxLayout>

#include <memory>

#include "app/dates/date_calendar.h"
#include "app/theme/ui_language.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"

namespace vantrel {

QFuture<std::optional<QDate>> pickDate(QWidget* context, QDate first, QDate last, QDate start) {
    QDialog* dialog = makeDialog(context, QStringLiteral("datePicker"));
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new DateCalendar(dialog);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    // The range goes in before the start date, because the calendar holds a selected date to the
    // range it has then.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(start);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(calendar);
    addDialogButtons(dialog, layout, texts::confirm);
    // A double click picks at once.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // A promise cannot be copied, so it is shared with the handler, which keeps it alive after
    // this function has returned.
    auto promise = std::make_shared<QPromise<std::optional<QDate>>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, calendar](int result) {
        promise->addResult(result == QDialog::Accepted ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
