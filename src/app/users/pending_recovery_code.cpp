#include "app/users/pending_recovery_code.h"

#include "app/scope/app_scope.h"

namespace vantrel {

Observable<std::optional<QString>>& pendingRecoveryCode(AppScope* scope) {
    static const QString kName = QStringLiteral("pendingRecoveryCode");
    using Pending = Observable<std::optional<QString>>;
    // Kept as a child of the scope, so it starts empty in every store scope and goes with it.
    for (QObject* child : scope->children()) {
        if (child->objectName() == kName) return *static_cast<Pending*>(child);
    }
    auto* pending = new Pending(scope);
    pending->setObjectName(kName);
    // The code of a store whose data was replaced opens nothing any more.
    QObject::connect(scope, &AppScope::dataReplaced, pending, [pending] { pending->set(std::nullopt); });
    return *pending;
}

}  // namespace vantrel
