#pragma once
// The colour roles of the theme (after Material Design 3) and their generation from one seed colour.

#include <QColor>

namespace vantrel {

enum class Brightness { Light, Dark };

struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainer, surfaceContainerHigh;
    QColor outline, outlineVariant;
    QColor error, onError;
    QColor inverseSurface, onInverseSurface, inversePrimary;

    bool operator==(const ColorScheme&) const = default;
};

// A tonal scheme from `seed`: every role takes the seed's hue at a tone fixed per role and
// brightness; neutral roles keep a trace of the hue.
ColorScheme schemeFromSeed(const QColor& seed, Brightness brightness);

// White or a near-black of `color`'s hue, whichever reads better on `color` (WCAG contrast).
QColor readableOn(const QColor& color);

}  // namespace vantrel
