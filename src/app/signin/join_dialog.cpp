#include "app/signin/join_dialog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/background/sync_status_line.h"
#include "app/signin/join_attempt.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/storage/storage_fault.h"
#include "l10n/storage_fault_texts.h"
#include "l10n/user_texts.h"

#include <utility>

namespace vantrel {

namespace {

QLineEdit* codeField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    keepLeftToRight(field);
    return field;
}

// The message under a field left empty; it goes as soon as something is typed.
QLabel* emptyFieldError(const char* name, QLineEdit* field, QWidget* parent) {
    QLabel* error = fieldErrorLabel(name, parent);
    QObject::connect(field, &QLineEdit::textEdited, error, [error] { showLiveText(error, nullptr); });
    return error;
}

}  // namespace

JoinDialog::JoinDialog(AppScope* scope, QWidget* parent) : QDialog(parent), scope_(scope) {
    const L l = currentL();
    setObjectName(QStringLiteral("joinDialog"));
    setWindowTitle(l(texts::joinMainPc));
    setMinimumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->addWidget(plainLabel(l(texts::joinMainPc), TextStyle::Title, this));

    auto* modes = new QHBoxLayout;
    byCode_ = new QRadioButton(l(texts::withShopCode), this);
    byCode_->setObjectName(QStringLiteral("joinByCode"));
    byCode_->setIcon(materialIcon(QStringLiteral("cloud")));
    byWifi_ = new QRadioButton(l(texts::sameWifi), this);
    byWifi_->setObjectName(QStringLiteral("joinByWifi"));
    byWifi_->setIcon(materialIcon(QStringLiteral("wifi")));
    auto* group = new QButtonGroup(this);
    group->addButton(byCode_);
    group->addButton(byWifi_);
    byCode_->setChecked(true);
    modes->addWidget(byCode_);
    modes->addWidget(byWifi_);
    column->addLayout(modes);

    codeBox_ = new QWidget(this);
    auto* codeColumn = new QVBoxLayout(codeBox_);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    codeColumn->addWidget(plainLabel(l(texts::shopCode), TextStyle::FieldLabel, codeBox_));
    shopCode_ = codeField("joinShopCode", codeBox_);
    shopCode_->setPlaceholderText(QStringLiteral("VRL-XXXX-XXXX"));
    codeColumn->addWidget(shopCode_);
    shopCodeError_ = emptyFieldError("joinShopCodeError", shopCode_, codeBox_);
    codeColumn->addWidget(shopCodeError_);
    column->addWidget(codeBox_);

    wifiBox_ = new QWidget(this);
    auto* wifiColumn = new QVBoxLayout(wifiBox_);
    wifiColumn->setContentsMargins(0, 0, 0, 0);
    auto* explain = plainLabel(l(texts::wifiExplain), wifiBox_);
    explain->setWordWrap(true);
    wifiColumn->addWidget(explain);
    wifiColumn->addWidget(plainLabel(l(texts::mainPcAddress), TextStyle::FieldLabel, wifiBox_));
    host_ = codeField("joinHost", wifiBox_);
    wifiColumn->addWidget(host_);
    hostError_ = emptyFieldError("joinHostError", host_, wifiBox_);
    wifiColumn->addWidget(hostError_);
    wifiColumn->addWidget(plainLabel(l(texts::pairingCode), TextStyle::FieldLabel, wifiBox_));
    pairing_ = codeField("joinPairing", wifiBox_);
    wifiColumn->addWidget(pairing_);
    pairingError_ = emptyFieldError("joinPairingError", pairing_, wifiBox_);
    wifiColumn->addWidget(pairingError_);
    column->addWidget(wifiBox_);

    column->addWidget(plainLabel(l(texts::letter), TextStyle::FieldLabel, this));
    letter_ = codeField("joinLetter", this);
    letter_->setMaxLength(2);
    letter_->setText(QStringLiteral("B"));
    letter_->setFixedWidth(80);
    // At the start of the line under its label, the right in Arabic: placed by a row laid out in
    // the dialog's direction (an alignment would follow the field's own, always left to right).
    auto* letterRow = new QHBoxLayout;
    letterRow->addWidget(letter_);
    letterRow->addStretch(1);
    column->addLayout(letterRow);

    // After a failed Connect the whole list of what to check is shown: this is where it is read.
    status_ = syncStatusLine(this, scope_);
    status_->showWhole();
    column->addWidget(status_);

    // Cancel first in the reading order, then Connect, as every dialog of the program.
    connect_ = addDialogButtons(this, column, texts::connect);
    cancel_ = findChild<QPushButton*>(QStringLiteral("dialogCancel"));
    disconnect(connect_, &QPushButton::clicked, this, &QDialog::accept);  // it closes once joined
    connect_->setObjectName(QStringLiteral("joinConnect"));
    // In the filled button's own text colour: the theme's icon colour does not show on it.
    connect_->setIcon(materialIcon(QStringLiteral("sync"), currentTheme().scheme.onPrimary));
    connect(connect_, &QPushButton::clicked, this, &JoinDialog::connectNow);
    connect(byCode_, &QRadioButton::toggled, this, &JoinDialog::showMode);
    connect(&scope_->syncStatus(), &ObservableBase::changed, this, &JoinDialog::showStatus);
    showMode();
    showStatus();
}

JoinDialog::~JoinDialog() { delete std::exchange(attempt_, nullptr); }

void JoinDialog::showMode() {
    codeBox_->setVisible(byCode_->isChecked());
    wifiBox_->setVisible(!byCode_->isChecked());
    // The other way's fields take another height: the dialog takes it at once, shrinking too.
    fitHeight(isVisible());
}

void JoinDialog::fitHeight(bool exact) {
    QLayout* column = layout();
    if (column == nullptr) return;
    column->activate();
    const int wanted = std::max(column->totalMinimumSize().height(),
                                hasHeightForWidth() ? heightForWidth(width()) : column->totalSizeHint().height());
    if (wanted > height() || (exact && wanted != height())) resize(width(), wanted);
}

bool JoinDialog::event(QEvent* event) {
    const bool done = QDialog::event(event);
    // Texts change their height after the dialog was sized (a status shown, a font and the room of
    // Arabic letters given when polished, a narrower width): it grows to hold them, never laying
    // one over another.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Resize:
        fitHeight(false);
        break;
    default:
        break;
    }
    return done;
}

void JoinDialog::showStatus() {
    const SyncStatus& status = scope_->syncStatus().value();
    const bool free = !status.busy && !busy();
    connect_->setEnabled(free);
    if (cancel_) cancel_->setEnabled(free);
    status_->showStatus(status);
    // The list of what to check is long: the dialog grows to show it whole.
    fitHeight(false);
}

bool JoinDialog::checkFilled() {
    // Empty, a PC would be set up as joined to nothing: its sync would find nothing to do and
    // report success. Each empty field of the chosen way says so, and nothing is written.
    const bool cloud = byCode_->isChecked();
    struct Field {
        QLineEdit* field;
        QLabel* error;
        const Text* message;
        bool counts;
    };
    const Field fields[] = {{shopCode_, shopCodeError_, &texts::joinEnterShopCode, cloud},
                            {host_, hostError_, &texts::joinEnterAddress, !cloud},
                            {pairing_, pairingError_, &texts::joinEnterPairingCode, !cloud}};
    QLineEdit* firstEmpty = nullptr;
    for (const Field& f : fields) {
        const bool empty = f.counts && f.field->text().trimmed().isEmpty();
        showLiveText(f.error, empty ? f.message : nullptr);
        if (empty && !firstEmpty) firstEmpty = f.field;
    }
    if (firstEmpty) firstEmpty->setFocus(Qt::OtherFocusReason);
    return firstEmpty == nullptr;
}

bool JoinDialog::busy() const { return attempt_ && (attempt_->running() || attempt_->joined()); }

void JoinDialog::connectNow() {
    if (scope_->syncStatus().value().busy || busy()) return;
    if (!checkFilled()) return;
    JoinTarget target;
    target.online = byCode_->isChecked();
    target.shopCode = shopCode_->text().trimmed().toUpper();
    target.host = host_->text().trimmed();
    target.pairingCode = pairing_->text().trimmed();
    target.letter = letter_->text().trimmed().toUpper();
    auto* attempt = new JoinAttempt(scope_, std::move(target), this);
    attempt_ = attempt;
    QFuture<std::optional<QString>> tried = attempt->start();
    showStatus();
    const auto ended = [this, attempt] {
        // The next Connect starts again from the store as it is.
        if (attempt_ == attempt) attempt_ = nullptr;
        attempt->deleteLater();
        showStatus();
    };
    continueOn(this, std::move(tried))
        .then([this, ended](const std::optional<QString>& failure) {
            ended();
            if (!failure) accept();  // joined; a failure is on the status line
        })
        .onFailed([this, ended] {
            // The store could not take the shop (a full disk): it is as it was, and says why in
            // the user's words; the store's own words go to the log.
            ended();
            const std::exception_ptr error = std::current_exception();
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                qWarning().noquote() << "the joined shop could not be put in place:" << e.what();
            } catch (...) {
            }
            toast(this, texts::joinNotKept(currentL(), storageFaultOf(error)), true);
        });
}

void JoinDialog::reject() {
    if (busy()) return;
    QDialog::reject();
}

}  // namespace vantrel
