#pragma once
// The entry field of a PIN or password: characters hidden, laid out left to right in every
// language. PIN mode keeps only ASCII digits and letters (anything else typed or pasted is
// dropped) and at most 12 of them; password mode takes any character, at most 40.

#include <QLineEdit>

namespace vantrel {

inline constexpr int kPinMaxLength = 12;
inline constexpr int kPasswordMaxLength = 40;

QLineEdit* makePinField(bool password, QWidget* parent = nullptr);
// Switches an existing field between the two modes; a PIN mode trims what no longer fits.
void setPinFieldMode(QLineEdit* field, bool password);
// Spreads the hidden characters `spacing` pixels apart, and only them: while the field is empty
// its placeholder is drawn without spacing, so the letters of an Arabic hint stay joined.
void spaceHiddenCharacters(QLineEdit* field, qreal spacing);

}  // namespace vantrel
