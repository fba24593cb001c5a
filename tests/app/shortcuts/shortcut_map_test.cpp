// Key ids, the text form of combinations and the `shortcuts` setting.
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "app/shortcuts/key_combo.h"
#include "app/shortcuts/shortcut_map.h"

using namespace vantrel;

namespace {

// F keys have consecutive ids, so f(12) is kKeyF1 + 11: 4294969345 + 11 = 4294969356.
KeyCombo f(int n) { return {kKeyF1 + n - 1}; }

}  // namespace

TEST(KeyComboTest, TextFormsAndLabels) {
    struct Case {
        KeyCombo combo;
        const char* text;
        const char* label;
    };
    // The text is three flags and then the decimal key id, with Ctrl as the first flag. The last
    // row has an id without a known label: it shows as "?", yet its text must still carry the id
    // unchanged.
    const Case cases[] = {
        {f(12), "0,0,0,4294969356", "F12"},
        {{'p', true}, "1,0,0,112", "Ctrl+P"},
        {{'p', true, true, true}, "1,1,1,112", "Ctrl+Alt+Shift+P"},
        {{kKeyUp, true}, "1,0,0,4294968068", "Ctrl+↑"},
        {{kKeyDown, true}, "1,0,0,4294968065", "Ctrl+↓"},
        {{kKeyDelete, true}, "1,0,0,4294967423", "Ctrl+Del"},
        {{kKeyEnter}, "0,0,0,4294967309", "Enter"},
        {{kKeyEscape}, "0,0,0,4294967323", "Esc"},
        {{32}, "0,0,0,32", "Space"},
        {{0x100000999LL}, "0,0,0,4294969753", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.combo.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.combo.label(), QString::fromUtf8(c.label)) << c.text;
        // Decoding must give back the same combination, or a stored shortcut would change when it
        // is loaded.
        EXPECT_EQ(KeyCombo::fromText(QString::fromUtf8(c.text)), c.combo) << c.text;
    }
}

TEST(KeyComboTest, DecodingRefusesMalformedTexts) {
    // A text needs exactly four parts with a number as the last one. A label such as "F12" is not
    // a text form.
    for (const char* bad : {"", "1,0,0", "1,0,0,112,3", "1,0,0,p", "1,0,0,", "F12"})
        EXPECT_FALSE(KeyCombo::fromText(QString::fromUtf8(bad))) << bad;
    // Only "1" sets a flag.
    EXPECT_EQ(KeyCombo::fromText(QStringLiteral("yes,true,2,112")), (KeyCombo{'p'}));
}

TEST(KeyComboTest, KeyIdsOfQtKeys) {
    // Qt numbers the P key 80, the capital letter, while the id is that of the small letter, 112.
    // The ids are what settings hold, so they are pinned here as numbers.
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_P), 112);
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_F1), 4294969345LL);
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_F24), 4294969368LL);
    // Return and the keypad's Enter share one id, so a shortcut on either answers to both.
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_Return), kKeyEnter);
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_Enter), kKeyEnter);
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_Left), 4294968066LL);
    EXPECT_EQ(keyIdOfQtKey(Qt::Key_Right), 4294968067LL);
    // A modifier pressed alone has no key id and so cannot be the key of a combination.
    EXPECT_FALSE(keyIdOfQtKey(Qt::Key_Control));
    EXPECT_FALSE(keyIdOfQtKey(Qt::Key_Meta));
}

TEST(KeyComboTest, ArabicLayoutLetterCountsAsThePhysicalLatinKey) {
    // The key of P with the Arabic layout types "ح" (U+062D).
    const QKeyEvent windowsPress(QEvent::KeyPress, 0x062D, Qt::ControlModifier, 0x19, 'P', 0, QStringLiteral("ح"));
    EXPECT_EQ(comboOfEvent(windowsPress), (KeyCombo{'p', true}));
#ifndef Q_OS_WIN
    // X11 key codes are the scan code plus 8: 0x19 is 25, which gives 33. The native virtual key
    // is no Latin letter here, so P has to be found from the key code.
    const QKeyEvent x11Press(QEvent::KeyPress, 0x062D, Qt::ControlModifier, 33, 0x5cd, 0, QStringLiteral("ح"));
    EXPECT_EQ(comboOfEvent(x11Press), (KeyCombo{'p', true}));
#endif
    // A Latin press is taken as typed, whatever its physical place (AZERTY's A sits on Q).
    const QKeyEvent azerty(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 24, 'a', 0, QStringLiteral("a"));
    EXPECT_EQ(comboOfEvent(azerty), (KeyCombo{'a', true}));
}

TEST(ShortcutMapTest, DefaultsInOrder) {
    const ShortcutMap m = ShortcutMap::defaults();
    EXPECT_EQ(m[AppAction::focusSearch], f(1));
    EXPECT_EQ(m[AppAction::pay], f(12));
    EXPECT_EQ(m[AppAction::payCredit], f(4));
    EXPECT_EQ(m[AppAction::hold], f(3));
    EXPECT_EQ(m[AppAction::removeLast], f(8));
    EXPECT_EQ(m[AppAction::printLast].text(), QStringLiteral("1,0,0,112"));
    EXPECT_EQ(m[AppAction::repeatLast].label(), QStringLiteral("Ctrl+R"));
    EXPECT_EQ(m[AppAction::newItem].label(), QStringLiteral("Ctrl+N"));
    // An absent setting and an empty object both mean that nothing was changed.
    EXPECT_EQ(ShortcutMap::fromSetting(std::nullopt), m);
    EXPECT_EQ(ShortcutMap::fromSetting(QStringLiteral("{}")), m);
}

TEST(ShortcutMapTest, BindingSwapsAndStoresAllActionsInOrder) {
    // F12 belongs to pay by default. Giving it to hold hands hold's old F3 to pay, so no key ends
    // up with two actions.
    const ShortcutMap m = ShortcutMap::defaults().withBinding(AppAction::hold, f(12));
    EXPECT_EQ(m[AppAction::hold], f(12));
    EXPECT_EQ(m[AppAction::pay], f(3));
    const QString json = m.toJson();
    // The order is checked on the raw text because QJsonObject sorts its keys, so a parsed object
    // could not show it.
    EXPECT_TRUE(json.startsWith(QStringLiteral(
        "{\"focusSearch\":\"0,0,0,4294969345\",\"pay\":\"0,0,0,4294969347\",\"payCredit\":\"0,0,0,4294969348\","
        "\"hold\":\"0,0,0,4294969356\",\"removeLast\":")));
    EXPECT_TRUE(json.endsWith(QStringLiteral("\"newItem\":\"1,0,0,110\"}")));
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).object().size(), 11);
    EXPECT_EQ(ShortcutMap::fromSetting(json), m);
}

TEST(ShortcutMapTest, DamagedSettingGivesDefaultsOrSkipsBadEntries) {
    // Texts that do not parse and valid JSON that is not an object both give the full defaults.
    for (const char* damaged : {"", "not json", "[1,2]", "\"pay\"", "{\"pay\":", "null"})
        EXPECT_EQ(ShortcutMap::fromSetting(QString::fromUtf8(damaged)), ShortcutMap::defaults()) << damaged;

    // Each entry is judged alone: pay is valid and taken, "sing" names no action, hold has a label
    // instead of a text form, and removeLast is not a string. Loading does not swap keys as
    // withBinding does.
    const ShortcutMap m = ShortcutMap::fromSetting(
        QStringLiteral(R"({"pay":"0,0,0,4294969347","sing":"0,0,0,4294969350","hold":"F9","removeLast":[1,0,0,112]})"));
    EXPECT_EQ(m[AppAction::pay], f(3));
    EXPECT_EQ(m[AppAction::hold], f(3));  // kept its default, so two actions share F3
    EXPECT_EQ(m[AppAction::removeLast], f(8));
}
