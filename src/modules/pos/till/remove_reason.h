#pragma once
// Every removal of till lines (the minus button, remove-last, "Clear cart") asks why and leaves
// an audit row ("remove", "cart", the subject, the reason in the user's language).

#include <QFuture>
#include <QString>

class QWidget;

namespace vantrel {

class AppScope;

// True once a reason was chosen and its audit row written. "Cancel", closing the dialog, or a
// failed write (shown as an error notice) give false, and the caller removes nothing.
QFuture<bool> askRemoveReason(QWidget* context, AppScope* scope, const QString& subject);

}  // namespace vantrel
