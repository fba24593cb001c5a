#pragma once
// A calendar in a small dialog that does not block: the date picked, or none when it is closed
// without one.

#include <QDate>
#include <QFuture>

#include <optional>

class QWidget;

namespace vantrel {

// Opens over `context`'s window on `initial`, limited to `earliest` … `latest`.
QFuture<std::optional<QDate>> pickExpiryDate(QWidget* context, QDate initial, QDate earliest, QDate latest);

}  // namespace vantrel
