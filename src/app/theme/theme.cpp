/*
 * Turns a few appearance choices into a filled-in Theme and gives that Theme's palette and font as
 * Qt objects. buildTheme starts from a scheme generated from the accent and overwrites some of its
 * roles with fixed or chosen colours. palette() and font() only read the fields it leaves, so the
 * Theme has to be built before they are called. cssColor writes a colour as style sheet text.
 */
#include "app/theme/theme.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

FontPair fontPair(const QString& key) {
    if (key == QLatin1String("cairo")) return {QStringLiteral("Cairo"), QStringLiteral("Cairo")};
    if (key == QLatin1String("tajawal")) return {QStringLiteral("Tajawal"), QStringLiteral("Tajawal")};
    if (key == QLatin1String("inter")) return {QStringLiteral("Inter"), QStringLiteral("Alexandria")};
    return {QStringLiteral("Outfit"), QStringLiteral("Alexandria")};
}

// The list is made on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& fallbackFontFamilies() {
    static const QStringList families{QStringLiteral("Alexandria"), QStringLiteral("Outfit")};
    return families;
}

namespace {

// 18 % of the way toward opaque black, in whole channel values.
QColor darkened(QRgb argb) {
    // Whole-number division drops the fraction: 0xFF5B8BFF has channels 91, 139, 255 and becomes
    // 74, 113, 209. Alpha is kept.
    const QColor c = QColor::fromRgba(argb);
    return QColor(c.red() * 82 / 100, c.green() * 82 / 100, c.blue() * 82 / 100, c.alpha());
}

}  // namespace

Theme buildTheme(Brightness brightness, const QString& lang, std::optional<QRgb> accent, const QString& font,
                 std::optional<QRgb> secondary, double radius) {
    const bool dark = brightness == Brightness::Dark;
    Theme t;
    t.brightness = brightness;
    // Infinity passes the >= 0 test, hence the separate finite test. Zero is kept and gives square
    // corners.
    t.radius = std::isfinite(radius) && radius >= 0 ? radius : kDefaultRadius;

    QColor primary;
    if (!accent) {
        primary = QColor::fromRgba(dark ? kDarkAccent : kLightAccent);
    } else {
        // Only a custom accent is darkened; the default for light mode is a colour of its own and
        // is used as it is.
        primary = dark ? QColor::fromRgba(*accent) : darkened(*accent);
    }
    const QColor second = secondary ? QColor::fromRgba(*secondary)
                                    : QColor::fromRgba(dark ? kDarkSecondary : kLightSecondary);

    const FontPair pair = fontPair(font);
    t.fontFamily = lang == QLatin1String("ar") ? pair.arabic : pair.latin;
    // The chosen family must stay first. removeDuplicates keeps the first of equal entries, so
    // Outfit + (Alexandria, Outfit) becomes Outfit, Alexandria.
    t.fontFamilies = QStringList{t.fontFamily} + fallbackFontFamilies();
    t.fontFamilies.removeDuplicates();

    // The seed is the accent before darkening, and without an accent it is kDarkAccent in both
    // modes.
    ColorScheme s = schemeFromSeed(QColor::fromRgba(accent.value_or(kDarkAccent)), brightness);
    s.primary = primary;
    // Worked out from the final primary, so a darkened accent gets the text colour that suits the
    // darkened shade.
    s.onPrimary = readableOn(primary);
    s.secondary = second;
    s.onSecondary = readableOn(second);
    s.surface = QColor::fromRgba(dark ? 0xFF0B1220 : 0xFFF5F7FC);
    s.onSurface = QColor::fromRgba(dark ? 0xFFEEF2FF : 0xFF0B1220);
    s.error = QColor::fromRgba(dark ? 0xFFFF7A8A : 0xFFC62E45);
    s.onError = readableOn(s.error);
    t.scheme = s;

    t.colors = dark ? AppColors::dark() : AppColors::light();
    // Has to follow the assignment of the whole colour set, which would overwrite it. It keeps
    // `danger` equal to the scheme's error colour, for which onError is chosen.
    t.colors.danger = s.error;
    t.pageBackground = QColor::fromRgba(dark ? 0xFF070B14 : 0xFFF7F9FD);
    // The dark fill is black at alpha 64 of 255, so the surface behind shows through.
    t.fieldFill = dark ? QColor::fromRgba(0x40000000) : QColor(Qt::white);
    t.railBackground = dark ? QColor::fromRgba(0xFF05080F) : QColor(Qt::white);
    t.iconColor = dark ? s.onSurface : s.primary;
    return t;
}

QPalette Theme::palette() const {
    const ColorScheme& s = scheme;
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        const QColor text = off ? withOpacity(s.onSurface, 0.38) : s.onSurface;
        p.setColor(g, QPalette::Window, pageBackground);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, colors.card);
        p.setColor(g, QPalette::AlternateBase, s.surfaceContainer);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::PlaceholderText, withOpacity(s.onSurfaceVariant, off ? 0.38 : 1.0));
        p.setColor(g, QPalette::Button, colors.card);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::BrightText, s.error);
        p.setColor(g, QPalette::Highlight, off ? withOpacity(s.onSurface, 0.12) : s.primary);
        p.setColor(g, QPalette::HighlightedText, off ? text : s.onPrimary);
        p.setColor(g, QPalette::Link, s.primary);
        p.setColor(g, QPalette::LinkVisited, s.primary.darker(120));
        p.setColor(g, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(g, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(g, QPalette::Light, colors.card.lighter(110));
        p.setColor(g, QPalette::Midlight, s.surfaceContainer);
        p.setColor(g, QPalette::Mid, s.outlineVariant);
        p.setColor(g, QPalette::Dark, s.outline);
        p.setColor(g, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    return p;
}

QFont Theme::font(double textScale) const {
    QFont f;
    f.setFamilies(fontFamilies);
    // Rounds to the nearest pixel, 14 × 1.25 = 17.5 giving 18, and stays at 1 or more because Qt
    // refuses a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(14 * textScale))));
    return f;
}

QString cssColor(const QColor& c) {
    // Alpha is written from 0 to 255 like the other channels: 0x40000000 gives "rgba(0, 0, 0,
    // 64)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace vantrel
