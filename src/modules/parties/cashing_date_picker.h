#pragma once
// A calendar in a small dialog that does not block: the cheque's cashing date.

#include <QDate>
#include <QFuture>

#include <optional>

class QWidget;

namespace vantrel {

// Opens a calendar from `first` to `last`, on `start`; the future gives the picked date, or none
// when the dialog is cancelled or dismissed.
QFuture<std::optional<QDate>> pickDate(QWidget* context, QDate first, QDate last, QDate start);

}  // namespace vantrel
