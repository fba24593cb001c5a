#pragma once
// Larger or smaller type for amounts and touch mode. The theme sizes its fonts in pixels, and a
// font sized in pixels answers −1 for pointSizeF(): scaling must keep to the unit the font carries.

#include <QFont>

namespace vantrel {

// `font` `factor` times as large (pixels stay pixels, points stay points), never below 1.
QFont scaledFont(QFont font, qreal factor);

}  // namespace vantrel
