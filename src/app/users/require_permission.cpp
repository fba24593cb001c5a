#include "app/users/require_permission.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/approval_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "l10n/user_texts.h"

#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

// The gate: `granted` when the signed-in user holds the right; else, when another active user holds
// it, the approval dialog and `approved` of it; else "Not allowed" and `refused`.
template <class T>
QFuture<T> gate(QWidget* context, AppScope* scope, Permission permission, const std::function<T()>& granted,
                const std::function<QFuture<T>(ApprovalDialog*)>& approved, const T& refused) {
    if (scope && scope->can(permission)) return QtFuture::makeReadyFuture(granted());
    if (!scope) {
        if (context) toast(context, currentL()(texts::notAllowed), true);
        return QtFuture::makeReadyFuture(refused);
    }
    QPointer<QWidget> guard(context);
    // The map of the moment the gate was asked; the query decides who is active now.
    const RolePermissions map = scope->rolePerms().value();
    // On the scope, not on the dialog: the dialog closes (and is deleted) as it answers.
    return continueOn(scope, scope->db()
                                 .table<db::UsersTable>()
                                 .select(QStringLiteral("deleted_at IS NULL AND active = 1")))
        .then([guard, scope, permission, map, approved, refused](const std::vector<db::User>& users) -> QFuture<T> {
            // A database error skips this step and reaches the caller.
            if (!guard) return QtFuture::makeReadyFuture(refused);
            std::vector<db::User> candidates;
            for (const db::User& u : users) {
                if (u.active && can(u.role, permission, map)) candidates.push_back(u);
            }
            if (candidates.empty()) {
                toast(guard, currentL()(texts::notAllowed), true);
                return QtFuture::makeReadyFuture(refused);
            }
            auto* dialog = new ApprovalDialog(scope, permission, std::move(candidates), guard->window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QFuture<T> answer = approved(dialog);
            dialog->open();
            return answer;
        });
}

}  // namespace

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission) {
    return gate<bool>(
        context, scope, permission, [] { return true; }, [](ApprovalDialog* d) { return d->result(); }, false);
}

QFuture<std::optional<QString>> requirePermissionBy(QWidget* context, AppScope* scope, Permission permission) {
    using Who = std::optional<QString>;
    return gate<Who>(
        context, scope, permission,
        [scope]() -> Who {
            const auto& user = scope->session().value();
            return user ? Who(user->id) : Who();
        },
        [](ApprovalDialog* d) { return d->approvedBy(); }, Who());
}

}  // namespace vantrel
