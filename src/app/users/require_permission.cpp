#include "app/users/require_permission.h"

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "l10n/user_texts.h"

#include <QPointer>
#include <QWidget>

namespace vantrel {

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission) {
    if (scope && scope->can(permission)) return QtFuture::makeReadyFuture(true);
    // Nobody here can approve yet: refused, and said so.
    if (context) toast(context, currentL()(texts::notAllowed), true);
    return QtFuture::makeReadyFuture(false);
}

}  // namespace vantrel
