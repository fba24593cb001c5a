/*
 * Builds the settings widgets for the company identity, the stamp duty rate, the currency and the
 * business profile. The first two are forms with a Save button: they fill their fields from the
 * scope's settings map, and a save collects the fields, compares the stored values with the ones
 * the form loaded, and writes inside one database transaction. Each form tells its
 * StoredFormValues about a save in a fixed order: loaded() is read first, then saving(), then
 * saved() or saveFailed() once the transaction ends. Currency and profile have no Save here; each
 * hands its key, default and entries to a SettingChoice.
 */
#include "modules/settings/business_sections.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/field_check.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/stored_form_values.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/clean_name.h"
#include "core/services/document_service.h"
#include "core/services/signed_in.h"
#include "l10n/settings_texts.h"
#include "modules/settings/setting_controls.h"
#include "profiles/business_profiles.h"

namespace vantrel {

namespace {

// A labelled one-line field: the caption above, the field below.
QLineEdit* labelledField(const Text& caption, const QString& name, const QString& text, bool leftToRight,
                         QWidget* parent, QVBoxLayout* into) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    auto* label = liveLabel(caption, TextStyle::FieldLabel, parent);
    box->addWidget(label);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    if (leftToRight) keepLeftToRight(field);
    // The buddy link lets a shortcut in the caption move the focus to the field.
    label->setBuddy(field);
    box->addWidget(field);
    into->addLayout(box);
    return field;
}

// The order runs parallel to CompanyForm::kKeys, and index must be 0 to 5, as nothing checks it
// here.
const Text* companyCaption(int index) {
    static const Text* captions[] = {&texts::companyName, &texts::companyPhone, &texts::companyAddress,
                                     &texts::companyNif,  &texts::companyNis,   &texts::companyRc};
    return captions[index];
}

}  // namespace

// Turns a stored rate in hundredths of a percent into the percent text of the field: 100 gives
// "1", 150 gives "1.5", 105 gives "1.05". A missing, unreadable or zero value gives "0".
QString stampText(const std::optional<QString>& storedBp) {
    bool ok = false;
    const qint64 bp = storedBp ? storedBp->trimmed().toLongLong(&ok) : 0;
    if (!ok || bp == 0) return QStringLiteral("0");
    // The sign is set apart before dividing, because -50 / 100 is 0 and would lose its minus; this
    // way -50 gives "-0.5".
    const qint64 whole = std::llabs(bp) / 100;
    const qint64 cents = std::llabs(bp) % 100;
    QString text = (bp < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (cents != 0) {
        // Padding to two digits keeps 5 hundredths as "05", so 105 does not read as 1.5. Since
        // cents is not 0 here, at most one trailing zero can follow, and one chop is enough: "50"
        // becomes "5".
        QString fraction = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
        text += QLatin1Char('.') + fraction;
    }
    return text;
}

// Blank text counts as a rate of 0, which differs from an empty optional; for other text the
// caller gets whatever parseRate answers.
std::optional<qint64> stampBpFromText(const QString& typed) {
    if (typed.trimmed().isEmpty()) return 0;  // no stamp duty
    return parseRate(typed);
}

// The position of a key ties it to its field in fields_ and its caption in companyCaption. The
// constructor also splits the list by position, so a new order here must be carried through to all
// of them.
const std::array<const char*, 6> CompanyForm::kKeys{"company_name", "company_phone", "company_address",
                                                     "company_nif",  "company_nis",   "company_rc"};

CompanyForm::CompanyForm(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("companyForm"));
    const SettingsMap map = scope_->settingsMap();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The first four fields each take a full row; the last two share one below.
    for (int i = 0; i < 4; ++i) {
        const QString key = QString::fromLatin1(kKeys[size_t(i)]);
        // Only the phone and this number are forced left to right here; name and address may be in
        // a right-to-left script.
        const bool ltr = key == QLatin1String("company_phone") || key == QLatin1String("company_nif");
        fields_[size_t(i)] = labelledField(*companyCaption(i), key, map.value(key), ltr, this, column);
    }
    // The name heads every receipt and screen: as long as a product's at most.
    field(QStringLiteral("company_name"))->setMaxLength(int(kCompanyNameMax));
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    for (int i = 4; i < 6; ++i) {
        auto* half = new QVBoxLayout;
        const QString key = QString::fromLatin1(kKeys[size_t(i)]);
        fields_[size_t(i)] = labelledField(*companyCaption(i), key, map.value(key), true, this, half);
        // Equal stretch gives both halves the same share of the width.
        pair->addLayout(half, 1);
    }
    column->addLayout(pair);
    save_ = makeButton(currentL()(texts::settingsSave), ButtonVariant::Filled, this);
    save_->setObjectName(QStringLiteral("companySave"));
    setLiveText(save_, texts::settingsSave);
    column->addWidget(save_, 0, Qt::AlignTrailing);
    connect(save_, &QPushButton::clicked, this, &CompanyForm::save);
    // Enter in any of the fields does what Save does, as in every form.
    for (QLineEdit* f : fields_) connect(f, &QLineEdit::returnPressed, this, &CompanyForm::save);
    QStringList keys;
    for (const char* key : kKeys) keys << QString::fromLatin1(key);
    // The first callback puts stored values into the fields it is given keys for; the second tells
    // whether the user has typed in a field, from the flag QLineEdit keeps.
    stored_ = new StoredFormValues(
        scope_, keys,
        [this](const SettingsMap& map, const QStringList& shown) {
            for (const QString& key : shown) field(key)->setText(map.value(key));  // setText clears "modified"
        },
        this, [this](const QString& key) { return field(key)->isModified(); });
}

// Gives null for a key outside kKeys. The callers here use the result unchecked, so they must pass
// only keys from that list.
QLineEdit* CompanyForm::field(const QString& key) const {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (key == QLatin1String(kKeys[i])) return fields_[i];
    return nullptr;
}

void CompanyForm::save() {
    // Enter in a field calls this slot directly, so disabling the button alone would not stop a
    // second save.
    if (!save_->isEnabled()) return;  // the last Save is still being written
    std::vector<std::pair<QString, QString>> values;
    QHash<QString, QString> written;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const QString key = QString::fromLatin1(kKeys[i]);
        // The name is kept without control characters or direction overrides, as every name is,
        // and the field shows it as it is kept (blanks around it aside).
        if (key == u"company_name") {
            const QString name = cleanName(fields_[i]->text());
            if (name != fields_[i]->text().trimmed()) fields_[i]->setText(name);
        }
        values.emplace_back(key, fields_[i]->text().trimmed());
        written.insert(values.back().first, values.back().second);
    }
    // Taken before saving() and copied into the transaction, which captures no widget and not the
    // form itself.
    const StoredFormValues::Values expected = stored_->loaded();
    stored_->saving(written);
    save_->setEnabled(false);
    // One transaction: the documents never print half an old and half a new identity, and nothing
    // is written over values the form did not see.
    continueOn(this, scope_->db().transaction([&db = scope_->db(), values, expected](db::Session& s) {
        // Both checks stand ahead of the first write and in the same transaction, so if either
        // throws, no setting has been written yet.
        requireSignedIn(db);
        StoredFormValues::requireUnchanged(s, expected);
        for (const auto& [key, value] : values) s.setSetting(key, value);
    }))
        .then([this] {
            stored_->saved();
            for (QLineEdit* f : fields_) f->setModified(false);  // what they show is what the store holds
            save_->setEnabled(true);
            toast(this, currentL()(texts::settingsSaved));
        })
        .onFailed([this] {
            save_->setEnabled(true);
            // current_exception() holds the error only while this handler runs, so it is passed on
            // from here.
            stored_->saveFailed(this, std::current_exception(), "saving the company");
        });
}

StampField::StampField(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("stampField"));
    const SettingsMap& map = scope_->settingsMap();
    const QString key = QStringLiteral("stamp_rate_bp");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* fieldColumn = new QVBoxLayout;
    field_ = labelledField(texts::stampDuty, QStringLiteral("stamp_rate"),
                           stampText(map.contains(key) ? std::optional(map.value(key)) : std::nullopt), true, this,
                           fieldColumn);
    // This guides on-screen keyboards only; a physical keyboard can still type anything, so the
    // check below remains necessary.
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field_->setMinimumWidth(280);
    line->addLayout(fieldColumn, 0);
    save_ = makeButton(currentL()(texts::settingsSave), ButtonVariant::Filled, this);
    save_->setObjectName(QStringLiteral("stampSave"));
    setLiveText(save_, texts::settingsSave);
    // Bottom alignment puts the button level with the field and not with the caption above it.
    line->addWidget(save_, 0, Qt::AlignBottom);
    line->addStretch(1);
    column->addLayout(line);
    // A rate that cannot be read, below 0 or above 100 % is said under the field, in the words of
    // every rate field, and nothing is written: never a stamp of 0, none that refunds or multiplies.
    check_ = new FieldCheck(field_, rateError, this);
    column->addWidget(check_);
    connect(save_, &QPushButton::clicked, this, &StampField::save);
    connect(field_, &QLineEdit::returnPressed, this, &StampField::save);
    // With a single key, the callback needs no list of shown keys. A missing setting appears as
    // "0".
    stored_ = new StoredFormValues(
        scope_, {key},
        [this, key](const SettingsMap& map, const QStringList&) {
            field_->setText(stampText(map.contains(key) ? std::optional(map.value(key)) : std::nullopt));
        },
        this, [this](const QString&) { return field_->isModified(); });
}

void StampField::save() {
    if (!save_->isEnabled()) return;  // the last Save is still being written
    // A refused rate returns before saving() and before the button is disabled, so there is no
    // state to undo.
    if (!check_->validate()) {
        field_->setFocus();
        return;
    }
    const QString key = QStringLiteral("stamp_rate_bp");
    const int64_t bp = stampBpFromText(field_->text()).value_or(0);  // checked above
    const StoredFormValues::Values expected = stored_->loaded();
    // The number is passed in hundredths of a percent, the form stampText reads, and not as the
    // typed percent.
    stored_->saving({{key, QString::number(bp)}});
    save_->setEnabled(false);
    continueOn(this, scope_->db().transaction([&db = scope_->db(), bp, expected](db::Session& s) {
        requireSignedIn(db);
        StoredFormValues::requireUnchanged(s, expected);
        DocumentService::setStampRateBpIn(s, bp);
    }))
        .then([this] {
            stored_->saved();
            field_->setModified(false);
            save_->setEnabled(true);
            toast(this, currentL()(texts::settingsSaved));
        })
        .onFailed([this] {
            save_->setEnabled(true);
            stored_->saveFailed(this, std::current_exception(), "saving the stamp duty");
        });
}

CurrencyRow::CurrencyRow(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("currencyRow"));
    auto* choice = new SettingChoice(scope, QStringLiteral("currency"), QStringLiteral("DA"));
    for (const char* symbol : {"DA", "دج", "€", "MAD", "TND", "$"}) {
        // Some symbols lie outside Latin-1, so fromLatin1 would garble them. The same text is both
        // the stored value and the label, whatever the language.
        const QString s = QString::fromUtf8(symbol);
        choice->addEntry(s, [s](const L&) { return s; });
    }
    choice->setMinimumWidth(120);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(settingRow(texts::currencyLabel, choice, this));
}

ProfileChoice::ProfileChoice(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileChoice"));
    auto* choice = new SettingChoice(scope, QStringLiteral("profile"), QStringLiteral("shop"), this);
    for (const BusinessProfile& p : businessProfiles()) {
        // The label callback keeps this pointer after the loop ends, so the profile list must
        // outlive the widget.
        const BusinessProfile* profile = &p;
        choice->addEntry(p.id, [profile](const L& l) {
            QString name = profile->name(l.code());
            // A profile with no name in the current language falls back to its French name, then
            // to its id, so the entry still has a label.
            if (name.isEmpty()) name = profile->name(QStringLiteral("fr"));
            return name.isEmpty() ? profile->id : name;
        });
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(choice);
}

}  // namespace vantrel
