#pragma once
// A small font of the characters the program writes into its own texts that the UI fonts lack:
// the directional isolates and marks around amounts and names, the narrow no-break space of French
// numbers, the byte-order mark, and the "▾" of drop-down chips.
//
// Without it the toolkit takes them from whatever system font has them, and that font's ascent and
// descent then count for the whole line: with a tall monospace font installed a label with an
// isolated amount grew a few pixels and was cut. This font is made here, byte by byte, so it is the
// same on every machine; its ascent and descent are smaller than any UI font's, so a line's height
// never depends on it. The invisible characters have no ink and no advance.

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantrel {

// The family name under which the font is registered.
QString marksFontFamily();

// The characters the font maps, in increasing order.
const std::vector<char32_t>& marksFontCharacters();

// The font as a TrueType file.
QByteArray marksFontData();

}  // namespace vantrel
