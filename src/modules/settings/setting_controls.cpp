#include "modules/settings/setting_controls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"

namespace vantrel {

void writeSetting(QWidget* context, AppScope* scope, const QString& key, const QString& value,
                  std::function<void()> restore) {
    continueOn(context, scope->db().setSetting(key, value)).onFailed([context, restore = std::move(restore)] {
        failureToast(context, std::current_exception(), "writing a setting");
        if (restore) restore();
    });
}

SettingSwitch::SettingSwitch(AppScope* scope, QString key, bool onWhenAbsent, const Text& label, QWidget* parent)
    : QCheckBox(parent), scope_(scope), key_(std::move(key)), onWhenAbsent_(onWhenAbsent) {
    setObjectName(key_);
    setLiveText(this, label);
    scope_->settings().follow(this, [this](const SettingsMap&) { showStored(); });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        writeSetting(this, scope_, key_, on ? QStringLiteral("1") : QStringLiteral("0"), [this] { showStored(); });
    });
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
