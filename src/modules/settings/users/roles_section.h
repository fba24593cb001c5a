#pragma once
// The roles other than owner, each folding open onto its 16 rights with a tick box; a tick
// saves `role_perms` at once. "New role" adds a role that may only sell.

#include <QWidget>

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
    void write(const RolePermissions& map);
    void askNewRole();

    AppScope* scope_;
    QVBoxLayout* rows_;
    QString unfolded_;  // the role shown open, kept across a rebuild
};

}  // namespace vantrel
