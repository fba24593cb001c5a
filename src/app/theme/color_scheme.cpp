/*
 * Derives the theme's colour roles from one seed by keeping its hue and varying saturation and
 * tone, and picks a readable text colour by contrast ratio. schemeFromSeed() does the first
 * through tone(); readableOn() compares two candidates through contrast(), which rests on
 * luminance() and channel().
 */
#include "app/theme/color_scheme.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// A tone of one hue: `saturation` 0 … 1, `tone` 0 (black) … 100 (white).
QColor tone(float hue, float saturation, int t) {
    return QColor::fromHslF(hue, saturation, std::clamp(t, 0, 100) / 100.0f);
}

// Undoes the sRGB gamma, since luminance must be summed from linear light.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor readableOn(const QColor& color) {
    const QColor white(Qt::white);
    // Qt gives greys a hue of -1, which fromHslF() does not accept as a hue here.
    const float hue = std::max(0.0f, color.hslHueF());
    const QColor darkTone = tone(hue, 0.5f, 10);
    return contrast(color, white) >= contrast(color, darkTone) ? white : darkTone;
}

ColorScheme schemeFromSeed(const QColor& seed, Brightness brightness) {
    const float hue = std::max(0.0f, seed.hslHueF());  // grey seeds have no hue: take red's
    // A dull seed is lifted to 0.35, so even a grey one yields a coloured primary.
    const float primarySat = std::clamp(seed.hslSaturationF(), 0.35f, 0.9f);
    auto p = [&](int t) { return tone(hue, primarySat, t); };
    auto s = [&](int t) { return tone(hue, 0.22f, t); };
    auto n = [&](int t) { return tone(hue, 0.06f, t); };
    auto nv = [&](int t) { return tone(hue, 0.12f, t); };
    // Error colours use a fixed hue near red, whatever the seed.
    auto e = [&](int t) { return tone(0.98f, 0.7f, t); };

    ColorScheme c;
    if (brightness == Brightness::Light) {
        // Values fill ColorScheme by position, so reordering its fields silently changes roles.
        // Here primary is tone 40 and onPrimary tone 100; the dark list uses 80 and 20.
        c = {p(40), p(100), p(90), p(10), s(40), s(100), s(90), s(10), n(98), n(10), nv(30), n(94), n(92),
             nv(50), nv(80), e(40), e(100), n(20), n(95), p(80)};
    } else {
        c = {p(80), p(20), p(30), p(90), s(80), s(20), s(30), s(90), n(6), n(90), nv(80), n(12), n(17),
             nv(60), nv(30), e(80), e(20), n(90), n(20), p(40)};
    }
    return c;
}

}  // namespace vantrel
