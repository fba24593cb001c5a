#pragma once
// The gallery: every shared view element with sample data on one page, to look at the theme and
// the right-to-left layout by eye. A test program, never shipped.

#include <QSize>
#include <QString>

#include "app/theme/color_scheme.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel::gallery {

// Loads the fonts of the source tree and applies `lang` and the default theme of `brightness`.
void applyLook(Lang lang, Brightness brightness);

// A window holding the page, built in the language and theme in force.
QWidget* buildGalleryWindow();

// Builds the window at `size`, shows it, and saves what it shows as a PNG; false when the file
// cannot be written.
bool saveScreenshot(Lang lang, Brightness brightness, const QString& file, const QSize& size);

}  // namespace vantrel::gallery
