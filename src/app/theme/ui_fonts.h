#pragma once
// The fonts of the view: the text families of the theme ("Outfit", "Alexandria", "Cairo",
// "Tajawal", "Inter") and the Material Icons fonts, fetched by the setup script into
// assets/fonts/ui and assets/fonts/icons.

#include <QString>
#include <QStringList>

#include "core/assets/asset_dir.h"

namespace vantrel {

struct UiFontsResult {
    QStringList families;  // families registered, without repeats
    QStringList failed;    // files that could not be loaded
};

// Registers every font file of <assetsDir>/fonts/ui and <assetsDir>/fonts/icons with Qt, once per
// run: later calls return the first result. The marks font (marks_font.h) is registered too and
// set, with Inter, as the first fallback of every text family, before the system's. Missing fonts only narrow the choice; Qt then falls
// back to the system's families. Needs a QGuiApplication.
const UiFontsResult& loadUiFonts(const QString& assetsDir = assetDir());

}  // namespace vantrel
