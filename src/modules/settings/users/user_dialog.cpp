/*
 * Builds the form for a new or an existing user and stores it through the user service. Whether
 * user_ is set decides the wording, the PIN rule, the active box and which service call a save
 * makes. The role and the password box feed updateMode, which sets up the PIN field to match. A
 * save checks the input, disables its button and starts the write; success closes the dialog,
 * while a stale row leads through reloadStored to showStored, which makes the newly read row the
 * base of the next save.
 */
#include "modules/settings/users/user_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/pin_field.h"
#include "app/users/role_names.h"
#include "app/users/screen_parts.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/services/stale_form.h"
#include "core/services/user_service.h"
#include "l10n/settings_texts.h"
#include "l10n/user_texts.h"

namespace vantrel {

// The body reads user_ and not user, because the parameter has been moved from by then.
UserDialog::UserDialog(AppScope* scope, std::optional<db::User> user, bool usesPassword, QWidget* parent)
    : QDialog(parent), scope_(scope), user_(std::move(user)) {
    setObjectName(QStringLiteral("userDialog"));
    followLanguage(this, [this] { setWindowTitle(currentL()(user_ ? texts::editUser : texts::newUser)); });
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), user_ ? texts::editUser : texts::newUser));

    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::nameField));
    name_ = new QLineEdit(user_ ? user_->name : QString(), this);
    name_->setObjectName(QStringLiteral("userName"));
    column->addWidget(name_);
    nameError_ = fieldErrorLabel("userNameError", this);
    column->addWidget(nameError_);

    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::roleField));
    role_ = new QComboBox(this);
    role_->setObjectName(QStringLiteral("userRole"));
    // Items start without text and carry the role's key as their data. The names are filled in by
    // the language handler below, while findData and chosenRole work on the key, so a change of
    // language cannot alter what is saved.
    for (const auto& [key, rights] : scope_->rolePerms().value().entries()) role_->addItem(QString(), key);
    // The roles' names follow the view's language; the role chosen stays chosen.
    followLanguage(role_, [this] {
        const L l = currentL();
        for (int i = 0; i < role_->count(); ++i) role_->setItemText(i, roleLabel(l, role_->itemData(i).toString()));
    });
    // A role that no longer exists shows as cashier, but is kept unless another is picked.
    int index = role_->findData(user_ ? user_->role : db::roles::cashier);
    if (index < 0) index = role_->findData(db::roles::cashier);
    role_->setCurrentIndex(index);
    initialRoleIndex_ = index;
    column->addWidget(role_);

    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), user_ ? texts::resetPin : texts::pinFourOrMore));
    pin_ = makePinField(false, this);
    pin_->setObjectName(QStringLiteral("userPin"));
    column->addWidget(pin_);
    pinError_ = fieldErrorLabel("userPinError", this);
    column->addWidget(pinError_);

    password_ = bindText(new QCheckBox(this), texts::usePassword);
    password_->setObjectName(QStringLiteral("userPassword"));
    password_->setChecked(user_ && usesPassword);
    column->addWidget(password_);
    if (user_) {
        active_ = bindText(new QCheckBox(this), texts::activeSwitch);
        active_->setObjectName(QStringLiteral("userActive"));
        active_->setChecked(user_->active);
        column->addWidget(active_);
    }

    // "Cancel", then "Save", in the reading order; saving closes the dialog only once it is done.
    saveButton_ = addDialogButtons(this, column, texts::saveButton);
    saveButton_->setObjectName(QStringLiteral("userSave"));
    disconnect(saveButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(saveButton_, &QPushButton::clicked, this, &UserDialog::save);
    connect(role_, &QComboBox::currentIndexChanged, this, &UserDialog::updateMode);
    connect(password_, &QCheckBox::toggled, this, &UserDialog::updateMode);
    // The signals were connected after the first values were set, so the starting mode has to be
    // applied by hand.
    updateMode();
    if (!user_) name_->setFocus();
}

// Compares the box's index with the one it was given, not the keys. For a user whose stored role
// has left the list, the box stands on cashier, yet an untouched form still returns the stored
// role and a save does not demote the user by accident.
QString UserDialog::chosenRole() const {
    if (user_ && role_->currentIndex() == initialRoleIndex_) return user_->role;
    return role_->currentData().toString();
}

// The tick counts only together with the owner role, because the box keeps its state while hidden:
// owner with a tick gives true, a switch to cashier gives false, and going back to owner gives
// true again.
bool UserDialog::passwordMode() const { return chosenRole() == db::roles::owner && password_->isChecked(); }

// Must run after each change of role or tick, since the box's visibility and the PIN field's mode
// both derive from the two.
void UserDialog::updateMode() {
    password_->setVisible(chosenRole() == db::roles::owner);
    setPinFieldMode(pin_, passwordMode());
}

void UserDialog::save() {
    // The errors stay worded in the language on show, should it change while the dialog is open.
    const bool nameOk = !name_->text().trimmed().isEmpty();
    showLiveText(nameError_, nameOk ? nullptr : &texts::fieldRequired);
    const QString pin = pin_->text();
    // An empty PIN passes on an edit and is sent as none further down; a new user needs at least
    // kMinPinLength characters. Both checks run before the return, so both errors can show at
    // once.
    const bool pinOk = user_ ? (pin.isEmpty() || pin.size() >= kMinPinLength) : pin.size() >= kMinPinLength;
    showLiveText(pinError_, pinOk ? nullptr : &texts::pinTooShort);
    if (!nameOk || !pinOk) return;

    // Disabled before the write starts, so a second click cannot add the same user twice.
    saveButton_->setEnabled(false);
    const QString role = chosenRole();
    const bool password = passwordMode();
    const auto& session = scope_->session().value();
    const std::optional<QString> by = session ? std::optional(session->id) : std::nullopt;
    UserService users = scope_->userService();
    // The success notice goes on the parent, as the dialog itself closes. The pointer is guarded
    // because the parent may be absent, or destroyed before the write ends.
    QPointer<QWidget> where = parentWidget();

    QFuture<void> steps;
    if (!user_) {
        // The new row itself is not needed here: only that it was saved.
        steps = QFuture<void>(users.addUser(name_->text().trimmed(), pin, role, password, by));
    } else {
        // The constructor creates active_ whenever user_ is set, and user_ never goes back to
        // none, so the pointer is valid in this branch.
        const bool active = active_->isChecked();
        // The row as the form read it: a user replaced meanwhile is not written over. The new PIN
        // goes with the rest in one unit of work, asked at the press: the whole Save is stored with
        // the session it was pressed in, or none of it.
        steps = users.update(user_->id, by, role, name_->text(), active, user_,
                             pin.isEmpty() ? std::nullopt : std::optional<QString>(pin), password);
    }
    continueOn(this, std::move(steps))
        .then([this, where] {
            const L done = currentL();
            accept();
            if (where) toast(where, done(texts::savedNotice));
        })
        .onFailed([this](const StaleFormException&) { reloadStored(); })
        .onFailed([this](const UserException& e) {
            const L l = currentL();
            saveButton_->setEnabled(true);
            const Text& message = e.code() == userRefusals::lastOwner   ? texts::lastOwner
                                  : e.code() == userRefusals::ownerOnly ? texts::ownerOnly
                                                                        : texts::pinTooShort;
            toast(this, l(message), true);
        });
}

// Replaces user_ as well as the fields: the next save sends it as the row the form read, and with
// the old one a retry would be compared with outdated data again. A typed PIN and the password
// tick are left as they are.
void UserDialog::showStored(const db::User& user) {
    user_ = user;
    name_->setText(user.name);
    int index = role_->findData(user.role);
    if (index < 0) index = role_->findData(db::roles::cashier);
    // Set before the box moves, because setCurrentIndex can run updateMode at once, and that reads
    // this index through chosenRole.
    initialRoleIndex_ = index;
    role_->setCurrentIndex(index);
    if (active_) active_->setChecked(user.active);
    updateMode();
}

// Needs user_ to be set, as it reads the row again by its id. The dialog can be gone when the
// answer arrives, so both handlers check the guarded pointer first, then enable the button that
// save had disabled.
void UserDialog::reloadStored() {
    QPointer<UserDialog> self(this);
    continueOn(this, scope_->userService().user(user_->id))
        .then([self](const std::optional<db::User>& stored) {
            if (!self) return;
            self->saveButton_->setEnabled(true);
            const QString message = currentL()(texts::settingsChangedMeanwhile);
            if (!stored) {
                // Deleted meanwhile: there is nothing left to edit.
                if (QWidget* where = self->parentWidget()) toast(where, message, true);
                self->reject();
                return;
            }
            self->showStored(*stored);
            toast(self, message, true);
        })
        .onFailed([self] {
            if (!self) return;
            self->saveButton_->setEnabled(true);
            failureToast(self, std::current_exception(), "reading a user");
        });
}

}  // namespace vantrel
