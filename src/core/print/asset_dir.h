#pragma once
// Where the program's read-only files (print fonts, sounds) are found: the folder "assets" beside the
// program. Tests, benchmarks and tools point it at the source tree instead.

#include <QString>

namespace vantrel {

// The assets folder: the one set last, else "assets" in the program's own folder.
QString assetDir();
void setAssetDir(const QString& dir);

}  // namespace vantrel
