#include "modules/settings/setting_controls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QFontMetricsF>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/stored_form_values.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/signed_in.h"

namespace vantrel {

SettingSwitch::SettingSwitch(AppScope* scope, QString key, bool onWhenAbsent, const Text& label, QWidget* parent)
    : QCheckBox(parent), scope_(scope), key_(std::move(key)), onWhenAbsent_(onWhenAbsent) {
    setObjectName(key_);
    setLiveText(this, label);
    // Narrower than its text when room is short, taller by the lines its text then takes.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    scope_->settings().follow(this, [this](const SettingsMap&) { showStored(); });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        writeSetting(this, scope_, key_, on ? QStringLiteral("1") : QStringLiteral("0"), [this] { showStored(); });
    });
}

QSize SettingSwitch::sizeWith(const QString& text) const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = text;
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text);
    return style()->sizeFromContents(QStyle::CT_CheckBox, &opt, textSize, this);
}

QString SettingSwitch::linesAt(int width) const {
    const QString whole = text();
    // The room beside the mark: the switch's width less what the style adds around its text.
    const int room = width - (sizeWith(whole).width() - fontMetrics().size(Qt::TextShowMnemonic, whole).width());
    const QFontMetricsF fm(font());
    if (fm.horizontalAdvance(whole) <= room || room <= 0) return whole;
    QStringList lines;
    QString line;
    for (const QString& word : whole.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

// The mark beside the text's longest word: every other word can go to a line of its own.
QSize SettingSwitch::minimumSizeHint() const {
    QString longest;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (fontMetrics().horizontalAdvance(word) > fontMetrics().horizontalAdvance(longest)) longest = word;
    return {sizeWith(longest).width() + 1, QCheckBox::minimumSizeHint().height()};
}

int SettingSwitch::heightForWidth(int width) const {
    return std::max(sizeWith(linesAt(width)).height(), std::max(minimumHeight(), QCheckBox::sizeHint().height()));
}

void SettingSwitch::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = linesAt(width());
    p.drawControl(QStyle::CE_CheckBox, opt);
}

void SettingSwitch::showStored() {
    const QString stored = scope_->settingsMap().value(key_);
    const bool on = onWhenAbsent_ ? stored != QLatin1String("0") : stored == QLatin1String("1");
    const QSignalBlocker quiet(this);
    setChecked(on);
}

SettingChoice::SettingChoice(AppScope* scope, QString key, QString fallback, QWidget* parent)
    : QComboBox(parent), scope_(scope), key_(std::move(key)), fallback_(std::move(fallback)) {
    setObjectName(key_);
    connect(&scope_->settings(), &ObservableBase::changed, this, &SettingChoice::showStored);
    connect(this, &QComboBox::activated, this, [this](int index) {
        writeSetting(this, scope_, key_, itemData(index).toString(), [this] { showStored(); });
    });
}

void SettingChoice::addEntry(const QString& value, const Text& label, const QIcon& icon) {
    addEntry(value, [&label](const L& l) { return l(label); }, icon);
}

void SettingChoice::addEntry(const QString& value, Label label, const QIcon& icon) {
    const QSignalBlocker quiet(this);
    addItem(icon, label(currentL()), value);
    labels_.push_back(std::move(label));
    showStored();
}

void SettingChoice::showStored() {
    const SettingsMap& map = scope_->settingsMap();
    int index = findData(map.value(key_, fallback_));
    if (index < 0) index = findData(fallback_);
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void SettingChoice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        const L l = currentL();
        for (int i = 0; i < count() && i < int(labels_.size()); ++i) setItemText(i, labels_[size_t(i)](l));
    }
    QComboBox::changeEvent(event);
}

TypedSetting::TypedSetting(AppScope* scope, QString key, QLineEdit* field, Read read, QString fallback,
                           FieldCheck* check)
    : QObject(field), scope_(scope), key_(std::move(key)), line_(field), read_(std::move(read)),
      fallback_(std::move(fallback)), check_(check) {
    init(field);
    connect(field, &QLineEdit::textEdited, this, [this] { typing_ = true; });
    connect(field, &QLineEdit::returnPressed, this, &TypedSetting::commit);
}

TypedSetting::TypedSetting(AppScope* scope, QString key, QPlainTextEdit* field, Read read, QString fallback)
    : QObject(field), scope_(scope), key_(std::move(key)), lines_(field), read_(std::move(read)),
      fallback_(std::move(fallback)) {
    init(field);
    connect(field, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) typing_ = true;
    });
}

void TypedSetting::init(QWidget* field) {
    setObjectName(key_ + QStringLiteral("Typing"));
    showStored(scope_->settingsMap().value(key_, fallback_));
    // A change under the field is shown while the user is not typing there; what he types wins.
    stored_ = new StoredFormValues(
        scope_, {key_},
        [this](const SettingsMap& settings, const QStringList&) { showStored(settings.value(key_, fallback_)); }, this,
        [this](const QString&) { return typing_; });
    field->installEventFilter(this);
}

QString TypedSetting::text() const { return line_ ? line_->text() : lines_->toPlainText(); }

void TypedSetting::showStored(const QString& stored) {
    showing_ = true;
    if (line_) {
        const QSignalBlocker quiet(line_);
        line_->setText(stored);
    } else {
        const QSignalBlocker quiet(lines_);
        lines_->setPlainText(stored);
    }
    showing_ = false;
    typing_ = false;
    if (check_) check_->validate();  // the stored value shown: the words about the text it replaced go
}

bool TypedSetting::eventFilter(QObject* watched, QEvent* event) {
    // Only while the field is whole: a field being destroyed is no longer a line edit.
    const bool whole = qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
    if (!whole) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Hide) commit();
    if (event->type() == QEvent::FocusOut) {
        // A menu over the field (a paste) or another window in front ends no typing: the user comes
        // back to the same text. Going on to anything else in the window does.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) commit();
    }
    return QObject::eventFilter(watched, event);
}

void TypedSetting::commit() {
    if (!typing_ || !scope_) return;
    const QString typed = text();
    const std::optional<QString> value = read_(typed);
    if (!value) {
        // Refused: said under the field, and the store keeps what it held. A text that is no value
        // and no fault (a limit cleared) gives the stored value back.
        if (!check_ || check_->validate()) showStored(scope_->settingsMap().value(key_, fallback_));
        return;
    }
    typing_ = false;
    const SettingsMap& map = scope_->settingsMap();
    if (map.contains(key_) && map.value(key_) == *value) return;  // nothing new to store
    stored_->saving({{key_, *value}});
    // Continued on the scope: the settings may be left while the write is on its way.
    QPointer<StoredFormValues> stored(stored_);
    QPointer<QWidget> where(line_ ? static_cast<QWidget*>(line_) : lines_);
    continueOn(scope_, setAskedSetting(scope_->db(), key_, *value))
        .then([stored] {
            if (stored) stored->saved();
        })
        .onFailed([this, stored, where] {
            if (stored) {
                stored->notSaved();
                typing_ = true;  // the text is still not stored: the next end of typing tries again
            }
            failureToast(where, std::current_exception(), "writing a setting");
        });
}

std::optional<QString> trimmedText(const QString& typed) { return typed.trimmed(); }

void commitTypedSettings(QWidget* root) {
    for (TypedSetting* typed : root->findChildren<TypedSetting*>()) typed->commit();
}

QWidget* settingRow(const Text& label, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* caption = liveLabel(label, TextStyle::Body, row);
    caption->setWordWrap(true);
    line->addWidget(caption, 1);
    control->setParent(row);
    // The lists of one section line up whatever their entries' lengths.
    if (auto* list = qobject_cast<QComboBox*>(control)) list->setMinimumWidth(std::max(list->minimumWidth(), 200));
    line->addWidget(control, 0);
    return row;
}

}  // namespace vantrel
