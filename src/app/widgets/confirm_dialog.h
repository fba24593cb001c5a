#pragma once
// A yes/no question in a modal dialog that does not block the caller.

#include <QFuture>
#include <QString>

class QWidget;

namespace vantrel {

// Shows `message` with "Cancel" (false) and "Confirm" (true); any other way of closing the
// dialog (Escape, the window's close button) gives false.
QFuture<bool> confirmDialog(QWidget* context, const QString& message);

}  // namespace vantrel
