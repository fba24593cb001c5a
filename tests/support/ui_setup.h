#pragma once
// Screen tests: the fonts of the source tree, and one language and theme for the whole view.

#include "app/theme/apply_theme.h"
#include "app/theme/ui_fonts.h"
#include "app/theme/ui_language.h"
#include "test_paths.h"

namespace vantrel::test {

inline QString sourceAssetsDir() { return QStringLiteral(VANTREL_TEST_DATA "/../../assets"); }

// Loads the UI fonts once, then applies `lang` and the default theme of `brightness`.
inline void useLook(Lang lang, Brightness brightness = Brightness::Light) {
    loadUiFonts(sourceAssetsDir());
    applyLanguage(lang);
    applyTheme(buildTheme(brightness, langCode(lang), std::nullopt, QStringLiteral("default"), std::nullopt,
                          kDefaultRadius));
}

}  // namespace vantrel::test
