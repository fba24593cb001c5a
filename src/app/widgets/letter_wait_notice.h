#pragma once
// The one line a screen where a user sells or counts the cash shows while this PC waits for its
// number letter from its shop (core/db/letter_wait.h): why, and what to do. Hidden otherwise. The
// services refuse the number or the drawer change all the same; this says so before anyone tries.

#include <QLabel>

#include "core/db/letter_wait.h"
#include "l10n/l10n.h"

namespace vantrel {

class AppScope;

// The sentence for why this PC waits (none: empty).
QString letterWaitMessage(const L& l, db::LetterWait why);

// Whether this PC waits, as the settings the scope holds say.
db::LetterWait letterWaitOf(const AppScope& scope);

class LetterWaitNotice : public QLabel {
public:
    LetterWaitNotice(AppScope* scope, QWidget* parent);

private:
    void refresh();

    AppScope* scope_;
};

}  // namespace vantrel
