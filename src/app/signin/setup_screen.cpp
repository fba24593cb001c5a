/*
 * Builds the first-run form and turns it into a store whose owner is signed in. submit() runs
 * validate() and then a chain: the shop service's setup, the device id, the optional ready-made
 * products, a new recovery code, and signIn on the scope. A busy flag keeps a second submit out
 * while setup runs, and a failed setup gives the form back with a toast. On a language change,
 * changeEvent() renews the live texts, the profile names and the errors on show.
 */
#include "app/stores/store_picker_chip.h"
#include "app/signin/setup_screen.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/signin/join_dialog.h"
#include "app/signin/centred_column.h"
#include "app/signin/language_switch.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/pending_recovery_code.h"
#include "app/users/pin_field.h"
#include "app/users/screen_parts.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/labels.h"
#include "app/platform/platform_services.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/clean_name.h"
#include "core/services/presets.h"
#include "l10n/user_texts.h"
#include "profiles/business_profiles.h"

namespace vantrel {

SetupScreen::SetupScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("setupScreen"));
    QWidget* body = centredColumn(this, 460);
    // Relies on centredColumn() giving its body a QVBoxLayout; the cast checks nothing, so another
    // kind of layout there would be undefined behaviour.
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    column->setSpacing(8);
    column->addStretch(1);

    auto* header = new QHBoxLayout;
    header->addWidget(new BrandMark(44, body));
    header->addStretch(1);
    header->addWidget(new LanguageSwitch(scope_, body));
    column->addLayout(header);
    column->addWidget(new StorePickerChip(scope_, body), 0, Qt::AlignLeading);
    column->addWidget(liveLabel(texts::welcomeTitle, TextStyle::PageTitle, body));
    auto* line = liveLabel(texts::welcomeLine, TextStyle::Body, body);
    line->setWordWrap(true);
    column->addWidget(line);

    // Captures by reference, so it must not outlive the constructor. A null error means the input
    // has no error line, as for the list of business types.
    const auto field = [&](const Text& label, QWidget* input, QLabel* error) {
        column->addWidget(liveLabel(label, TextStyle::FieldLabel, body));
        column->addWidget(input);
        if (error) column->addWidget(error);
    };
    business_ = new QLineEdit(body);
    business_->setObjectName(QStringLiteral("setupBusiness"));
    business_->setMaxLength(int(kCompanyNameMax));  // it heads every receipt and screen
    businessError_ = fieldErrorLabel("setupBusinessError", body);
    field(texts::businessName, business_, businessError_);

    profile_ = new QComboBox(body);
    profile_->setObjectName(QStringLiteral("setupProfile"));
    // The items start without text and carry the profile id as data. nameProfiles() fills in the
    // texts, so it has to run after this loop; submit() reads the id, which does not depend on the
    // language.
    for (const BusinessProfile& p : businessProfiles()) profile_->addItem(QString(), p.id);
    nameProfiles();
    // findData() gives -1 when no profile has this id; max() turns that into 0, the first entry.
    profile_->setCurrentIndex(std::max(0, profile_->findData(QStringLiteral("shop"))));
    field(texts::businessType, profile_, nullptr);

    presets_ = new QCheckBox(body);
    setLiveText(presets_, texts::readyMadeProducts);
    presets_->setObjectName(QStringLiteral("setupPresets"));
    presets_->setChecked(true);
    column->addWidget(presets_);

    owner_ = new QLineEdit(body);
    owner_->setObjectName(QStringLiteral("setupOwner"));
    ownerError_ = fieldErrorLabel("setupOwnerError", body);
    field(texts::ownerName, owner_, ownerError_);

    // The PIN and its repetition side by side: the whole form, "Join the shop's main PC" included,
    // stands in a 720 px high window without scrolling.
    auto* pins = new QHBoxLayout;
    pins->setSpacing(12);
    const auto pinColumn = [&](const Text& label, QLineEdit* input, QLabel* error) {
        auto* col = new QVBoxLayout;
        col->setSpacing(8);
        auto* title = liveLabel(label, TextStyle::FieldLabel, body);
        title->setWordWrap(true);
        col->addWidget(title);
        col->addWidget(input);
        col->addWidget(error);
        // Takes up the spare height under each column, so an error under one PIN field does not
        // stretch the parts of the other.
        col->addStretch(1);
        pins->addLayout(col, 1);
    };
    pin_ = makePinField(false, body);
    pin_->setObjectName(QStringLiteral("setupPin"));
    pinError_ = fieldErrorLabel("setupPinError", body);
    pinColumn(texts::pinFourOrMore, pin_, pinError_);
    repeat_ = makePinField(false, body);
    repeat_->setObjectName(QStringLiteral("setupRepeat"));
    repeatError_ = fieldErrorLabel("setupRepeatError", body);
    pinColumn(texts::repeatPin, repeat_, repeatError_);
    column->addLayout(pins);

    start_ = makeButton(QString(), ButtonVariant::Filled, body);
    setLiveText(start_, texts::start);
    start_->setObjectName(QStringLiteral("setupStart"));
    column->addSpacing(8);
    column->addWidget(start_);
    auto* join = makeButton(QString(), ButtonVariant::Outlined, body);
    setLiveText(join, texts::joinMainPc);
    join->setObjectName(QStringLiteral("setupJoin"));
    join->setIcon(materialIcon(QStringLiteral("wifi")));
    column->addWidget(join);
    // With the stretch of 1 at the top, spare height is split one to two: 90 px left over puts 30
    // above the form and 60 below, a little above the middle.
    column->addStretch(2);

    // Enter moves on through the fields; on the repeated PIN it submits.
    connect(business_, &QLineEdit::returnPressed, owner_, qOverload<>(&QWidget::setFocus));
    connect(owner_, &QLineEdit::returnPressed, pin_, qOverload<>(&QWidget::setFocus));
    connect(pin_, &QLineEdit::returnPressed, repeat_, qOverload<>(&QWidget::setFocus));
    connect(repeat_, &QLineEdit::returnPressed, this, &SetupScreen::submit);
    connect(start_, &QPushButton::clicked, this, &SetupScreen::submit);
    connect(join, &QPushButton::clicked, this, [this] {
        auto* dialog = new JoinDialog(scope_, this);
        // Each click makes a new dialog and open() returns at once, so the dialog has to delete
        // itself when closed; otherwise closed ones would pile up until this screen goes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

// Rewrites only the texts, so the chosen entry and the ids stay as they are. A name is looked for
// in the current language, then in French, and last the id stands in, so that a profile without a
// translation does not show as a blank line.
void SetupScreen::nameProfiles() {
    const QString lang = currentL().code();
    for (int i = 0; i < profile_->count(); ++i) {
        const BusinessProfile& p = profileById(profile_->itemData(i).toString());
        QString name = p.name(lang);
        if (name.isEmpty()) name = p.name(QStringLiteral("fr"));
        if (name.isEmpty()) name = p.id;
        profile_->setItemText(i, name);
    }
}

void SetupScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    retranslate(this);
    nameProfiles();
    // An error on show means a check has already run. A form not yet submitted is left alone, or
    // switching the language would cover it with "required" messages. isHidden() reads the label's
    // own state, whether or not the window is on screen.
    const bool checked = !businessError_->isHidden() || !ownerError_->isHidden() || !pinError_->isHidden() ||
                         !repeatError_->isHidden();
    if (checked) validate();  // the messages shown, in the new language
}

// The labels hold the result: each check sets or clears its own, and the return reads them back,
// which relies on showFieldError() hiding a label that is given an empty text. Names are trimmed,
// so three blanks count as missing; the PINs are compared exactly as typed.
bool SetupScreen::validate() {
    const L l = currentL();
    const QString required = l(texts::fieldRequired);
    showFieldError(businessError_, business_->text().trimmed().isEmpty() ? required : QString());
    showFieldError(ownerError_, owner_->text().trimmed().isEmpty() ? required : QString());
    showFieldError(pinError_, pin_->text().size() < kMinPinLength ? l(texts::pinTooShort) : QString());
    showFieldError(repeatError_, repeat_->text() != pin_->text() ? l(texts::pinsDontMatch) : QString());
    return businessError_->isHidden() && ownerError_->isHidden() && pinError_->isHidden() && repeatError_->isHidden();
}

// The flag is needed besides the button: Return in the repeated PIN calls submit() directly, and a
// disabled button would not stop that.
void SetupScreen::setBusy(bool busy) {
    busy_ = busy;
    start_->setEnabled(!busy);
}

void SetupScreen::submit() {
    if (busy_ || !validate()) return;
    setBusy(true);
    const QString lang = langCode(scope_->locale().value());
    const QString profileId = profile_->currentData().toString();
    const bool withPresets = presets_->isChecked();
    db::AppDatabase& db = scope_->db();
    AppScope* scope = scope_;
    // After the owner's row exists the router may replace this screen at any moment: the steps
    // after it hang on the scope, not on the screen; only a failed setup comes back to the screen.
    QFuture<db::User> created =
        scope_->shopService().setup(business_->text().trimmed(), lang, owner_->text().trimmed(), pin_->text(), profileId);
    // Captures copies and the scope, not `this`, since the screen may be gone when these steps
    // run. It returns without waiting for them.
    const auto finish = [&db, scope, lang, profileId, withPresets](const db::User& owner) {
        // The examples and the recovery code are steps of their own: a failure of the examples
        // still leaves the owner signed in with his code.
        continueOn(scope, db.setting(QStringLiteral("device_id")))
            .then([&db, scope, lang, profileId, withPresets, owner](const std::optional<QString>& d) {
                const QString device = d.value_or(QString());
                // Both branches give a QFuture<int>, so the next step is the same with or without
                // the products.
                QFuture<int> examples =
                    withPresets ? applyPreset(db, profileId, lang, device) : QtFuture::makeReadyFuture(0);
                // Taking the future itself, not its int, lets this step run after a failure of the
                // examples too; the result is not read.
                continueOn(scope, std::move(examples)).then([&db, scope, owner, device](QFuture<int>) {
                    UserService users(db, device, [scope] { return scope->platform().now(); });
                    continueOn(scope, users.newRecoveryCode()).then([scope, owner](QFuture<QString> code) {
                        // A failed future holds no result, so the code is skipped and the sign-in
                        // still happens. The code is stored before signIn(), so that it is already
                        // there for whatever the sign-in opens.
                        if (code.isValid() && code.resultCount() > 0) pendingRecoveryCode(scope).set(code.result());
                        scope->signIn(owner);
                    });
                });
            });
    };
    // The inner continuation hangs on the scope, so finish runs even if the screen has gone; the
    // outer one hangs on the screen, whose widgets the handler touches. As finish does not wait
    // for its own steps, their failures do not arrive here.
    continueOn(this, continueOn(scope, std::move(created)).then(finish)).onFailed([this](const std::exception&) {
        setBusy(false);
        toast(this, currentL()(texts::setupFailed), true);
    });
}

}  // namespace vantrel
