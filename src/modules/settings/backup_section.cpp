/*
 * Runs the data part of the settings: saving and restoring a backup, the automatic backup, the
 * data check and the wipe. Each action is a chain of futures whose steps pass an empty or rejected
 * value on when the user stops, so that the later steps fall through to the end. A `BusyRow` per
 * section disables its guarded buttons while work runs, and each chain must release it on success
 * and on failure alike. Restore and wipe replace the store's data, so both run with replication
 * paused and announce the change afterwards.
 */
#include "modules/settings/backup_section.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/background/sync_runner.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/users/screen_parts.h"
#include "app/widgets/click_write.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/stored_form_values.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/print/file_dialogs.h"
#include "core/services/auto_backup.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_service.h"
#include "core/storage/storage_fault.h"
#include "core/stores/store_host.h"
#include "l10n/common_texts.h"
#include "l10n/data_settings_texts.h"
#include "l10n/stored_value_texts.h"
#include "modules/settings/data_check_report.h"
#include "modules/settings/setting_controls.h"

#include <algorithm>

namespace vantrel {

namespace {

QLabel* wrapped(const Text& text, QWidget* parent, TextStyle style = TextStyle::Body) {
    auto* label = liveLabel(text, style, parent);
    label->setWordWrap(true);
    return label;
}

// Sets its text through `setLiveText` and not in `makeButton`, which gets an empty one. A null
// `icon` gives a button with text only; on a filled button the icon takes the colour meant for
// content on the primary colour.
QPushButton* button(const char* name, const char* icon, const Text& text, ButtonVariant variant, QWidget* parent) {
    auto* b = makeButton(QString(), variant, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (icon)
        b->setIcon(materialIcon(QString::fromLatin1(icon),
                                variant == ButtonVariant::Filled ? currentTheme().scheme.onPrimary : QColor()));
    setLiveText(b, text);
    return b;
}

// A backup's number beyond what the program keeps, with its place.
QString valueRefusal(const L& l, const BackupValueException& e) {
    using Bound = BackupValueException::Bound;
    // Whatever is neither an amount nor a quantity is named a counter.
    const texts::RefusedNumber what = e.bound() == Bound::Amount     ? texts::RefusedNumber::Amount
                                      : e.bound() == Bound::Quantity ? texts::RefusedNumber::Quantity
                                                                     : texts::RefusedNumber::Counter;
    // The same limit in two forms: as a quantity for quantities, as money text otherwise.
    const QString limit = e.bound() == Bound::Quantity ? isolate(formatQty(kMaxStoredMagnitude)) : moneyInText(kMaxStoredMagnitude);
    return texts::backupValueRefused(l, texts::storedPlace(l, e.table(), e.row(), e.column()),
                                     texts::refusedNumber(l, what, limit));
}

// The notice for a failure of a backup step: the three known faults in their own words, a value
// refused at a restore or an export with its place, a file or the store that could not be written
// with its cause, anything else as the general failure (logged without its content: never a
// password or a file's bytes).
void backupFailure(QWidget* context, std::exception_ptr error, const char* where) {
    // Rethrowing the stored exception lets the catch clauses sort it by type. The last clause
    // passes the untouched pointer on, so `failureToast` can still examine the cause itself.
    const L l = currentL();
    try {
        std::rethrow_exception(error);
    } catch (const BackupValueException& e) {
        toast(context, valueRefusal(l, e), true);
    } catch (const BackupDataException& e) {
        toast(context, texts::backupStoreValueRefused(l, texts::storedPlace(l, e.table(), e.row(), e.column())), true);
    } catch (const BackupException& e) {
        toast(context, l(e.kind() == BackupException::Kind::WrongPassword ? texts::backupWrongPassword
                                                                            : texts::backupNotOurs),
              true);
    } catch (...) {
        failureToast(context, error, where);
    }
}

// On the program's clock: the copy made before a restore is named after the program's time.
std::shared_ptr<BackupService> backupService(AppScope* scope) {
    // Shared, so that the steps of a chain can hold the service until its work ends. Its clock
    // keeps a plain pointer to the scope's platform, which must therefore outlive the service.
    return std::make_shared<BackupService>(scope->db(), QString(), backup::SaveFileFactory(),
                                           [platform = &scope->platform()] { return platform->now(); });
}

}  // namespace

// Opens the dialog without blocking and returns a future for the answer. No value means the dialog
// was dismissed; an empty text is an answer of its own, which `_export` takes as a backup without
// a password. If the dialog is destroyed before it finishes, the promise goes with it and the
// future is cancelled.
QFuture<std::optional<QString>> _askPassword(QWidget* context, PasswordAsk ask, const std::optional<QString>& note) {
    const L l = currentL();
    const bool twice = ask == PasswordAsk::NewOptional;
    const QString title = l(twice ? texts::backupPassword : texts::backupPasswordOfFile);
    QDialog* dialog = makeDialog(context, QStringLiteral("passwordDialog"));
    dialog->setWindowTitle(title);
    dialog->setFixedWidth(380);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(plainLabel(title, TextStyle::Title, dialog));
    const auto passwordField = [&](const char* name, const QString& placeholder) {
        auto* field = new QLineEdit(dialog);
        field->setObjectName(QString::fromLatin1(name));
        field->setEchoMode(QLineEdit::Password);
        // Asks input methods not to remember the text, predict words or start with a capital, any
        // of which could disclose or alter a password.
        field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        field->setPlaceholderText(placeholder);
        field->setAccessibleName(placeholder);
        keepLeftToRight(field);
        column->addWidget(field);
        return field;
    };
    QLineEdit* field = passwordField("backupPassword", title);
    // The second field and its error label exist only for a new password; for the password of an
    // existing file both pointers stay null, and the code below tests for that.
    QLineEdit* again = twice ? passwordField("backupPasswordAgain", l(texts::backupPasswordAgain)) : nullptr;
    QLabel* differ = again ? fieldErrorLabel("backupPasswordsDiffer", dialog) : nullptr;
    if (differ) column->addWidget(differ);
    if (note) {
        auto* small = plainLabel(*note, TextStyle::BodySmall, dialog);
        small->setWordWrap(true);
        column->addWidget(small);
    }
    QPushButton* ok = addDialogButtons(dialog, column, texts::confirm);
    // "Confirm" (the default button, so also Enter in either field) closes the dialog only once the
    // two texts agree; Enter in the first field while the second is still empty moves on to it.
    const auto confirm = [dialog, field, again, differ] {
        // Two empty fields agree as well, so a new password may be left out by confirming straight
        // away.
        if (again && again->text() != field->text()) {
            if (field->hasFocus() && again->text().isEmpty()) {
                again->setFocus();
                return;
            }
            showFieldError(differ, currentL()(texts::backupPasswordsDiffer));
            again->selectAll();
            again->setFocus();
            return;
        }
        dialog->accept();
    };
    // Drops the connections from this button to the dialog so that `confirm` alone decides on
    // closing. This must come before the `connect` below, whose context is the dialog too and
    // which would be removed with the rest.
    QObject::disconnect(ok, &QPushButton::clicked, dialog, nullptr);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    // `textEdited` fires for the user's typing only, so the message goes at the first correction.
    if (again) QObject::connect(again, &QLineEdit::textEdited, differ, [differ] { showFieldError(differ, QString()); });
    // Filled on `accepted`, which comes before `finished`; the handler of `finished` then reads
    // it. After a dismissal it stays unused.
    auto typed = std::make_shared<QString>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [field, typed] { *typed = field->text(); });
    field->setFocus();
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, typed](int result) {
        // The answer is handed over before the working copy is overwritten, so the caller still
        // receives the text that was typed.
        promise->addResult(result == QDialog::Accepted ? std::optional(*typed) : std::nullopt);
        promise->finish();
        typed->fill(QLatin1Char('\0'));
    });
    dialog->open();
    field->setFocus();
    return promise->future();
}

// Built hidden; it takes no notice of the work itself and shows only what `setBusy` tells it.
BusyRow::BusyRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backupBusy"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bar_ = makeBusyBar(this);  // no count to give: the store works in one unit
    bar_->setMaximumWidth(220);
    row->addWidget(bar_);
    text_ = liveLabel(texts::backupWorking, TextStyle::BodySmall, this);
    row->addWidget(text_);
    row->addStretch(1);
    setVisible(false);
}

// A plain switch, not a counter: one `setBusy(false)` ends the busy state however often it was
// set. The flag also serves the handlers, which return early on `isBusy()`.
void BusyRow::setBusy(bool busy) {
    busy_ = busy;
    setVisible(busy);
    for (QPushButton* b : guarded_) b->setEnabled(!busy);
}

// --- Backup ---

_BackupSection::_BackupSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("backupSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrapped(texts::backupNote, this));
    auto* row = new QHBoxLayout;
    auto* save = button("backupSave", "save", texts::backupSave, ButtonVariant::Filled, this);
    auto* restore = button("backupRestore", "restore", texts::backupRestore, ButtonVariant::Outlined, this);
    row->addWidget(save);
    row->addWidget(restore);
    row->addStretch(1);
    column->addLayout(row);
    // This row guards only the two buttons above. The automatic backup below has a row of its own,
    // so work in one does not disable the buttons of the other.
    busy_ = new BusyRow(this);
    busy_->guard(save);
    busy_->guard(restore);
    column->addWidget(busy_);
    column->addWidget(makeDivider(this));
    column->addWidget(new _AutoBackup(scope_, this));
    connect(save, &QPushButton::clicked, this, &_BackupSection::_export);
    connect(restore, &QPushButton::clicked, this, &_BackupSection::_restore);
}

// Asks in order for the permission, an optional password and the target file, and only then
// writes. A refusal or a dismissed dialog turns into an empty path, which skips the writing but
// still reaches the final clean-up step.
void _BackupSection::_export() {
    if (busy_->isBusy()) return;
    // Fixed at the click, before any dialog opens, from the platform's clock in local time: an
    // export begun at 14:05 gets a name ending in -1405.json.
    const QString name = QStringLiteral("vantrel-backup-") +
                         scope_->platform().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmm")) +
                         QStringLiteral(".json");
    // Shared by the steps because the password is typed in one, used in another and overwritten in
    // the last.
    auto password = std::make_shared<QString>();
    continueOn(this, requirePermission(this, scope_, Permission::exportData))
        .then([this](bool allowed) -> QFuture<std::optional<QString>> {
            if (!allowed) return QtFuture::makeReadyFuture(std::optional<QString>());
            return _askPassword(this, PasswordAsk::NewOptional, currentL()(texts::backupPasswordNote));
        })
        .then([this, name, password](const std::optional<QString>& typed) -> QFuture<QString> {
            // No value means refused or dismissed. An empty text goes on, as the choice of a
            // backup without a password.
            if (!typed) return QtFuture::makeReadyFuture(QString());
            *password = *typed;
            // The file is chosen first, so that a large store streams straight into it.
            return scope_->platform().fileDialogs()->savePath(name);
        })
        .then([this, password](const QString& path) -> QFuture<void> {
            if (path.isEmpty()) return QtFuture::makeReadyFuture();  // cancelled: nothing recorded
            // Busy starts only here, once there is a path; the dialogs before it run with the
            // buttons enabled.
            busy_->setBusy(true);
            auto service = backupService(scope_);
            // Without a password the service writes straight to the file, and the last backup is
            // recorded only after that has succeeded. The lambda holds `service` so that it lives
            // until the record is made.
            if (password->isEmpty()) {
                return continueOn(this, service->exportBackupTo(path)).then([service] { return service->recordLastBackup(); })
                    .then([this] { toast(this, currentL()(texts::backupSaved)); });
            }
            // With a password the whole backup is held in memory, since it is encrypted as one
            // block of bytes before anything reaches the file.
            return continueOn(this, service->exportBackup())
                .then([password](QByteArray plain) { return EncryptedBackup::encrypt(std::move(plain), *password); })
                .then([service, path](QByteArray sealed) { return service->saveBackupFile(path, std::move(sealed)); })
                .then([this] { toast(this, currentL()(texts::backupSaved)); });
        })
        .then([this, password] {
            // Reached after a cancelled choice as well as after a finished export; switching busy
            // off when it was never on does no harm.
            password->fill(QLatin1Char('\0'));
            busy_->setBusy(false);
        })
        .onFailed([this, password] {
            // The step above is skipped when an earlier one throws, so the same clean-up is
            // repeated here before the failure is told.
            password->fill(QLatin1Char('\0'));
            busy_->setBusy(false);
            backupFailure(this, std::current_exception(), "backup export");
        });
}

// Obtains the file's bytes and hands them to `restoreBytes`. The permission is asked here and not
// again in the later steps. Nothing in the store changes until the user has answered the question
// in `confirmRestore`.
void _BackupSection::_restore() {
    if (busy_->isBusy()) return;
    const L l = currentL();
    continueOn(this, requirePermission(this, scope_, Permission::restoreBackup))
        .then([this, l](bool allowed) -> QFuture<QString> {
            if (!allowed) return QtFuture::makeReadyFuture(QString());
            return scope_->platform().fileDialogs()->openFile(l(texts::backupRestore), l(texts::backupFiles),
                                                              {QStringLiteral("json")});
        })
        .then([this](const QString& path) -> QFuture<QByteArray> {
            if (path.isEmpty()) return QtFuture::makeReadyFuture(QByteArray());
            busy_->setBusy(true);
            // Read on another thread so that a large file does not freeze the window. The path is
            // copied into the lambda, and an exception thrown there travels through the future to
            // `onFailed`.
            return offThread([path] {
                QFile file(path);
                // A file that cannot be opened is reported in the same words as a file that is no
                // backup.
                if (!file.open(QIODevice::ReadOnly)) throw BackupException(BackupException::Kind::NotABackup);
                return file.readAll();
            });
        })
        .then([this](QByteArray bytes) {
            // Busy is released before the next stage, because a password or a question may follow
            // and each stage sets it again for its own work.
            busy_->setBusy(false);
            if (!bytes.isEmpty()) restoreBytes(std::move(bytes));
        })
        .onFailed([this] {
            busy_->setBusy(false);
            backupFailure(this, std::current_exception(), "backup read");
        });
}

// A plain backup goes straight to the question. An encrypted one is decrypted first and then joins
// the same path, so `confirmRestore` deals with plain bytes in both cases.
void _BackupSection::restoreBytes(QByteArray bytes) {
    if (!EncryptedBackup::isEncrypted(bytes)) return confirmRestore(std::move(bytes));
    // Kept in shared memory because this method returns while the password dialog is still open.
    auto file = std::make_shared<QByteArray>(std::move(bytes));
    continueOn(this, _askPassword(this, PasswordAsk::OfFile))
        .then([this, file](const std::optional<QString>& password) -> QFuture<QByteArray> {
            // An empty password counts as a dismissal here, unlike in an export: no decryption is
            // tried and nothing is said.
            if (!password || password->isEmpty()) return QtFuture::makeReadyFuture(QByteArray());
            busy_->setBusy(true);
            return EncryptedBackup::decrypt(*file, *password);
        })
        .then([this](QByteArray plain) {
            busy_->setBusy(false);
            if (!plain.isEmpty()) confirmRestore(std::move(plain));
        })
        .onFailed([this] {
            busy_->setBusy(false);
            const std::exception_ptr error = std::current_exception();
            // Sorted once more at this point: only a `BackupException`, such as a wrong password,
            // keeps its own wording, and whatever else decryption throws is told as a damaged
            // file.
            try {
                std::rethrow_exception(error);
            } catch (const BackupException&) {
                backupFailure(this, error, "backup decrypt");
            } catch (...) {
                // Not JSON, a member missing, bad Base64: the protected file is damaged.
                toast(this, currentL()(texts::backupProtectedDamaged), true);
            }
        });
}

namespace {

// A word that follows a number (" rows"), bound to it by a no-break space so that a line never
// ends between them.
QString keptWithNumber(QString word) {
    // An empty word fails the test too, so the first character is touched only where there is one.
    if (word.startsWith(QLatin1Char(' '))) word[0] = QChar(0x00A0);
    return word;
}

}  // namespace

// Inspects the backup, shows what it contains, and restores it only after a yes. The bytes are
// shared because both the inspection and the later restore need them. A no travels on as an empty
// path, so the last step knows that nothing was replaced.
void _BackupSection::confirmRestore(QByteArray bytes) {
    auto plain = std::make_shared<QByteArray>(std::move(bytes));
    // A store with a sync role gets an extra note in the question. The role is read before the
    // inspection starts.
    const bool replicated = !scope_->setting(QStringLiteral("sync_role")).isEmpty();
    busy_->setBusy(true);
    continueOn(this, BackupService::inspect(*plain))
        .then([this, replicated](const BackupSummary& summary) {
            busy_->setBusy(false);
            const L l = currentL();
            // Gives a second line such as "Company · time of export · 1200 rows", with a dash
            // where the backup names no company. The time and the number are isolated so that
            // right-to-left text around them does not reorder their parts.
            QString message = l(texts::backupReplaceQuestion) + QLatin1Char('\n') +
                              summary.company.value_or(QStringLiteral("—")) + QStringLiteral(" · ") +
                              isolate(summary.exportedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) +
                              QStringLiteral(" · ") + isolate(QString::number(summary.rows)) + keptWithNumber(l(texts::backupRows));
            if (replicated) message += QStringLiteral("\n\n") + l(texts::backupReplicatedNote);
            return confirmDialog(this, message);
        })
        .then([this, plain](bool yes) -> QFuture<QString> {
            if (!yes) return QtFuture::makeReadyFuture(QString());
            // Set again, since the row was released while the question was open.
            busy_->setBusy(true);
            // After the sync under way, and with none during it: see whileReplicationPaused.
            QFuture<QString> restored =
                whileReplicationPaused(scope_, [scope = scope_, plain] { return backupService(scope)->restore(*plain); });
            // The restore signs the user out, and the sign-in screen then takes the place of this
            // one before the step below runs: the notice is said on the window, which stays.
            QWidget* window = this->window();
            continueOn(window, restored).then([window](const QString& keptCopy) {
                const L l = currentL();
                // A path reads left to right inside Arabic: its leading "/" stays in front.
                toast(window, l(texts::backupRestored) + QStringLiteral(". ") + l(texts::backupOldDataKept) + isolate(keptCopy));
            }).onFailed([] {});  // said by the step below
            return restored;
        })
        .then([this](const QString& keptCopy) {
            busy_->setBusy(false);
            // The result is the path of the copy kept of the old data; it is empty after a no, and
            // then there is no replacement to announce.
            if (!keptCopy.isEmpty()) announceDataReplaced(scope_);
        })
        .onFailed([this] {
            busy_->setBusy(false);
            const std::exception_ptr error = std::current_exception();
            // The first matching clause wins, so the two named types must stand before
            // `std::runtime_error`, which would also catch any type derived from it.
            try {
                std::rethrow_exception(error);
            } catch (const BackupException&) {
                backupFailure(this, error, "backup restore");
            } catch (const FileFaultException&) {
                backupFailure(this, error, "backup restore");
            } catch (const std::runtime_error&) {
                // The store could not take the rows (a full disk): said with its cause. Else
                // inspect's own refusals: no company text, no export time.
                if (storageFaultOf(error) != StorageFault::Unknown) failureToast(this, error, "backup restore");
                else toast(this, currentL()(texts::backupNotOurs), true);
            } catch (...) {
                failureToast(this, error, "backup restore");
            }
        });
}

// --- Automatic backup ---

_AutoBackup::_AutoBackup(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    // Builds the widgets with empty texts for the folder and the last run; `showSettings` fills
    // them and decides which are visible. The buttons only write settings or start a job, and what
    // changes comes back through the settings.
    setObjectName(QStringLiteral("autoBackup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(liveLabel(texts::autoBackupTitle, TextStyle::Title, this));
    column->addWidget(wrapped(texts::autoBackupNote, this, TextStyle::BodySmall));
    folder_ = plainLabel(QString(), this);
    folder_->setObjectName(QStringLiteral("autoBackupFolder"));
    QFont bold = folder_->font();
    bold.setBold(true);
    folder_->setFont(bold);
    folder_->setWordWrap(true);
    // Lets the user select the path with the mouse and copy it.
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(folder_);
    last_ = plainLabel(QString(), TextStyle::BodySmall, this);
    last_->setObjectName(QStringLiteral("autoBackupLast"));
    column->addWidget(last_);
    auto* row = new QHBoxLayout;
    auto* choose = button("autoBackupChoose", "folder", texts::autoBackupChoose, ButtonVariant::Outlined, this);
    now_ = button("autoBackupNow", "backup", texts::autoBackupNow, ButtonVariant::Filled, this);
    off_ = button("autoBackupOff", nullptr, texts::autoBackupOff, ButtonVariant::Text, this);
    row->addWidget(choose);
    row->addWidget(now_);
    row->addWidget(off_);
    row->addStretch(1);
    column->addLayout(row);
    busy_ = new BusyRow(this);
    // Only "now" is guarded: choosing a folder and turning off stay possible while a backup runs.
    busy_->guard(now_);
    column->addWidget(busy_);

    connect(choose, &QPushButton::clicked, this, [this] {
        continueOn(this, scope_->platform().fileDialogs()->chooseFolder(currentL()(texts::autoBackupChoose)))
            .then([this](const QString& folder) {
                // An empty answer is a cancelled dialog and leaves the present folder as it is.
                // After a choice the label is not touched here; it changes when the settings
                // report the new value.
                if (folder.isEmpty()) return;
                writeSetting(this, scope_, QStringLiteral("auto_backup_dir"), folder);
            });
    });
    connect(now_, &QPushButton::clicked, this, &_AutoBackup::backUpNow);
    connect(off_, &QPushButton::clicked, this, [this] {
        watchClickWrite(this, scope_, AutoBackup::turnOff(scope_->db()), {}, "turning automatic backups off");
    });
    scope_->settings().follow(this, [this](const SettingsMap&) { showSettings(); });
    // The line with the last run is put together from several texts, so it does not translate
    // itself and must be rebuilt when the language changes.
    connect(&scope_->locale(), &ObservableBase::changed, this, &_AutoBackup::showSettings);
}

// The presence of the folder setting, not its content, says whether automatic backups are on.
// Texts are refreshed in either state and the visibility is set last.
void _AutoBackup::showSettings() {
    const SettingsMap& map = scope_->settingsMap();
    const bool on = map.contains(QStringLiteral("auto_backup_dir"));
    const L l = currentL();
    // A path reads left to right in every language, on the reading side of the view.
    folder_->setText(QChar(0x2066) + map.value(QStringLiteral("auto_backup_dir")) + QChar(0x2069));
    alignToReadingSide(folder_);
    // A missing setting is passed as no value instead of an empty text. When there is no time to
    // read from it, the line says that no backup has run yet.
    const auto lastRun = AutoBackup::parseLastRun(map.contains(QStringLiteral("auto_backup_last"))
                                                      ? std::optional(map.value(QStringLiteral("auto_backup_last")))
                                                      : std::nullopt);
    last_->setText(l(texts::autoBackupLast) + QStringLiteral(": ") +
                   (lastRun ? isolate(lastRun->toString(QStringLiteral("dd/MM/yyyy HH:mm"))) : l(texts::autoBackupNever)));
    // The button for choosing a folder is left out on purpose of this list: it is the way to turn
    // the feature on, so it stays visible when the rest is hidden.
    for (QWidget* w : {static_cast<QWidget*>(folder_), static_cast<QWidget*>(last_), static_cast<QWidget*>(now_),
                       static_cast<QWidget*>(off_)})
        w->setVisible(on);
}

// Runs the same job class as the automatic backup, but at once. The busy check keeps a second run
// from starting in this section while one is under way.
void _AutoBackup::backUpNow() {
    if (busy_->isBusy()) return;
    // Stays without a value when the scope has no store host; otherwise it names the registry's
    // current store.
    std::optional<QString> storeId;
    if (StoreHost* host = scope_->storeHost()) storeId = host->registry().current;
    PlatformServices* platform = &scope_->platform();
    std::shared_ptr<AutoBackup> job;
    // The constructor runs before there is a future, so `onFailed` below would not see what it
    // throws. Busy is set only afterwards, which is why this early return has nothing to release.
    try {
        job = std::make_shared<AutoBackup>(scope_->db(), storeId, [platform] { return platform->now(); });
    } catch (...) {
        failureToast(this, std::current_exception(), "auto backup");
        return;
    }
    busy_->setBusy(true);
    continueOn(this, job->runIfDue(true))
        .then([this, job](const std::optional<QString>& written) {
            busy_->setBusy(false);
            const L l = currentL();
            // A value means that a backup was written; without one the user is told that there is
            // no folder.
            if (written) toast(this, l(texts::backupSaved));
            else toast(this, l(texts::autoBackupNoFolder), true);
        })
        .onFailed([this] {
            busy_->setBusy(false);
            backupFailure(this, std::current_exception(), "auto backup");
        });
}

// --- Data ---

_DataCare::_DataCare(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    // Both buttons share one busy row, so a check and a wipe cannot be started from here at the
    // same time.
    setObjectName(QStringLiteral("dataCare"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* check = button("dataCheck", "health_and_safety", texts::dataCheck, ButtonVariant::Outlined, this);
    // Made without the `button` helper because its icon and its text both take the danger colour.
    auto* wipe = makeButton(QString(), ButtonVariant::Text, this);
    wipe->setObjectName(QStringLiteral("dataStartFresh"));
    const QColor danger = currentTheme().colors.danger;
    wipe->setIcon(materialIcon(QStringLiteral("delete_forever"), danger));
    wipe->setStyleSheet(QStringLiteral("color: %1;").arg(danger.name()));
    setLiveText(wipe, texts::dataStartFresh);
    row->addWidget(check);
    row->addWidget(wipe);
    row->addStretch(1);
    column->addLayout(row);
    busy_ = new BusyRow(this);
    busy_->guard(check);
    busy_->guard(wipe);
    column->addWidget(busy_);
    connect(check, &QPushButton::clicked, this, &_DataCare::_check);
    connect(wipe, &QPushButton::clicked, this, &_DataCare::_wipe);
}

// Opens the report first and starts the check afterwards, so the user sees a window at once and
// the findings arrive in it later.
void _DataCare::_check() {
    if (busy_->isBusy()) return;
    busy_->setBusy(true);
    // The report at once with what is known; the whole check fills it once the store is read.
    auto* report = new DataCheckReport(scope_, this);
    (void)openDialog(report);
    auto service = backupService(scope_);
    // The user may close the report before the check ends. The guarded pointer is then null:
    // findings are dropped, while a failure is shown as a toast instead.
    QPointer<DataCheckReport> shown(report);
    continueOn(this, service->check())
        .then([this, service, shown](HealthReport found) {
            busy_->setBusy(false);
            // The repair callback holds the service, which therefore lives for as long as the
            // report keeps the callback.
            if (shown) shown->showFindings(std::move(found), [service] { return service->repair(); });
        })
        .onFailed([this, shown] {
            busy_->setBusy(false);
            if (shown) shown->showFailure(failureMessage(currentL(), std::current_exception(), "data check"));
            else failureToast(this, std::current_exception(), "data check");
        });
}

// Asks for the permission, then for a typed word, and wipes only if both are given. It uses the
// same permission as a restore, since both replace everything in the store.
void _DataCare::_wipe() {
    if (busy_->isBusy()) return;
    continueOn(this, requirePermission(this, scope_, Permission::restoreBackup))
        .then([this](bool allowed) -> QFuture<int> {
            // A refusal takes the value of a rejected dialog, so the next step needs only one
            // test.
            if (!allowed) return QtFuture::makeReadyFuture(int(QDialog::Rejected));
            const L l = currentL();
            const QColor danger = currentTheme().colors.danger;
            QDialog* dialog = makeDialog(this, QStringLiteral("wipeDialog"));
            dialog->setWindowTitle(l(texts::dataStartFresh));
            dialog->setFixedWidth(400);
            auto* column = new QVBoxLayout(dialog);
            auto* head = new QHBoxLayout;
            auto* icon = new QLabel(dialog);
            icon->setPixmap(materialIconPixmap(QStringLiteral("delete_forever"), 24, danger, devicePixelRatioF()));
            head->addWidget(icon);
            head->addWidget(plainLabel(l(texts::dataStartFresh), TextStyle::Title, dialog), 1);
            column->addLayout(head);
            auto* text = plainLabel(l(texts::dataWipeWarning) + QLatin1Char(' ') + l(texts::dataBackupFirst) +
                                        QLatin1Char(' ') + l(texts::dataTypeDelete),
                                    dialog);
            text->setWordWrap(true);
            column->addWidget(text);
            auto* field = new QLineEdit(dialog);
            field->setObjectName(QStringLiteral("wipeConfirm"));
            keepLeftToRight(field);
            column->addWidget(field);
            QPushButton* del = addDialogButtons(dialog, column, texts::dataDelete);
            del->setObjectName(QStringLiteral("wipeDelete"));
            setButtonVariant(del, ButtonVariant::Danger);
            // "Delete" answers yes only for DELETE (blanks around and any letter case allowed).
            disconnect(del, &QPushButton::clicked, dialog, nullptr);
            connect(del, &QPushButton::clicked, dialog, [dialog, field] {
                // " delete " is trimmed and raised to DELETE and accepted. Any other text, an
                // empty field included, closes the dialog as rejected, and nothing is wiped.
                dialog->done(field->text().trimmed().toUpper() == QLatin1String("DELETE") ? QDialog::Accepted
                                                                                         : QDialog::Rejected);
            });
            field->setFocus();
            return openDialog(dialog);
        })
        .then([this](int result) -> QFuture<void> {
            // Returns a finished future, so a rejected dialog ends the chain without setting busy
            // or announcing anything.
            if (result != QDialog::Accepted) return QtFuture::makeReadyFuture();
            busy_->setBusy(true);
            // The lambda takes the scope by value and not `this`, so the wipe does not depend on
            // this widget still being there.
            QFuture<void> wiped = whileReplicationPaused(scope_, [scope = scope_] { return backupService(scope)->wipe(); });
            // The wipe has signed the user out as it ended (AppScope::dataReplaced): with no user
            // left, the frame leads to first-run setup, and this screen is gone by now.
            return continueOn(this, std::move(wiped)).then([this] {
                busy_->setBusy(false);
                announceDataReplaced(scope_);
            });
        })
        .onFailed([this] {
            // Covers a failure in the permission step or the dialog as well as in the wipe, so
            // busy is released even where it was never set.
            busy_->setBusy(false);
            failureToast(this, std::current_exception(), "data wipe");
        });
}

}  // namespace vantrel
