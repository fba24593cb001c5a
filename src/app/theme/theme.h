#pragma once
// The look of the whole view: a palette and a style sheet on Qt's Fusion style, built from a few
// store settings (theme_settings.h) and applied to the application with `applyTheme`.
//
// Widgets take part in the look through dynamic properties that the style sheet matches:
//   QFrame    card="true"            a raised card (Section sets it)
//   QFrame    divider="true"         a 1 px line in the border colour (makeDivider)
//   QPushButton variant="filled" | "text" | "danger"   (default: outlined; setButtonVariant)
//   QLabel    textStyle="pageTitle" | "title" | "bodyLarge" | "bodySmall" | "fieldLabel" | "error"
//   QWidget   navRail="true" | navBar="true"; QToolButton navItem="true" | navBarItem="true"
// Set them before the widget is first shown (setTextStyle / setButtonVariant re-polish).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/theme/app_colors.h"
#include "app/theme/color_scheme.h"

namespace vantrel {

// The two families of a `theme_font` key: for French and English, and for Arabic.
struct FontPair {
    QString latin;
    QString arabic;
};
// "default" (Outfit / Alexandria), "cairo", "tajawal", "inter" (Inter / Alexandria); any other key
// is "default".
FontPair fontPair(const QString& key);
// Families that fill in glyphs the chosen family lacks, whatever the pair.
const QStringList& fallbackFontFamilies();

inline constexpr double kDefaultRadius = 14.0;
inline constexpr QRgb kLightAccent = 0xFF3A63E8;
inline constexpr QRgb kDarkAccent = 0xFF5B8BFF;
inline constexpr QRgb kLightSecondary = 0xFF0B7D72;
inline constexpr QRgb kDarkSecondary = 0xFF22D3C5;

struct Theme {
    Brightness brightness = Brightness::Light;
    ColorScheme scheme;
    AppColors colors;
    QString fontFamily;        // the family of the active language
    QStringList fontFamilies;  // fontFamily, then the fallbacks (no repeats)
    double radius = kDefaultRadius;
    QColor pageBackground;
    QColor fieldFill;
    QColor railBackground;  // side rail and bottom bar
    QColor iconColor;       // primary in light mode, the text colour in dark mode

    double cardRadius() const { return radius + 4; }
    QPalette palette() const;
    // Body text (14 px) in the theme's families, times `textScale`.
    QFont font(double textScale = 1.0) const;
    // Font sizes are multiplied by `textScale`; sizes of boxes are not.
    QString styleSheet(double textScale = 1.0) const;
};

// Builds the theme of one brightness. `accent` and `secondary` are ARGB values or none (the
// defaults); in light mode a custom accent is darkened (red, green and blue × 0.82). `font` is a
// `theme_font` key; the language code picks its Arabic family for "ar". A negative or non-finite
// radius counts as the default.
Theme buildTheme(Brightness brightness, const QString& lang, std::optional<QRgb> accent, const QString& font,
                 std::optional<QRgb> secondary, double radius);

// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

}  // namespace vantrel
