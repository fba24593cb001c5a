/*
 * Keeps one clickable row per user in step with a live query on the user service. Each result is
 * stored in shown_ and passed to showUsers, which discards the rows and builds them anew; a
 * language change runs it on the stored list, without another read. A row or the add button leads
 * to open, which shows the user dialog. The dialog saves through the service, and this section
 * learns of the change from the query.
 */
#include "modules/settings/users/users_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/users/role_names.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "app/widgets/pill.h"
#include "app/widgets/section.h"
#include "core/async/continue_on.h"
#include "core/db/live_query.h"
#include "l10n/user_texts.h"
#include "modules/settings/setting_controls.h"
#include "modules/settings/users/section_rows.h"
#include "modules/settings/users/user_dialog.h"

namespace vantrel {

UsersSection::UsersSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("usersSection"));
    const SectionRows parts = makeSectionRows(this, texts::newUser, "newUser");
    rows_ = parts.rows;
    connect(parts.add, &QPushButton::clicked, this, [this] { open(std::nullopt); });

    auto* live = scope_->userService().watchAllUsers(this);
    live->onValue(this, [this](const std::vector<db::User>& users) {
        shown_ = users;
        showUsers(users);
    });
}

void UsersSection::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) showUsers(shown_);
    QWidget::changeEvent(event);
}

void UsersSection::showUsers(const std::vector<db::User>& users) {
    removeRows(rows_);
    const L l = currentL();
    for (const db::User& user : users) {
        auto* row = new QPushButton(this);
        row->setObjectName(QStringLiteral("userRow"));
        row->setProperty("userId", user.id);
        row->setProperty("variant", QStringLiteral("text"));
        row->setMinimumHeight(48);
        auto* line = new QHBoxLayout(row);
        auto* badge = plainLabel(user.name.left(1).toUpper(), TextStyle::Title, row);
        badge->setFixedSize(32, 32);
        badge->setAlignment(Qt::AlignCenter);
        line->addWidget(badge);
        auto* name = plainLabel(user.name, row);
        name->setObjectName(QStringLiteral("userRowName"));
        alignToReadingSide(name);  // beside its initial, whatever script the name is in
        QFont f = name->font();
        // Inactive users stay listed, since their row is the way to the active box; the strike and
        // the pill's colour set them apart.
        f.setStrikeOut(!user.active);
        name->setFont(f);
        line->addWidget(name, 1);
        const ColorScheme& scheme = currentTheme().scheme;
        auto* pill = new Pill(roleLabel(l, user.role), user.active ? scheme.primary : scheme.outline, row);
        line->addWidget(pill);
        // The labels let the mouse through, so a click on them reaches the button they lie on.
        for (QWidget* w : {static_cast<QWidget*>(badge), static_cast<QWidget*>(name), static_cast<QWidget*>(pill)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The handler captures a copy of the user, because the list behind the reference is
        // replaced by the next result. The dialog later uses this copy as the row it read.
        connect(row, &QPushButton::clicked, this, [this, user] { open(user); });
        rows_->addWidget(row);
    }
}

// A new user has no stored mode, so the dialog opens at once with the password off. For an
// existing user the mode is read first, and the dialog opens when the answer arrives.
void UsersSection::open(std::optional<db::User> user) {
    const auto openWith = [this, user](bool password) {
        auto* dialog = new UserDialog(scope_, user, password, this);
        // open returns immediately and nothing here keeps the pointer, so the dialog has to delete
        // itself on closing.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    };
    if (!user) return openWith(false);
    continueOn(this, scope_->userService().usesPassword(user->id)).then(openWith);
}

}  // namespace vantrel
