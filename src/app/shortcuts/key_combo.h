#pragma once
// A key combination: a logical key, by its stored key id, and whether Ctrl, Shift and Alt are
// held. Key ids are those the `shortcuts` setting stores: a key that types a character has the
// code point of its unshifted character (letters in lower case: P = 112), any other key
// 0x100000000 plus its code (F12 = 4294969356, Enter = 4294967309).
//
//   KeyCombo::fromText("1,0,0,112") == KeyCombo{keyIdOfQtKey(Qt::Key_P), true}   // Ctrl+P
//   comboOfEvent(*keyEvent)  // the combination a key press makes, none for a bare modifier

#include <QString>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace vantrel {

using KeyId = int64_t;

inline constexpr KeyId kSpecialKeyPlane = 0x100000000LL;
inline constexpr KeyId kKeyF1 = 0x100000801LL;  // F1 … F24 follow in order
inline constexpr KeyId kKeyEnter = 0x10000000DLL;
inline constexpr KeyId kKeyEscape = 0x10000001BLL;
inline constexpr KeyId kKeyDelete = 0x10000007FLL;
inline constexpr KeyId kKeyDown = 0x100000301LL;
inline constexpr KeyId kKeyLeft = 0x100000302LL;
inline constexpr KeyId kKeyRight = 0x100000303LL;
inline constexpr KeyId kKeyUp = 0x100000304LL;

// The id of a Qt key code, none for keys without one (the modifiers themselves, unknown keys).
// Enter and Return share one id.
std::optional<KeyId> keyIdOfQtKey(int qtKey);
// The Qt key code of an id, none when the table does not know it.
std::optional<int> qtKeyOfKeyId(KeyId id);

struct KeyCombo {
    KeyId key = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool operator==(const KeyCombo&) const = default;

    // "ctrl,shift,alt,id": "0,0,0,4294969356" for F12, "1,0,0,112" for Ctrl+P.
    QString text() const;
    // None unless four parts with an integer last; a flag is set only by "1".
    static std::optional<KeyCombo> fromText(const QString& text);
    // "Ctrl+Alt+Shift+P", "F12", "Ctrl+↑", "Del"; "?" for a key the table does not name.
    QString label() const;

    // Hashes the same four values that equality compares.
    friend size_t qHash(const KeyCombo& combo, size_t seed = 0) { return combo.hash(seed); }

private:
    size_t hash(size_t seed) const;
};

// Whether the Ctrl, Shift, Alt and Windows keys are the four modifiers.
bool isModifierKey(int qtKey);
// The key id of a press. A letter typed in a non-Latin layout (Arabic) counts as the Latin
// letter of the same physical key, so Ctrl+P still works with the Arabic layout active.
std::optional<KeyId> keyIdOfEvent(const QKeyEvent& event);
// The combination of a press: none for a bare modifier or a key without an id. The Windows key is
// never part of a combination (the dispatcher refuses presses made with it held); keypad and Num
// Lock states do not count.
std::optional<KeyCombo> comboOfEvent(const QKeyEvent& event);

}  // namespace vantrel
