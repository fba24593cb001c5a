/*
 * Turns key presses into combinations, and combinations into their stored text and shown label and
 * back from the text. A press goes through comboOfEvent, which refuses bare modifiers, and
 * keyIdOfEvent, which first tries the Latin letter of the physical key for a non-Latin character
 * and otherwise leaves the id to keyIdOfQtKey. qtKeyOfKeyId goes the other way, for label(). Both
 * directions search kSpecialKeys from the top, so the order of entries that share an id matters.
 */
#include "app/shortcuts/key_combo.h"

#include <QChar>
#include <QHashFunctions>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

#include <array>
#include <utility>

namespace vantrel {

namespace {

// Keys without a character: Qt code ↔ stored id.
constexpr std::array<std::pair<int, KeyId>, 15> kSpecialKeys{{
    {Qt::Key_Return, kKeyEnter},  // first: the id of Enter reads back as Return
    {Qt::Key_Enter, kKeyEnter},
    {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Right, kKeyRight},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Backspace, 0x100000008LL},
    {Qt::Key_Tab, 0x100000009LL},
    {Qt::Key_End, 0x100000305LL},
    {Qt::Key_Home, 0x100000306LL},
    {Qt::Key_PageDown, 0x100000307LL},
    {Qt::Key_PageUp, 0x100000308LL},
    {Qt::Key_Insert, 0x100000407LL},
}};

// X11 key codes of the letter and digit keys on a US layout, for presses made with a layout whose
// letters are not Latin.
constexpr std::array<std::pair<quint32, char>, 36> kX11LetterCodes{{
    {24, 'q'}, {25, 'w'}, {26, 'e'}, {27, 'r'}, {28, 't'}, {29, 'y'}, {30, 'u'}, {31, 'i'}, {32, 'o'},
    {33, 'p'}, {38, 'a'}, {39, 's'}, {40, 'd'}, {41, 'f'}, {42, 'g'}, {43, 'h'}, {44, 'j'}, {45, 'k'},
    {46, 'l'}, {52, 'z'}, {53, 'x'}, {54, 'c'}, {55, 'v'}, {56, 'b'}, {57, 'n'}, {58, 'm'}, {10, '1'},
    {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
}};

bool isLatinKey(int qtKey) { return qtKey >= 0x20 && qtKey < 0x7f; }

std::optional<KeyId> latinOfPhysicalKey(const QKeyEvent& event) {
    const quint32 vk = event.nativeVirtualKey();
    // Windows gives the virtual-key code ('A'…'Z', '0'…'9'), which follows the key's place.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return QChar(char16_t(vk)).toLower().unicode();
    // Lower-case codes are already ids and need no conversion.
    if (vk >= 'a' && vk <= 'z') return KeyId(vk);
#ifndef Q_OS_WIN
    // Elsewhere the key's place decides: code 33 gives 'p', whatever character the active layout
    // puts there.
    const quint32 code = event.nativeScanCode();
    for (const auto& [x11, latin] : kX11LetterCodes)
        if (x11 == code) return KeyId(latin);
#endif
    return std::nullopt;
}

}  // namespace

std::optional<KeyId> keyIdOfQtKey(int qtKey) {
    // F keys are consecutive in both numberings, so the offset carries over: F12 is kKeyF1 + 11 =
    // 4294969356.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, id] : kSpecialKeys)
        if (qt == qtKey) return id;
    // Qt's codes from 0x01000000 up are keys without a character. Those with an id were found
    // above, so this test must come after both lookups.
    if (qtKey <= 0 || isModifierKey(qtKey) || qtKey >= 0x01000000) return std::nullopt;
    // A key that types a character: Qt names it by its upper-case character.
    const char32_t ch = char32_t(qtKey);
    // Qt::Key_P is 80, 'P'; lowered it becomes 112, the stored id of P.
    return KeyId(QChar::toLower(ch));
}

std::optional<int> qtKeyOfKeyId(KeyId id) {
    if (id >= kKeyF1 && id < kKeyF1 + 24) return int(Qt::Key_F1 + (id - kKeyF1));
    for (const auto& [qt, known] : kSpecialKeys)
        if (known == id) return qt;
    // Below 0x110000 an id is a Unicode code point, and upper case restores Qt's code: 112 becomes
    // 80. Zero and negative ids have no key.
    if (id > 0 && id < 0x110000) return int(QChar::toUpper(char32_t(id)));
    return std::nullopt;
}

QString KeyCombo::text() const {
    return QStringLiteral("%1,%2,%3,%4").arg(ctrl ? 1 : 0).arg(shift ? 1 : 0).arg(alt ? 1 : 0).arg(key);
}

std::optional<KeyCombo> KeyCombo::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    // Any integer is accepted here, whether or not a key has that id; one without a Qt code is
    // later labelled "?".
    bool ok = false;
    const qlonglong id = parts[3].toLongLong(&ok);
    if (!ok) return std::nullopt;
    const QLatin1String one("1");
    return KeyCombo{id, parts[0] == one, parts[1] == one, parts[2] == one};
}

QString KeyCombo::label() const {
    QStringList parts;
    if (ctrl) parts << QStringLiteral("Ctrl");
    if (alt) parts << QStringLiteral("Alt");
    if (shift) parts << QStringLiteral("Shift");
    QString name;
    switch (key) {
    case kKeyUp: name = QStringLiteral("↑"); break;
    case kKeyDown: name = QStringLiteral("↓"); break;
    case kKeyLeft: name = QStringLiteral("←"); break;
    case kKeyRight: name = QStringLiteral("→"); break;
    case kKeyDelete: name = QStringLiteral("Del"); break;
    case kKeyEscape: name = QStringLiteral("Esc"); break;
    case kKeyEnter: name = QStringLiteral("Enter"); break;
    case 32: name = QStringLiteral("Space"); break;
    default:
        // Names the remaining keys as Qt does, in capitals: id 112 gives "P", kKeyF1 + 11 gives
        // "F12". An id without a Qt code leaves the name empty.
        if (const auto qt = qtKeyOfKeyId(key)) name = QKeySequence(*qt).toString(QKeySequence::PortableText).toUpper();
        if (name.isEmpty()) name = QStringLiteral("?");
    }
    parts << name;
    return parts.join(QLatin1Char('+'));
}

size_t KeyCombo::hash(size_t seed) const {
    return qHashMulti(seed, key, ctrl, shift, alt);
}

// Caps Lock and Num Lock are not listed; keyIdOfQtKey refuses them by their code range instead.
bool isModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

std::optional<KeyId> keyIdOfEvent(const QKeyEvent& event) {
    const int qtKey = event.key();
    // Latin characters and Qt's special keys skip the physical lookup, so a Latin layout keeps its
    // own letters wherever they sit. An Arabic letter with code 0x62D on X11 key 33 becomes 'p';
    // if the lookup finds nothing, the character's own code is used.
    if (qtKey > 0 && qtKey < 0x01000000 && !isLatinKey(qtKey)) {
        // A character of a non-Latin layout: the physical key's Latin letter, when it has one.
        if (const auto latin = latinOfPhysicalKey(event)) return latin;
    }
    return keyIdOfQtKey(qtKey);
}

std::optional<KeyCombo> comboOfEvent(const QKeyEvent& event) {
    if (isModifierKey(event.key())) return std::nullopt;
    const Qt::KeyboardModifiers mods = event.modifiers();
    const auto id = keyIdOfEvent(event);
    if (!id) return std::nullopt;
    // Ctrl with the keypad's Enter gives {kKeyEnter, true}, the same as with the main Enter key:
    // both codes share one id and the keypad flag is not read.
    return KeyCombo{*id, bool(mods & Qt::ControlModifier), bool(mods & Qt::ShiftModifier),
                    bool(mods & Qt::AltModifier)};
}

}  // namespace vantrel
