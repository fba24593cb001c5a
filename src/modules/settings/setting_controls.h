#pragma once
// The small controls the settings sections are made of: a switch and a drop-down list bound to one
// setting key, which show the stored value (or their default while the key is absent), follow the
// settings live, and write the key as soon as the user changes them.
//
//   auto* sound = new SettingSwitch(scope, QStringLiteral("sound_on"), true, texts::soundEffects, this);
//   auto* lock = new SettingChoice(scope, QStringLiteral("auto_lock_minutes"), QStringLiteral("0"), this);
//   lock->addEntry(QStringLiteral("0"), texts::lockNever);

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QString>

class QLabel;

#include <functional>

#include "app/widgets/reading_side.h"
#include "l10n/l10n.h"


namespace vantrel {

class AppScope;

// Writes one setting through the store. A failed write shows the failure notice on `context`'s
// window (nothing when `context` is gone by then), then runs `restore` (a control showing the
// stored value again).
void writeSetting(QWidget* context, AppScope* scope, const QString& key, const QString& value,
                  std::function<void()> restore = {});

// A switch for a "1" / "0" key. `onWhenAbsent`: the key's default; a stored value other than "1"
// and "0" reads as that default too ("on unless 0" or "off unless 1").
class SettingSwitch : public QCheckBox {
    Q_OBJECT
public:
    SettingSwitch(AppScope* scope, QString key, bool onWhenAbsent, const Text& label, QWidget* parent = nullptr);
    const QString& key() const { return key_; }

private:
    void showStored();
    AppScope* scope_;
    QString key_;
    bool onWhenAbsent_;
};

// A drop-down list of fixed values for one key; the stored value, or `fallback` when it is absent
// or none of the entries. Labels are given per language so a language change relabels them.
class SettingChoice : public QComboBox {
    Q_OBJECT
public:
    using Label = std::function<QString(const L&)>;
    SettingChoice(AppScope* scope, QString key, QString fallback, QWidget* parent = nullptr);
    void addEntry(const QString& value, const Text& label, const QIcon& icon = {});
    void addEntry(const QString& value, Label label, const QIcon& icon = {});
    const QString& key() const { return key_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showStored();
    AppScope* scope_;
    QString key_;
    QString fallback_;
    std::vector<Label> labels_;
};

// A row: `label` at the start, `control` at the end (the label takes the spare room).
QWidget* settingRow(const Text& label, QWidget* control, QWidget* parent);

}  // namespace vantrel
