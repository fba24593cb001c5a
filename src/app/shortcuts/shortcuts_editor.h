#pragma once
// Rebinding the keyboard actions (a settings panel), capturing one new combination, and the help
// dialog that lists the bindings.

#include <QDialog>
#include <QWidget>

#include <optional>

#include "app/shortcuts/app_action.h"
#include "app/shortcuts/key_combo.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class KeyCap;

// One row per action with its key cap, following the bindings live; pressing a row captures a
// new combination for it. "Back to default" resets every action at once.
class ShortcutsEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsEditor(AppScope* scope, QWidget* parent = nullptr);

    QPushButton* rowButton(AppAction action) const;
    KeyCap* keyCap(AppAction action) const;
    QPushButton* resetButton() const { return reset_; }
    // Opens the capture for `action`; the result, if any, is stored when the dialog closes.
    void capture(AppAction action);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();

    AppScope* scope_;
    std::vector<QPushButton*> rows_;
    std::vector<QLabel*> labels_;
    std::vector<KeyCap*> caps_;
    QPushButton* reset_ = nullptr;
};

// Waits for one key press: modifiers alone, repeats and releases are swallowed; Escape or
// "Cancel" closes without a result; any other key closes with it and the Ctrl, Shift, Alt states.
class ShortcutCaptureDialog : public QDialog {
    Q_OBJECT
public:
    ShortcutCaptureDialog(AppAction action, QWidget* parent = nullptr);
    ~ShortcutCaptureDialog() override;
    const std::optional<KeyCombo>& result() const { return result_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool handleKey(QEvent* event);
    std::optional<KeyCombo> result_;
};

// The list of actions with their keys, in a dialog with "Close".
QDialog* showShortcutsHelp(AppScope* scope, QWidget* context);

}  // namespace vantrel
