#pragma once
// The small controls the settings sections are made of: a switch and a drop-down list bound to one
// setting key, which show the stored value (or their default while the key is absent), follow the
// settings live, and write the key as soon as the user changes them; and a typed setting, which
// writes what the user typed once the typing ends, and only whole.
//
//   auto* sound = new SettingSwitch(scope, QStringLiteral("sound_on"), true, texts::soundEffects, this);
//   auto* lock = new SettingChoice(scope, QStringLiteral("auto_lock_minutes"), QStringLiteral("0"), this);
//   lock->addEntry(QStringLiteral("0"), texts::lockNever);
//   new TypedSetting(scope, QStringLiteral("receipt_footer"), footerField, trimmedText);

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

#include <functional>
#include <optional>

#include "app/widgets/click_write.h"  // writeSetting, which every control here writes through
#include "app/widgets/reading_side.h"
#include "l10n/l10n.h"


namespace vantrel {

class AppScope;
class FieldCheck;
class StoredFormValues;

// A switch for a "1" / "0" key. `onWhenAbsent`: the key's default; a stored value other than "1"
// and "0" reads as that default too ("on unless 0" or "off unless 1"). A long text goes on to further
// lines in a narrow window rather than widening it.
class SettingSwitch : public QCheckBox {
    Q_OBJECT
public:
    SettingSwitch(AppScope* scope, QString key, bool onWhenAbsent, const Text& label, QWidget* parent = nullptr);
    const QString& key() const { return key_; }

    // The text as drawn at `width`: broken between words into the lines its room holds.
    QString linesAt(int width) const;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The size the style gives the switch with `text`.
    QSize sizeWith(const QString& text) const;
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

// A setting typed in a text field. The field shows the stored value (`fallback` while the key is
// absent) and follows changes under it (a restore, another PC) while the user is not typing in it.
// What the user types is stored when the typing ends: Enter in a one-line field, the focus going on
// to another part of the window, the field hidden (its group closed, the window closed) or the
// settings left (commitTypedSettings). It is stored only whole: `read` turns the whole text into the value to
// store, or gives none, and then nothing is written and the store keeps what it held before the
// typing began. A text `check` refuses keeps its words under the field; a text that is no value and
// no fault (a limit cleared) shows the stored value again. Nothing is stored on the way, so a
// prefix of what is being typed ("100" of "1000") never takes effect.
class TypedSetting : public QObject {
    Q_OBJECT
public:
    using Read = std::function<std::optional<QString>(const QString& typed)>;
    TypedSetting(AppScope* scope, QString key, QLineEdit* field, Read read, QString fallback = {},
                 FieldCheck* check = nullptr);
    TypedSetting(AppScope* scope, QString key, QPlainTextEdit* field, Read read, QString fallback = {});

    const QString& key() const { return key_; }
    // Whether the field holds typing not stored yet (refused, or not ended).
    bool typing() const { return typing_; }
    // Ends the typing: stores the whole text when `read` takes it (and it differs from the store).
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init(QWidget* field);
    QString text() const;
    void showStored(const QString& stored);

    QPointer<AppScope> scope_;  // a window closing may release the scope before the settings
    QString key_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    Read read_;
    QString fallback_;
    FieldCheck* check_ = nullptr;
    StoredFormValues* stored_ = nullptr;
    bool typing_ = false;
    bool showing_ = false;  // the stored value is being put in: not typed
};

// The whole text without the blanks around it: a typed text setting's value.
std::optional<QString> trimmedText(const QString& typed);

// Ends the typing of every typed setting under `root` (the settings screen as it is left).
void commitTypedSettings(QWidget* root);

// A row: `label` at the start, `control` at the end (the label takes the spare room).
QWidget* settingRow(const Text& label, QWidget* control, QWidget* parent);

}  // namespace vantrel
