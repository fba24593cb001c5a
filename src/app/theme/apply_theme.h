#pragma once
// The theme in force for the whole application. Qt styles every widget from one palette and one
// style sheet, so there is one current theme; widgets that paint themselves read it at paint time
// and repaint on QEvent::PaletteChange, which applying a theme sends to every widget.

#include <QHash>
#include <QString>

#include "app/theme/theme.h"
#include "app/theme/theme_settings.h"

namespace vantrel {

// Applies `theme` to the running QApplication: the Fusion style (its wrapped right-to-left lines
// placed by WrappedLinesStyle), the palette, the body font and the style sheet, with every font
// size multiplied by `textScale` (non-positive counts as 1).
void applyTheme(const Theme& theme, double textScale = 1.0);

// Builds and applies the theme of a store's settings map for the language `lang`: the appearance
// keys of ThemeSettings, "system" following systemPrefersDark().
void applyThemeSettings(const QHash<QString, QString>& settings, const QString& lang);

// The theme last applied (light, Arabic, defaults before the first call).
const Theme& currentTheme();
// The extra colours of the current theme.
const AppColors& appColors();
// The text scale last applied, and a pixel size multiplied by it.
double currentTextScale();
int scaledPx(int px);

// Whether the operating system prefers a dark look (core/window/system_window.h asks it);
// setSystemPrefersDark overrides the answer (tests).
bool systemPrefersDark();
void setSystemPrefersDark(bool dark);

}  // namespace vantrel
