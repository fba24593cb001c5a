#pragma once
// The messages of a refused PIN, shared by the sign-in and approval dialogs.

#include <QDateTime>
#include <QString>

#include <exception>

#include "l10n/l10n.h"

class QLabel;

namespace vantrel {

// "Wrong PIN. 3 attempts left."
QString wrongPinMessage(const L& l, int attemptsLeft);
// "Too many wrong PINs. Try again at 14:05." (24-hour clock, local time)
QString lockedOutMessage(const L& l, const QDateTime& until);
// A sign-in that did not go through (the store could not record the try: a full or read-only
// disk), with its cause when one is known; the failure goes to the log.
QString signInFailedMessage(const L& l, std::exception_ptr error);

// Shows `text` in the PIN dialog's message under the field; a reason of several lines makes the
// dialog grow to hold them, rather than lay them over the field.
void showPinMessage(QLabel* message, const QString& text);

}  // namespace vantrel
