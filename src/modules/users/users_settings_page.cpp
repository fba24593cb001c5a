/*
 * Builds a scrolling settings page whose content depends on the user's rights. The constructor
 * does all the work: it lays out a title, a row of action buttons and, for a user who manages
 * users, the two sections below them. Each button opens its dialog with this page as context.
 */
#include "modules/users/users_settings_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/recovery_code_dialog.h"
#include "app/widgets/labels.h"
#include "l10n/module_texts.h"
#include "l10n/user_texts.h"
#include "modules/users/change_pin_dialog.h"
#include "modules/users/roles_section.h"
#include "modules/users/users_section.h"

namespace vantrel {

UsersSettingsPage::UsersSettingsPage(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("usersSettingsPage"));
    // The texts are fetched once here, and this class has no handler that sets them again.
    const L l = currentL();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(plainLabel(l(texts::moduleSettings), TextStyle::PageTitle, body));

    auto* actions = new QHBoxLayout;
    auto* changePin = makeButton(l(texts::changeMyPin), ButtonVariant::Outlined, body);
    changePin->setObjectName(QStringLiteral("changeMyPin"));
    actions->addWidget(changePin);
    connect(changePin, &QPushButton::clicked, this, [this, scope] { changeMyPin(this, scope); });
    // The right is read once, so the page keeps this layout for its lifetime; a change of rights
    // shows when the page is built anew.
    const bool manages = scope->can(Permission::manageUsers);
    if (manages) {
        auto* recovery = makeButton(l(texts::newRecoveryCode), ButtonVariant::Outlined, body);
        recovery->setObjectName(QStringLiteral("newRecoveryCode"));
        actions->addWidget(recovery);
        connect(recovery, &QPushButton::clicked, this, [this, scope] { showRecoveryCode(this, scope); });
    }
    actions->addStretch(1);
    column->addLayout(actions);
    if (manages) {
        column->addWidget(new UsersSection(scope, body));
        column->addWidget(new RolesSection(scope, body));
    }
    column->addStretch(1);
}

}  // namespace vantrel
