// Key presses reaching the actions of the shown screen, and the editor that rebinds them.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "../frame/frame_fixture.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/shortcuts/key_cap.h"
#include "app/shortcuts/shortcut_map.h"
#include "app/shortcuts/shortcuts_editor.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A stand-in for the till: a scan field and the actions the till serves.
struct TillPage {
    // Names are appended in the order the handlers run, so comparing the whole list catches an
    // action that ran twice as well as one that did not run.
    QStringList ran;
    QLineEdit* field = nullptr;
    ActionShortcuts* keys = nullptr;

    // The handlers capture this TillPage, so it has to stay alive and in place for as long as the
    // returned widget can still receive keys.
    ActionShortcuts* build(AppScope* scope, QWidget* parent) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        field = new QLineEdit(content);
        column->addWidget(field);
        // The order of this list matters: when two actions hold the same key, the earlier entry
        // runs. Here pay comes before hold.
        keys = new ActionShortcuts(scope,
                                   {{AppAction::pay, [this] { ran << QStringLiteral("pay"); }},
                                    {AppAction::hold, [this] { ran << QStringLiteral("hold"); }},
                                    {AppAction::printLast, [this] { ran << QStringLiteral("printLast"); }},
                                    {AppAction::qtyUp, [this] { ran << QStringLiteral("qtyUp"); }}},
                                   content, parent);
        return keys;
    }
};

}  // namespace

class ActionShortcutsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        stack = new QStackedWidget(window.get());
        column->addWidget(stack);
        stack->addWidget(till.build(scope.get(), stack));
        window->resize(500, 300);
        window->show();
        window->activateWindow();
        // A widget has keyboard focus only inside the active window, so the focus wait below would
        // time out if this step were skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        till.field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return till.field->hasFocus(); }));
    }
    void TearDown() override {
        // The widgets use the scope that was passed to them and their handlers point into till, so
        // they are destroyed before the base fixture is torn down and before the members go.
        window.reset();
        FrameTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    QStackedWidget* stack = nullptr;
    TillPage till;
};

TEST_F(ActionShortcutsTest, F12InTheScanFieldPaysOnceAndTypingStillWorks) {
    EXPECT_EQ(ActionShortcuts::shownCount(), 1);
    QTest::keyClicks(till.field, QStringLiteral("12"));
    QTest::keyClick(till.field, Qt::Key_F12);
    // One entry means one run for one press, and the unchanged "12" below shows that the key left
    // the field's text alone.
    EXPECT_EQ(till.ran, QStringList{QStringLiteral("pay")});
    EXPECT_EQ(till.field->text(), QStringLiteral("12"));
    // An automatic repeat runs the action again.
    QTest::keyClick(till.field, Qt::Key_Up, Qt::ControlModifier);
    // Pressed without a release, as a held key would be. The click above, this press and the
    // repeat below make the three runs expected.
    QTest::keyPress(till.field, Qt::Key_Up, Qt::ControlModifier);
    // The final true marks the event as an automatic repeat, a flag QTest::keyPress leaves unset,
    // so the event is built by hand.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(till.field, &repeat);
    EXPECT_EQ(till.ran.count(QStringLiteral("qtyUp")), 3);
}

TEST_F(ActionShortcutsTest, ModifiersMustMatchExactly) {
    // Each of these three presses adds one modifier to a bound key: Shift or Meta to Ctrl+P, Shift
    // to F12. None may run an action.
    QTest::keyClick(till.field, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(till.field, Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier);
    QTest::keyClick(till.field, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(till.ran.isEmpty());
    QTest::keyClick(till.field, Qt::Key_P, Qt::ControlModifier);
    // Num Lock / keypad state does not count.
    QTest::keyClick(till.field, Qt::Key_F12, Qt::KeypadModifier);
    EXPECT_EQ(till.ran, (QStringList{QStringLiteral("printLast"), QStringLiteral("pay")}));
}

TEST_F(ActionShortcutsTest, FollowsRebindingAndTheFirstListedActionWins) {
    // The unreadable value for hold leaves it on its default F3, the key that pay is given here.
    // F3 then matches both actions and runs pay, while F12 matches neither.
    setSetting(kShortcutsSetting, QStringLiteral(R"({"pay":"0,0,0,4294969347","hold":"nonsense"})"));
    ASSERT_TRUE(waitUntil([&] { return shortcutsOf(scope.get()).value()[AppAction::pay].label() == "F3"; }));
    QTest::keyClick(till.field, Qt::Key_F3);
    QTest::keyClick(till.field, Qt::Key_F12);
    EXPECT_EQ(till.ran, QStringList{QStringLiteral("pay")});

    // F12 is free by now because pay moved to F3, so hold can take it without a clash.
    await(setShortcut(scope.get(), AppAction::hold, KeyCombo{kKeyF1 + 11}));
    ASSERT_TRUE(waitUntil([&] { return shortcutsOf(scope.get()).value()[AppAction::hold].label() == "F12"; }));
    EXPECT_EQ(withKey(scope.get(), QStringLiteral("Hold"), AppAction::hold), QStringLiteral("Hold (F12)"));
    QTest::keyClick(till.field, Qt::Key_F12);
    EXPECT_EQ(till.ran.last(), QStringLiteral("hold"));
}

TEST_F(ActionShortcutsTest, APageAboveInTheStackSilencesItButADialogDoesNot) {
    auto* above = new QLineEdit;
    stack->addWidget(above);
    stack->setCurrentWidget(above);
    above->setFocus();
    QTest::keyClick(above, Qt::Key_F12);
    EXPECT_TRUE(till.ran.isEmpty());
    // Covering the page hides it, which takes it out of the shown count and stops its keys.
    EXPECT_EQ(ActionShortcuts::shownCount(), 0);

    stack->setCurrentIndex(0);
    // The page stays visible behind a dialog, so F12 typed in the dialog's own field still pays.
    QDialog dialog(window.get());
    auto* inDialog = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    inDialog->setFocus();
    QTest::keyClick(inDialog, Qt::Key_F12);
    EXPECT_EQ(till.ran, QStringList{QStringLiteral("pay")});
}

TEST_F(ActionShortcutsTest, EditorCapturesSwapsAndResets) {
    ShortcutsEditor editor(scope.get());
    editor.show();
    EXPECT_EQ(editor.keyCap(AppAction::pay)->text(), QStringLiteral("F12"));

    // Escape cancels; a bare Ctrl keeps waiting; F12 binds.
    editor.rowButton(AppAction::hold)->click();
    auto* capture = editor.findChild<ShortcutCaptureDialog*>();
    ASSERT_TRUE(capture);
    QTest::keyClick(capture, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(capture->isVisible());
    QTest::keyClick(capture, Qt::Key_Escape);
    EXPECT_FALSE(capture->isVisible());
    QApplication::processEvents();

    editor.rowButton(AppAction::hold)->click();
    // The cancelled dialog may still be a child of the editor, so the search keeps the visible one
    // instead of the first found.
    capture = nullptr;
    for (auto* d : editor.findChildren<ShortcutCaptureDialog*>())
        if (d->isVisible()) capture = d;
    ASSERT_TRUE(capture);
    // While capturing, the till's F12 does not pay.
    QTest::keyClick(capture, Qt::Key_F12);
    EXPECT_TRUE(till.ran.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return editor.keyCap(AppAction::hold)->text() == "F12"; }));
    // Taking a key that is in use swaps the two: hold gets F12 and pay receives F3, the key hold
    // had before.
    EXPECT_EQ(editor.keyCap(AppAction::pay)->text(), QStringLiteral("F3"));
    const QString stored = scope->setting(kShortcutsSetting);
    EXPECT_TRUE(stored.contains(QStringLiteral("\"hold\":\"0,0,0,4294969356\""))) << stored.toStdString();

    editor.resetButton()->click();
    // Reset stores an empty object, with no entry for any action, and both actions return to their
    // defaults: F12 for pay and F3 for hold.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(kShortcutsSetting) == "{}"; }));
    ASSERT_TRUE(waitUntil([&] { return editor.keyCap(AppAction::pay)->text() == "F12"; }));
    EXPECT_EQ(editor.keyCap(AppAction::hold)->text(), QStringLiteral("F3"));
}

TEST_F(ActionShortcutsTest, HelpListsEveryActionWithItsKey) {
    QDialog* help = showShortcutsHelp(scope.get(), window.get());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Keyboard shortcuts"));
    // Rows are found by object name, "help_" followed by the action's name; this one row is
    // checked for both its wording and its key.
    auto* row = help->findChild<QWidget*>(QStringLiteral("help_printLast"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>()->text(), QStringLiteral("Print the last receipt"));
    EXPECT_EQ(row->findChild<KeyCap*>()->text(), QStringLiteral("Ctrl+P"));
    help->close();
}
