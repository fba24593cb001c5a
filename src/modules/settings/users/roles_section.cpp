/*
 * Shows a foldable row of permission ticks for each role except the owner, and stores a tick as
 * soon as it is toggled. The rows are rebuilt from the scope's role rights whenever these or the
 * language change, so the name of the open role is kept outside them. An edit is passed on as a
 * function from the stored map to the next one and run inside a database transaction, which keeps
 * it independent of what the screen happened to show.
 */
#include "modules/settings/users/roles_section.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/role_names.h"
#include "app/users/screen_parts.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/signed_in.h"
#include "core/services/stale_form.h"
#include "l10n/settings_texts.h"
#include "l10n/user_texts.h"
#include "modules/settings/setting_controls.h"
#include "modules/settings/users/role_rights.h"
#include "modules/settings/users/section_rows.h"

namespace vantrel {

RolesSection::RolesSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("rolesSection"));
    const SectionRows parts = makeSectionRows(this, texts::newRole, "newRole");
    rows_ = parts.rows;
    connect(parts.add, &QPushButton::clicked, this, &RolesSection::askNewRole);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &RolesSection::rebuild);
    // The signal reports later changes; the roles already loaded need this first fill.
    rebuild();
}

void RolesSection::rebuild() {
    removeRows(rows_);
    const L l = currentL();
    const RolePermissions& map = scope_->rolePerms().value();
    for (const auto& [role, rights] : map.entries()) {
        // The owner gets no row, so his rights can't be edited here.
        if (role == db::roles::owner) continue;
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("roleRow"));
        // The stored name of the role, kept beside the label, whose wording depends on the
        // language.
        row->setProperty("role", role);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        auto* head = new QToolButton(row);
        head->setObjectName(QStringLiteral("roleHead"));
        head->setToolButtonStyle(Qt::ToolButtonTextOnly);
        head->setCheckable(true);
        // Set before the toggled handler is connected, so reopening the remembered role after a
        // rebuild doesn't run the folding code; the box gets its visibility separately.
        head->setChecked(role == unfolded_);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        head->setText(roleLabel(l, role));
        column->addWidget(head);
        // Without spaces "12/16" is one number run, so it reads the same in Arabic.
        auto* count = plainLabel(isolate(QString::number(rights.size()) + QStringLiteral("/") +
                                         QString::number(kPermissionCount)),
                                 TextStyle::BodySmall, row);
        count->setObjectName(QStringLiteral("roleCount"));
        alignToReadingSide(count);
        column->addWidget(count);
        auto* box = new QWidget(row);
        box->setObjectName(QStringLiteral("roleRights"));
        auto* ticks = new QVBoxLayout(box);
        for (Permission p : allPermissions()) {
            auto* tick = new QCheckBox(permissionLabel(l.code(), p), box);
            tick->setObjectName(QStringLiteral("right_") + permissionName(p));
            // Must come before the connection below: otherwise a rebuild would fire toggled for
            // the rights already held and start a write for each of them.
            tick->setChecked(rights.contains(p));
            // The handlers outlive this loop, while `role` refers into a map that may be replaced,
            // so they keep a copy.
            const QString key = role;
            connect(tick, &QCheckBox::toggled, this, [this, key, p](bool held) {
                // Carries just the one right that was toggled, not the whole row. If the screen
                // shows {sell}, the store already holds {sell, A} and B is ticked, the result is
                // {sell, A, B} and A isn't lost.
                write([key, p, held](const RolePermissions& stored) -> std::optional<RolePermissions> {
                    if (!stored.contains(key)) return std::nullopt;  // a role the store no longer has
                    return withRight(stored, key, p, held);
                });
            });
            ticks->addWidget(tick);
        }
        column->addWidget(box);
        box->setVisible(head->isChecked());
        const QString key = role;
        connect(head, &QToolButton::toggled, this, [this, head, box, key](bool open) {
            box->setVisible(open);
            if (open) {
                // One role open at a time: the one open before folds.
                for (auto* other : findChildren<QToolButton*>(QStringLiteral("roleHead")))
                    if (other != head) other->setChecked(false);
                // Opening B while A is open: the loop unchecks A, whose own handler clears
                // `unfolded_`, and then B is remembered here.
                unfolded_ = key;
            } else if (unfolded_ == key) {
                // Cleared only by the role it names, so folding some other row can't make the
                // section forget the open one.
                unfolded_.clear();
            }
        });
        rows_->addWidget(row);
    }
}

// Reads, edits and writes the setting within one transaction, so an edit builds on the stored map
// and not on the copy the rows were made from.
void RolesSection::write(Edit edit) {
    const QString key = QStringLiteral("role_perms");
    // The edit is moved in and the database captured by reference, because the work may run after
    // this function has returned.
    continueOn(this, scope_->db().transaction([&db = scope_->db(), key, edit = std::move(edit)](db::Session& s) {
        // Checked when the write runs, not when the tick was clicked, since the session may have
        // ended in between.
        requireSignedIn(db);
        const RolePermissions stored = rolePermissionsFrom(s.setting(key));
        const std::optional<RolePermissions> next = edit(stored);
        // Thrown rather than returned, so nothing is written and the failure handler below can
        // tell this case from other errors.
        if (!next) throw StaleFormException();
        // An edit without effect writes nothing: a new role named like an existing one gives back
        // an equal map.
        if (*next != stored) s.setSetting(key, encodeRolePermissions(*next));
    }))
        .onFailed([this] {
            // Kept as a pointer because failureToast takes it in that form; throwing it again
            // merely sorts it by type.
            const std::exception_ptr error = std::current_exception();
            try {
                std::rethrow_exception(error);
            } catch (const StaleFormException&) {
                toast(this, currentL()(texts::settingsChangedMeanwhile), true);
            } catch (...) {
                failureToast(this, error, "saving the roles");
            }
            rebuild();  // the ticks go back to what is stored
        });
}

void RolesSection::changeEvent(QEvent* event) {
    // Role names and permission labels are set once as plain texts, so only new rows show them in
    // the new language.
    if (event->type() == QEvent::LanguageChange) rebuild();
    QWidget::changeEvent(event);
}

void RolesSection::askNewRole() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("newRoleDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    QLabel* heading = plainLabel(QString(), TextStyle::Title, dialog);
    // One follower words both the window title and the heading. It hangs on the heading, a child
    // of the dialog, so it doesn't outlive either.
    followLanguage(heading, [dialog, heading] {
        const QString title = currentL()(texts::newRole);
        dialog->setWindowTitle(title);
        heading->setText(title);
    });
    column->addWidget(heading);
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("newRoleName"));
    followLanguage(name, [name] { name->setPlaceholderText(currentL()(texts::roleNameField)); });
    column->addWidget(name);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = bindText(buttons->addButton(QString(), QDialogButtonBox::RejectRole), texts::cancel);
    auto* save = bindText(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), texts::saveButton);
    save->setObjectName(QStringLiteral("newRoleSave"));
    column->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog closes without waiting for the write, so a failure is reported on the section
    // behind it. A blank name closes it too, with nothing written.
    connect(save, &QPushButton::clicked, dialog, [this, dialog, name] {
        const QString typed = name->text();
        if (!typed.trimmed().isEmpty()) {
            // Added to the stored roles; a role of that name stored meanwhile is left as it is.
            write([typed](const RolePermissions& stored) { return std::optional(withNewRole(stored, typed).first); });
        }
        dialog->accept();
    });
    dialog->open();
}

}  // namespace vantrel
