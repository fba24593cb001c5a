/*
 * Edits one party or creates one, in a form that a host shows. The stored row, when there is one,
 * fills the fields; save() validates them, builds a companion row and hands it to the shop service
 * together with the row as it was read, so a row replaced meanwhile is refused and reloaded
 * instead of overwritten. remove() asks for permission and confirmation, deletes, and offers an
 * undo. A shared busy flag keeps saving and deleting from overlapping, and the fields turn
 * read-only whenever the user's rights do not allow changes.
 */
#include "modules/parties/party_form.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/users/screen_parts.h"
#include "app/widgets/field_line_layout.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/form_validation.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/page_host.h"
#include "app/widgets/read_only_fields.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/stale_form.h"
#include "l10n/common_texts.h"
#include "l10n/parties_texts.h"
#include "l10n/settings_texts.h"

namespace vantrel {

namespace {

// Results the form closes its host with. A form whose party has gone closes with 0 instead.
constexpr int kSaved = 1;
constexpr int kDeleted = 2;

// The field's text trimmed, or none when nothing is left.
std::optional<QString> opt(const QLineEdit* field) {
    // Blank optional fields are stored as none and not as empty text: "  12 " gives "12", "   "
    // gives none.
    const QString t = field->text().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Grouped as formatMoney groups, with the plain blank a money field accepts; empty for 0.
QString amountText(int64_t amount) {
    return amount == 0 ? QString() : formatMoney(amount, false).replace(QChar(0x00a0), QLatin1Char(' '));
}

// The window under the form: a toast shown there stays when the form's dialog closes.
QWidget* windowBelow(QWidget* form) {
    QWidget* w = form->window();
    // When the form is in a dialog with a parent, this is the parent's window; a form shown inside
    // a main window gets that window itself.
    return w->parentWidget() != nullptr ? w->parentWidget()->window() : w;
}

QLineEdit* textField(const char* name, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// The label follows the view's language while the form is open.
QVBoxLayout* labelled(const Text& label, QWidget* field, QWidget* parent, QLabel** labelOut = nullptr) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    QLabel* l = bindText(plainLabel(QString(), TextStyle::FieldLabel, parent), label);
    l->setWordWrap(true);
    if (labelOut) *labelOut = l;
    box->addWidget(l);
    box->addWidget(field);
    return box;
}

}  // namespace

PartyForm::PartyForm(AppScope* scope, QString kind, std::optional<db::Party> party, QWidget* parent)
    : QWidget(parent), scope_(scope), kind_(std::move(kind)), party_(std::move(party)) {
    // These words only fill the fields at first; the followLanguage() callbacks below replace them
    // when the language changes.
    const L l = currentL();
    setObjectName(QStringLiteral("partyForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = body_ = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 8, 24, 16);
    column->setSpacing(8);

    viewOnly_ = bindText(plainLabel(QString(), TextStyle::BodySmall, body), texts::viewOnly);
    viewOnly_->setObjectName(QStringLiteral("partyViewOnly"));
    viewOnly_->setWordWrap(true);
    viewOnly_->hide();
    column->addWidget(viewOnly_);

    // The name's label row carries the Delete action at its end (editing only).
    name_ = textField("partyName", party_ ? party_->name : QString(), body);
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(4);
    auto* nameHead = new QHBoxLayout;
    nameHead->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, body), texts::partyName), 1,
                        Qt::AlignBottom);
    // A new party has nothing to delete, so the button is not made and later code must check
    // delete_ before using it.
    if (party_) {
        delete_ = new QToolButton(body);
        delete_->setObjectName(QStringLiteral("partyDelete"));
        delete_->setIcon(materialIcon(QStringLiteral("delete_outline"), appColors().danger));
        delete_->setIconSize(QSize(22, 22));
        delete_->setAutoRaise(true);
        followLanguage(delete_, [button = delete_] {
            button->setToolTip(currentL()(texts::partyDelete));
            button->setAccessibleName(currentL()(texts::partyDelete));
        });
        nameHead->addWidget(delete_);
        connect(delete_, &QToolButton::clicked, this, &PartyForm::remove);
    }
    nameBox->addLayout(nameHead);
    nameBox->addWidget(name_);
    nameError_ = fieldErrorLabel("partyNameError", body);
    nameBox->addWidget(nameError_);
    column->addLayout(nameBox);

    phone_ = textField("partyPhone", party_ ? party_->phone.value_or(QString()) : QString(), body);
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    keepLeftToRight(phone_);
    column->addLayout(labelled(texts::partyPhone, phone_, body));
    address_ = textField("partyAddress", party_ ? party_->address.value_or(QString()) : QString(), body);
    column->addLayout(labelled(texts::partyAddress, address_, body));

    // Side by side, what each says under the two, across the form.
    auto* money = new FieldLineLayout(nullptr, 12);
    opening_ = new MoneyField(l(texts::partyPreviousDebt), body);
    opening_->setObjectName(QStringLiteral("partyOpening"));
    opening_->setBound(fieldBounds::businessAmount);
    // A balance may be below 0 (what the shop owed the party before): the field takes the sign.
    opening_->setSigned(true);
    // Goes through showOpening() and not setText(), because companion() later compares the field
    // with the text remembered there.
    showOpening(party_ ? party_->openingBalance : 0);
    money->addField(opening_);
    limit_ = new MoneyField(l(texts::partyCreditLimit), body);
    limit_->setObjectName(QStringLiteral("partyCreditLimit"));
    limit_->setBound(fieldBounds::businessAmount);
    limit_->setText(party_ ? amountText(party_->creditLimit) : QString());
    followLanguage(opening_, [this] {
        opening_->setLabel(currentL()(texts::partyPreviousDebt));
        limit_->setLabel(currentL()(texts::partyCreditLimit));
    });
    money->addField(limit_);
    column->addLayout(money);

    // The entries' order is fixed: the language callback below renames them by index 0, 1 and 2.
    // What is saved is each entry's data, not its position.
    level_ = new QComboBox(body);
    level_->setObjectName(QStringLiteral("partyPriceLevel"));
    level_->addItem(l(texts::partyRetail), QVariant::fromValue<qlonglong>(db::priceLevels::retail));
    level_->addItem(l(texts::partySemiWholesale), QVariant::fromValue<qlonglong>(db::priceLevels::semiWholesale));
    level_->addItem(l(texts::partyWholesale), QVariant::fromValue<qlonglong>(db::priceLevels::wholesale));
    const int levelIndex = party_ ? level_->findData(QVariant::fromValue<qlonglong>(party_->priceLevel)) : 0;
    // findData() gives -1 for a level that is not in the list, and max() turns that into 0, the
    // retail entry.
    level_->setCurrentIndex(std::max(0, levelIndex));
    followLanguage(level_, [box = level_] {
        const L l = currentL();
        box->setItemText(0, l(texts::partyRetail));
        box->setItemText(1, l(texts::partySemiWholesale));
        box->setItemText(2, l(texts::partyWholesale));
    });
    auto* levelBox = new QWidget(body);
    auto* levelLayout = labelled(texts::partyPrices, level_, levelBox);
    levelLayout->setContentsMargins(0, 0, 0, 0);
    levelBox->setLayout(levelLayout);
    column->addWidget(levelBox);
    // A supplier has neither; their stored values are written back unchanged.
    limit_->setVisible(isCustomer());
    // Hidden fields keep their contents, and companion() reads them for a supplier too, so they
    // must be filled even though they are not seen.
    levelBox->setVisible(isCustomer());

    nif_ = textField("partyNif", party_ ? party_->nif.value_or(QString()) : QString(), body);
    nis_ = textField("partyNis", party_ ? party_->nis.value_or(QString()) : QString(), body);
    rc_ = textField("partyRc", party_ ? party_->rc.value_or(QString()) : QString(), body);
    for (QLineEdit* f : {nif_, nis_, rc_}) keepLeftToRight(f);
    column->addLayout(labelled(texts::partyNif, nif_, body, &nifLabel_));
    auto* ids = new QHBoxLayout;
    ids->setSpacing(12);
    ids->addLayout(labelled(texts::partyNis, nis_, body), 1);
    ids->addLayout(labelled(texts::partyRc, rc_, body), 1);
    column->addLayout(ids);

    save_ = bindText(makeButton(QString(), ButtonVariant::Filled, body), texts::partySave);
    save_->setObjectName(QStringLiteral("partySave"));
    save_->setMinimumHeight(44);
    column->addWidget(save_);
    column->addStretch(1);
    connect(save_, &QPushButton::clicked, this, &PartyForm::save);
    connect(name_, &QLineEdit::returnPressed, this, &PartyForm::save);
    // Queued, so the focus is set after this constructor has returned and the form can be put in
    // its host. An existing party opens without it.
    if (!party_) QMetaObject::invokeMethod(name_, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    // Applied once now and again when the user or the role's rights change, so an open form gains
    // or loses editing at once.
    followRights();
    connect(&scope_->session(), &ObservableBase::changed, this, &PartyForm::followRights);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &PartyForm::followRights);
}

bool PartyForm::mayChange() const { return scope_->can(Permission::manageParties); }

// Only the controls change here. save() and remove() ask mayChange() again themselves, so the rule
// does not rest on hidden buttons.
void PartyForm::followRights() {
    const bool may = mayChange();
    setFieldsReadOnly(body_, !may);
    viewOnly_->setVisible(!may);
    save_->setVisible(may);
    if (delete_) delete_->setVisible(may);
}

// Remembers the text as the field gives it back, not as it was passed in, so that any change the
// field makes to it does not look like the user's edit.
void PartyForm::showOpening(int64_t amount) {
    opening_->setText(amountText(amount));
    openingShown_ = opening_->text();
}

// Replaces party_ together with the fields, so the next save is compared with the row now on
// screen. What the user had typed is lost.
void PartyForm::showStored(const db::Party& party) {
    party_ = party;
    name_->setText(party.name);
    phone_->setText(party.phone.value_or(QString()));
    address_->setText(party.address.value_or(QString()));
    showOpening(party.openingBalance);
    limit_->setText(amountText(party.creditLimit));
    level_->setCurrentIndex(std::max(0, level_->findData(QVariant::fromValue<qlonglong>(party.priceLevel))));
    nif_->setText(party.nif.value_or(QString()));
    nis_->setText(party.nis.value_or(QString()));
    rc_->setText(party.rc.value_or(QString()));
}

// Follows a refused save, so party_ is set and busy_ is still true. Each way out that leaves the
// form open clears the flag and enables the button again.
void PartyForm::reloadStored() {
    QPointer<PartyForm> self(this);
    continueOn(this, scope_->shopService().party(party_->id))
        .then([self](const std::optional<db::Party>& stored) {
            // The form may have been closed while the row was being read.
            if (!self) return;
            self->busy_ = false;
            self->save_->setEnabled(true);
            if (!stored) {
                // Deleted meanwhile: there is nothing left to edit.
                toast(windowBelow(self), currentL()(texts::settingsChangedMeanwhile), true);
                closeHost(self, 0);
                return;
            }
            self->showStored(*stored);
            toast(self, currentL()(texts::settingsChangedMeanwhile), true);
        })
        .onFailed([self] {
            if (!self) return;
            self->busy_ = false;
            self->save_->setEnabled(true);
            failureToast(self, std::current_exception(), "reading a party");
        });
}

// Measures the fields themselves, because a scroll area's own hint does not follow its content's
// full height. Fields 400 high ask for 404, and the cap leaves 60 of the dialog's greatest height
// for what surrounds the form.
QSize PartyForm::sizeHint() const {
    // Styles change fonts and paddings, so they must be applied before the measuring.
    body_->ensurePolished();
    const QSize content = body_->layout()->totalSizeHint();
    return {kFormDialogMaxWidth, std::min(content.height() + 4, kFormDialogMaxHeight - 60)};
}

void PartyForm::showEvent(QShowEvent* event) {
    // Runs on the first showing only, so a size the user gave the dialog later is kept.
    QWidget::showEvent(event);
    // A window first shows at most two thirds of the screen's height: the form's dialog takes
    // the height of its fields (within the host's limit) instead of scrolling them.
    if (sized_) return;
    sized_ = true;
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        const QSize want = dialog->sizeHint().boundedTo(dialog->maximumSize());
        // Only ever grows the dialog: at 400 high with 600 wanted it becomes 600, at 700 it stays.
        dialog->resize(dialog->size().expandedTo(want));
    }
}

bool PartyForm::validate() {
    const L l = currentL();
    // Kept in a variable and not returned at once, so that the money fields and the name show
    // their errors together.
    const bool moneyValid = validateForm(this);
    const QString name = name_->text().trimmed();
    QString error;
    if (name.isEmpty())
        error = l(texts::partyFieldRequired);
    else if (name.size() > kPartyNameMaxLength)
        error = l(texts::partyNameTooLong);
    showFieldError(nameError_, error);
    name_->setProperty("error", !error.isEmpty());
    // A style rule that depends on a property is not applied again by itself when the property
    // changes.
    repolish(name_);
    if (!error.isEmpty()) name_->setFocus(Qt::OtherFocusReason);
    return moneyValid && error.isEmpty();
}

// Builds the whole row from the fields. The stored id makes it an edit of that party; without one,
// the id that insert() gave stays.
db::PartiesCompanion PartyForm::companion() const {
    db::PartiesCompanion c = db::PartiesCompanion::insert(kind_, name_->text().trimmed());
    if (party_) c.id = party_->id;
    c.phone = opt(phone_);
    c.address = opt(address_);
    c.nif = opt(nif_);
    c.nis = opt(nis_);
    c.rc = opt(rc_);
    // While its text is untouched the opening balance goes back exactly as it was.
    if (party_ && opening_->text() == openingShown_)
        c.openingBalance = party_->openingBalance;
    else
        c.openingBalance = opening_->amount().value_or(0);
    c.creditLimit = limit_->amount().value_or(0);
    c.priceLevel = level_->currentIndex() < 0 ? db::priceLevels::retail : level_->currentData().toLongLong();
    return c;
}

void PartyForm::save() {
    // The busy check comes first, since Enter in the name field gets here even while the button is
    // disabled.
    if (busy_ || !mayChange() || !validate()) return;
    std::optional<QString> userId;
    if (const auto& user = scope_->session().value()) userId = user->id;
    busy_ = true;
    save_->setEnabled(false);
    // The row as the form read it: a row replaced meanwhile (a restore, another PC) is not written over.
    continueOn(this, scope_->shopService().saveParty(companion(), userId, party_))
        .then([this](const QString& id) {
            busy_ = false;
            save_->setEnabled(true);
            toast(windowBelow(this), currentL()(texts::partySaved));
            emit saved(id);
            closeHost(this, kSaved);
        })
        .onFailed([this] {
            try {
                // Rethrows the failure in hand to tell a stale row from other errors; it is caught
                // again right below and does not leave this handler.
                throw;
            } catch (const StaleFormException&) {
                reloadStored();  // stays busy until the stored row is shown
                return;
            } catch (...) {
            }
            busy_ = false;
            save_->setEnabled(true);
            // The form stays open with what was typed, so the user can try again.
            failureToast(this, std::current_exception(), "saving a party");
        });
}

// A chain of steps that each wait for the last: permission, confirmation, deletion, then the undo
// toast. A refusal travels down as false to the final step, which clears busy_, so an early step
// must not end the chain in another way.
void PartyForm::remove() {
    if (!party_ || busy_ || !mayChange()) return;
    busy_ = true;
    // The id and the scope are copied because the undo can be pressed when the form no longer
    // exists.
    const QString id = party_->id;
    AppScope* scope = scope_;
    // Toasts after the form closed stand on the window it was shown over.
    QPointer<QWidget> window(windowBelow(this));
    // Deleting needs this right on top of the one to manage parties that was checked above.
    continueOn(this, requirePermission(this, scope_, Permission::deleteRecords))
        .then([this](bool allowed) {
            if (!allowed) return QtFuture::makeReadyFuture(false);
            return confirmDialog(this, currentL()(texts::partyDeleteAsk), EnterAnswers::cancel);
        })
        .then([this, id, scope](bool confirmed) {
            if (!confirmed) return QtFuture::makeReadyFuture(false);
            // The deletion gives no value, so true is added to let the next step tell it from a
            // refusal. Both returns must have the same future type.
            return QFuture<bool>(continueOn(this, scope->shopService().deleteParty(id)).then([] { return true; }));
        })
        .then([this, id, scope, window](bool deleted) {
            busy_ = false;
            if (!deleted) return;
            // The toast can outlast the scope as well, so the undo checks it before use.
            const QPointer<AppScope> scopeGuard(scope);
            QWidget* anchor = window ? window.data() : this;
            toastUndo(anchor, currentL()(texts::partyDeleted), currentL()(texts::undo), [scopeGuard, id, window] {
                if (!scopeGuard) return;
                continueOn(scopeGuard.data(), scopeGuard->shopService().restoreParty(id)).onFailed([window] {
                    failureToast(window, std::current_exception(), "restoring a party");
                });
            });
            // Comes after the toast, which needs an anchor that stays when the form goes.
            closeHost(this, kDeleted);
        })
        .onFailed([this] {
            busy_ = false;
            failureToast(this, std::current_exception(), "deleting a party");
        });
}

// The future gives the number the host was closed with, so a caller can tell saved from deleted. A
// party's own name serves as the title when editing and needs no translation.
QFuture<int> showPartyForm(QWidget* context, AppScope* scope, const QString& kind,
                           const std::optional<db::Party>& party) {
    const L l = currentL();
    const QString title = party ? party->name
                                : l(kind == db::partyKinds::customer ? texts::partiesNewCustomer : texts::partiesNewSupplier);
    auto* form = new PartyForm(scope, kind, party);
    QFuture<int> shown = showFormHost(context, form, title);
    // A new party's title is the program's own words, which follow the view's language.
    if (!party) {
        // Points at the text in all languages and not at a translated string, so the callback can
        // look it up again.
        const Text* words = kind == db::partyKinds::customer ? &texts::partiesNewCustomer : &texts::partiesNewSupplier;
        followLanguage(form, [form, words] { setHostTitle(form, currentL()(*words)); });
    }
    return shown;
}

}  // namespace vantrel
