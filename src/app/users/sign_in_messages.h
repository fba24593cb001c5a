#pragma once
// The messages of a refused PIN, shared by the sign-in and approval dialogs.

#include <QDateTime>
#include <QString>

#include "l10n/l10n.h"

namespace vantrel {

// "Wrong PIN. 3 attempts left."
QString wrongPinMessage(const L& l, int attemptsLeft);
// "Too many wrong PINs. Try again at 14:05." (24-hour clock, local time)
QString lockedOutMessage(const L& l, const QDateTime& until);

}  // namespace vantrel
