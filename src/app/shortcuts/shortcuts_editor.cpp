/*
 * Shows the key of each action, lets the user change one or reset them all, and lists them in a
 * help dialog. A click on a row opens a ShortcutCaptureDialog; if it finishes with a combination,
 * the editor stores it with setShortcut. The caps are never set from the captured key: refresh()
 * reads them from shortcutsOf. While the capture dialog is visible it holds the process-wide
 * capturing flag, so that the pressed key is recorded and runs no action.
 */
#include "app/shortcuts/shortcuts_editor.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/shortcuts/key_cap.h"
#include "app/shortcuts/shortcut_map.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/click_write.h"
#include "app/widgets/labels.h"
#include "l10n/assist_texts.h"

namespace vantrel {

namespace {

// One action's row: its label, and its key cap at the end.
QWidget* actionRow(QWidget* parent, QLabel** label, KeyCap** cap) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 6, 12, 6);
    *label = plainLabel(QString(), row);
    *cap = new KeyCap(QString(), row);
    h->addWidget(*label, 1);
    h->addWidget(*cap, 0);
    return row;
}

}  // namespace

ShortcutsEditor::ShortcutsEditor(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("shortcutsEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Rows are added in kAllActions order, which is that of the enumerators, so actionIndex()
    // finds an action's button, label and cap in the three vectors.
    for (AppAction a : kAllActions) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("shortcut_") + actionName(a));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        QLabel* label = nullptr;
        KeyCap* cap = nullptr;
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(12, 6, 12, 6);
        label = plainLabel(QString(), button);
        // The label and the cap cover most of the button; letting the mouse through them makes a
        // click anywhere on the row reach it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        cap = new KeyCap(QString(), button);
        cap->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(label, 1);
        inner->addWidget(cap, 0);
        // A push button takes its size hint from its own text, empty here, and not from the layout
        // inside it, so the height is set by hand.
        button->setMinimumHeight(40);
        connect(button, &QPushButton::clicked, this, [this, a] { capture(a); });
        column->addWidget(button);
        rows_.push_back(button);
        labels_.push_back(label);
        caps_.push_back(cap);
    }
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    reset_ = makeButton(QString(), ButtonVariant::Text, this);
    reset_->setObjectName(QStringLiteral("shortcutsReset"));
    connect(reset_, &QPushButton::clicked, this,
            [this] { watchClickWrite(this, scope_, resetShortcuts(scope_), [this] { refresh(); }, "resetting the shortcuts"); });
    foot->addWidget(reset_);
    column->addLayout(foot);
    retranslate();
    // Comes after the rows are built, because refresh() indexes caps_ for every action.
    shortcutsOf(scope_).follow(this, [this](const ShortcutMap&) { refresh(); });
}

QPushButton* ShortcutsEditor::rowButton(AppAction action) const { return rows_[actionIndex(action)]; }
KeyCap* ShortcutsEditor::keyCap(AppAction action) const { return caps_[actionIndex(action)]; }

// Returns at once, as open() does not wait; the write happens in the finished handler. The editor
// is the dialog's parent and the handler's context, so neither outlives it.
void ShortcutsEditor::capture(AppAction action) {
    auto* dialog = new ShortcutCaptureDialog(action, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, action](int) {
        // This is the capture's own result(), which hides the int of QDialog. It is empty after
        // Cancel or Escape, and then nothing is written.
        if (const auto& combo = dialog->result())
            watchClickWrite(this, scope_, setShortcut(scope_, action, *combo), [this] { refresh(); }, "setting a shortcut");
    });
    dialog->open();
}

void ShortcutsEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A cap also restyles on its own palette change; restyle() does nothing when the look is
    // already right, so the two do not clash.
    if (event->type() == QEvent::PaletteChange)
        for (KeyCap* cap : caps_) cap->restyle();
    QWidget::changeEvent(event);
}

void ShortcutsEditor::retranslate() {
    const L l = currentL();
    for (AppAction a : kAllActions) labels_[actionIndex(a)]->setText(l(actionLabel(a)));
    reset_->setText(l(texts::backToDefault));
}

// Sets every cap and not just the edited one, since binding a combination that is in use changes
// two actions.
void ShortcutsEditor::refresh() {
    const ShortcutMap& map = shortcutsOf(scope_).value();
    for (AppAction a : kAllActions) caps_[actionIndex(a)]->setText(map[a].label());
}

ShortcutCaptureDialog::ShortcutCaptureDialog(AppAction action, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("shortcutCapture"));
    const L l = currentL();
    setWindowTitle(l(actionLabel(action)));
    auto* column = new QVBoxLayout(this);
    auto* title = plainLabel(l(actionLabel(action)), TextStyle::Title, this);
    column->addWidget(title);
    auto* line = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(materialIcon(QStringLiteral("keyboard"), currentTheme().iconColor).pixmap(28, 28));
    line->addWidget(icon);
    line->addWidget(plainLabel(l(texts::pressNewKey), this), 1);
    column->addLayout(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, this);
    cancel->setObjectName(QStringLiteral("captureCancel"));
    cancel->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the dialog
    // Buttons in a dialog are auto-default unless told otherwise; here Enter is a key to capture,
    // not a press of Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    setFocusPolicy(Qt::StrongFocus);
}

// Once this destructor has run, hiding by the base class no longer reaches hideEvent() here. A
// dialog deleted while visible would leave the flag set, and no action would run from then on.
ShortcutCaptureDialog::~ShortcutCaptureDialog() {
    if (isVisible()) shortcut_keys::setCapturing(false);
}

void ShortcutCaptureDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    shortcut_keys::setCapturing(true);
    // Focus goes to the dialog itself, so that key presses arrive in its event().
    setFocus(Qt::OtherFocusReason);
}

void ShortcutCaptureDialog::hideEvent(QHideEvent* event) {
    shortcut_keys::setCapturing(false);
    QDialog::hideEvent(event);
}

// Returns true when the event is used up, which keeps it from QDialog; other events are left
// untouched.
bool ShortcutCaptureDialog::handleKey(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept();  // no shortcut of the program acts while capturing
        return true;
    case QEvent::KeyRelease:
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        event->accept();
        // A repeat may come from a key already held when the dialog opened, and must not become
        // the binding. A modifier alone just keeps the dialog waiting for the key that completes
        // the combination.
        if (key->isAutoRepeat() || isModifierKey(key->key())) return true;
        // Tested before the combination is made, because Escape has an id and would otherwise be
        // captured. Modifiers are not looked at, so Ctrl+Escape cancels as well.
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Ctrl+H gives {104, true} and closes the dialog. A key without an id is swallowed and the
        // dialog stays open.
        if (const auto combo = comboOfEvent(*key)) {
            // Stored before accept(), which leads to the finished handler that reads it.
            result_ = combo;
            accept();
        }
        return true;
    }
    default:
        return false;
    }
}

bool ShortcutCaptureDialog::event(QEvent* event) {
    // Runs ahead of QDialog, which would otherwise act on keys itself: Tab would move the focus,
    // Enter could press a button. This way both can be bound.
    if (handleKey(event)) return true;
    return QDialog::event(event);
}

bool ShortcutCaptureDialog::eventFilter(QObject* watched, QEvent* event) {
    if (handleKey(event)) return true;
    return QDialog::eventFilter(watched, event);
}

// Builds the list once from the current bindings and does not follow later changes. The dialog
// deletes itself when closed, so the returned pointer must not be used after that.
QDialog* showShortcutsHelp(AppScope* scope, QWidget* context) {
    const L l = currentL();
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("shortcutsHelp"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(l(texts::keyboardShortcuts));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(plainLabel(l(texts::keyboardShortcuts), TextStyle::Title, dialog));
    auto* area = new QScrollArea(dialog);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFixedWidth(420);
    // Created without a parent; setWidget() below hands it to the scroll area.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    const ShortcutMap& map = shortcutsOf(scope).value();
    for (AppAction a : kAllActions) {
        QLabel* label = nullptr;
        KeyCap* cap = nullptr;
        QWidget* row = actionRow(list, &label, &cap);
        row->setObjectName(QStringLiteral("help_") + actionName(a));
        label->setText(l(actionLabel(a)));
        cap->setText(map[a].label());
        rows->addWidget(row);
    }
    // Takes up spare height, so that a short list stays at the top with its rows close together.
    rows->addStretch(1);
    area->setWidget(list);
    column->addWidget(area, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* close = makeButton(l(texts::close), ButtonVariant::Filled, dialog);
    close->setObjectName(QStringLiteral("helpClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    foot->addWidget(close);
    column->addLayout(foot);
    dialog->open();
    return dialog;
}

}  // namespace vantrel
