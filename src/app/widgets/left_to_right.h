#pragma once
// Content that reads left to right in every language: digits, amounts, codes, PINs, passwords and
// key combinations.

#include <QString>

class QLineEdit;

namespace vantrel {

// Lays `field`'s text out left to right, aligned to the right edge when the surrounding layout
// reads right to left (Arabic) and to the left otherwise; it follows later language changes.
void keepLeftToRight(QLineEdit* field);

}  // namespace vantrel
