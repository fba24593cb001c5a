#pragma once
// Where the view's own files are: fonts and sounds.

#include <QString>

namespace vantrel {

// The program's asset folder: `assets` beside the program, or the folder named by the environment
// variable VANTREL_ASSETS (runs from the build tree).
QString uiAssetsDir();

}  // namespace vantrel
