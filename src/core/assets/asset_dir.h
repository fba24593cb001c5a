#pragma once
// Where the program's read-only files (print and UI fonts, icons, sounds) are found: the folder
// "assets" beside the program. Tests, benchmarks and tools point it at the source tree instead.

#include <QString>

namespace vantrel {

// The assets folder: the one set last, else the environment's VANTREL_ASSETS (runs from the build
// tree), else "assets" in the program's own folder.
QString assetDir();
void setAssetDir(const QString& dir);

}  // namespace vantrel
