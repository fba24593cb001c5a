#pragma once
// Qt's own texts (standard dialog buttons, file dialogs, context menus) in the active language,
// from the translation files that Qt ships (`qt_ar.qm`, `qt_fr.qm`, …).

#include "l10n/l10n.h"

namespace vantrel {

// Replaces the Qt translations installed by an earlier call with those of `lang`. Needs a
// QCoreApplication. Returns whether a translation file was found; without one Qt keeps its
// English texts. Installing a translation tells every widget that the language changed.
bool installQtTranslations(Lang lang);

}  // namespace vantrel
