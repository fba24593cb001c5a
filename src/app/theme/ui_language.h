#pragma once
// The language of the view. One language holds for the whole window, as Qt's layout direction
// and its own dialog texts are application-wide.

#include "l10n/l10n.h"

namespace vantrel {

// Makes `lang` the view's language: its reading direction (right to left for Arabic), Qt's own
// dialog texts, and the default locale for dates and numbers (ar_DZ for Arabic, which writes
// Latin digits). Every widget then receives QEvent::LanguageChange and retranslates itself.
void applyLanguage(Lang lang);

// The texts of the view's language (Arabic until applyLanguage is first called).
L currentL();

}  // namespace vantrel
