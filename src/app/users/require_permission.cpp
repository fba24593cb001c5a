#include "app/users/require_permission.h"

#include <QPointer>
#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/approval_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "l10n/user_texts.h"

namespace vantrel {

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission) {
    if (scope && scope->can(permission)) return QtFuture::makeReadyFuture(true);
    if (!scope) {
        if (context) toast(context, currentL()(texts::notAllowed), true);
        return QtFuture::makeReadyFuture(false);
    }
    QPointer<QWidget> guard(context);
    // The map of the moment the gate was asked; the query decides who is active now.
    const RolePermissions map = scope->rolePerms().value();
    // On the scope, not on the dialog: the dialog closes (and is deleted) as it answers.
    return continueOn(scope, scope->db()
                                 .table<db::UsersTable>()
                                 .select(QStringLiteral("deleted_at IS NULL AND active = 1")))
        .then([guard, scope, permission, map](const std::vector<db::User>& users) -> QFuture<bool> {
            // A database error skips this step and reaches the caller.
            if (!guard) return QtFuture::makeReadyFuture(false);
            std::vector<db::User> candidates;
            for (const db::User& u : users) {
                if (u.active && can(u.role, permission, map)) candidates.push_back(u);
            }
            if (candidates.empty()) {
                toast(guard, currentL()(texts::notAllowed), true);
                return QtFuture::makeReadyFuture(false);
            }
            auto* dialog = new ApprovalDialog(scope, permission, std::move(candidates), guard->window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QFuture<bool> answer = dialog->result();
            dialog->open();
            return answer;
        });
}

}  // namespace vantrel
