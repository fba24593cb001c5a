#pragma once
// The roles other than owner, each folding open onto its 16 rights with a tick box; a tick
// saves `role_perms` at once. "New role" adds a role that may only sell. Each change is made to
// the rights the store holds when it is written, never to the section's copy: after a restore or a
// replicated change, one tick never writes the rights read before back over them.

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vantrel {

class AppScope;
class RolePermissions;

class RolesSection : public QWidget {
    Q_OBJECT
public:
    explicit RolesSection(AppScope* scope, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    // Applies `edit` to the stored rights inside the write's transaction; none refuses the change
    // (the role it was made on is gone) with a notice, and the section shows the stored rights.
    using Edit = std::function<std::optional<RolePermissions>(const RolePermissions& stored)>;
    void write(Edit edit);
    void askNewRole();

    AppScope* scope_;
    QVBoxLayout* rows_;
    QString unfolded_;  // the role shown open, kept across a rebuild
};

}  // namespace vantrel
