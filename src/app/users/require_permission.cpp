#include "app/users/require_permission.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/approval_dialog.h"
#include "app/widgets/toast.h"
#include "core/db/app_database.h"
#include "l10n/user_texts.h"

namespace vantrel {

QFuture<bool> requirePermission(QWidget* context, AppScope* scope, Permission permission) {
    if (scope && scope->can(permission)) return QtFuture::makeReadyFuture(true);
    if (!scope) {
        if (context) toast(context, currentL()(texts::notAllowed), true);
        return QtFuture::makeReadyFuture(false);
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto finish = [promise](bool v) {
        promise->addResult(v);
        promise->finish();
    };
    QPointer<QWidget> guard(context);
    // The map of the moment the gate was asked; the query decides who is active now.
    const RolePermissions map = scope->rolePerms().value();
    scope->db()
        .table<db::UsersTable>()
        .select(QStringLiteral("deleted_at IS NULL AND active = 1"))
        .then(scope,
              [guard, scope, permission, map, promise, finish](QFuture<std::vector<db::User>> read) {
                  std::vector<db::User> users;
                  try {
                      users = read.result();
                  } catch (...) {
                      // A database error reaches the caller.
                      promise->setException(std::current_exception());
                      promise->finish();
                      return;
                  }
                  if (!guard) return finish(false);
                  std::vector<db::User> candidates;
                  for (const db::User& u : users) {
                      if (u.active && can(u.role, permission, map)) candidates.push_back(u);
                  }
                  if (candidates.empty()) {
                      toast(guard, currentL()(texts::notAllowed), true);
                      return finish(false);
                  }
                  auto* dialog = new ApprovalDialog(scope, permission, std::move(candidates), guard->window());
                  dialog->setAttribute(Qt::WA_DeleteOnClose);
                  dialog->result().then([promise, finish](bool ok) { finish(ok); });
                  dialog->open();
              });
    return promise->future();
}

}  // namespace vantrel
