#pragma once
// The one gate before a guarded action. True at once when the signed-in user holds the right;
// otherwise another active user who holds it may approve on the spot with his PIN. All messages
// are shown here: the caller only runs the action on true.

#include "core/auth/permission.h"

#include <QFuture>

class QWidget;

namespace vantrel {

class AppScope;

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission);

}  // namespace vantrel
