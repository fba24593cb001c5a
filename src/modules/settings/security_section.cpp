/*
 * Builds two small widgets: a list for the inactivity lock above a button for a new recovery code,
 * and a button of its own for changing the PIN. The list reads and writes its setting by itself,
 * so neither class keeps fields or has a save step. Both buttons capture the raw scope pointer,
 * which must therefore outlive them.
 */
#include "modules/settings/security_section.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/recovery_code_dialog.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "l10n/settings_texts.h"
#include "modules/settings/setting_controls.h"
#include "modules/settings/users/change_pin_dialog.h"

namespace vantrel {

SecuritySection::SecuritySection(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("securitySection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A stored value with no entry, such as "10", is not found by the list and falls back to "0",
    // the never entry; showing it writes nothing.
    auto* lock = new SettingChoice(scope, QStringLiteral("auto_lock_minutes"), QStringLiteral("0"));
    lock->addEntry(QStringLiteral("0"), texts::lockNever);
    // `minutes` is captured by value because the label runs again at each language change, long
    // after this loop.
    for (int minutes : {1, 5, 15, 30})
        lock->addEntry(QString::number(minutes), [minutes](const L& l) { return texts::lockMinutes(l, minutes); });
    column->addWidget(settingRow(texts::autoLock, lock, this));

    auto* recovery = makeButton(QString(), ButtonVariant::Text, this);
    recovery->setObjectName(QStringLiteral("newRecoveryCode"));
    recovery->setIcon(materialIcon(QStringLiteral("key")));
    setLiveText(recovery, texts::settingsNewRecoveryCode);
    column->addWidget(recovery, 0, Qt::AlignLeading);
    connect(recovery, &QPushButton::clicked, this, [this, scope] { showRecoveryCode(this, scope); });
}

ChangeMyPinButton::ChangeMyPinButton(AppScope* scope, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* change = makeButton(QString(), ButtonVariant::Outlined, this);
    change->setObjectName(QStringLiteral("changeMyPin"));
    change->setIcon(materialIcon(QStringLiteral("password")));
    setLiveText(change, texts::settingsChangeMyPin);
    column->addWidget(change, 0, Qt::AlignLeading);
    connect(change, &QPushButton::clicked, this, [this, scope] { changeMyPin(this, scope); });
}

}  // namespace vantrel
