#pragma once
// The one gate before a guarded action. True at once when the signed-in user holds the right;
// otherwise another active user who holds it may approve on the spot with his PIN. All messages
// are shown here: the caller only runs the action on true.

#include "core/auth/permission.h"

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace vantrel {

class AppScope;

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission);

// The same gate, saying who let the action through, for a record that names him: the signed-in
// user when he holds the right, else the user who approved with his PIN; none when refused.
QFuture<std::optional<QString>> requirePermissionBy(QWidget* context, AppScope* scope, Permission permission);

}  // namespace vantrel
