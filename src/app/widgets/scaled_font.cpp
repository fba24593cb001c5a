/*
 * Multiplies whichever size the font carries, so 15 px by 1.5 gives 23 px; a font with neither
 * size comes back unchanged.
 */
#include "app/widgets/scaled_font.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

QFont scaledFont(QFont font, qreal factor) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    } else if (font.pointSizeF() > 0) {
        font.setPointSizeF(std::max<qreal>(1, font.pointSizeF() * factor));
    }
    return font;
}

}  // namespace vantrel
