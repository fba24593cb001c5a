#pragma once
// The new-expense form: category, amount, payment method and note; saved through the cash
// service, which also takes a cash expense out of the open drawer.

#include <QFuture>

class QWidget;

namespace vantrel {

class AppScope;

// Shows the form (420 px wide) over `context` and saves what it holds when "Save" is pressed; a
// blank or 0 amount keeps the form open with its error under the field, and Cancel writes nothing.
// A failed save is said in an error notice.
// Finishes once the form is closed and any write done.
QFuture<void> showExpenseForm(QWidget* context, AppScope* scope);

}  // namespace vantrel
