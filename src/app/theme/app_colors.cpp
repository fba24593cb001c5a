/*
 * Holds the light and dark sets of the extra theme colours and mixes or fades colours channel by
 * channel, alpha included.
 */
#include "app/theme/app_colors.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

AppColors AppColors::light() {
    return {QColor::fromRgba(0xFF0A7550), QColor::fromRgba(0xFF9A5200), QColor::fromRgba(0xFFC62E45),
            QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFE2E7F2)};
}

// The border's alpha is 0x1F, 31 of 255, so about 12 % of it covers the background.
AppColors AppColors::dark() {
    return {QColor::fromRgba(0xFF22D3C5), QColor::fromRgba(0xFFF5B544), QColor::fromRgba(0xFFFF7A8A),
            QColor::fromRgba(0xFF101A2E), QColor::fromRgba(0x1FA0B9FF)};
}

namespace {
// Expects `t` within 0 … 1, which lerp() ensures; beyond it a channel could leave 0 … 255. From
// 100 to 200 at 0.25 gives 125.
QColor blend(const QColor& a, const QColor& b, double t) {
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}
}  // namespace

AppColors AppColors::lerp(const AppColors& other, double t) const {
    t = std::clamp(t, 0.0, 1.0);
    return {blend(ok, other.ok, t), blend(warning, other.warning, t), blend(danger, other.danger, t),
            blend(card, other.card, t), blend(border, other.border, t)};
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
    return c;
}

}  // namespace vantrel
