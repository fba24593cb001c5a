#pragma once
// The editor's working copy of the six appearance settings (`_Look`), and the small colour rules
// the editor and its colour wheel share. A stored text the editor does not offer (a `text_scale`
// of "1", a `theme` of "sepia") is held as it is and written back unchanged.

#include <QColor>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "app/theme/theme.h"

namespace vantrel {

// The swatches shown when no colour is chosen.
inline constexpr QRgb kLookMainDefault = 0xFF5B8BFF;
inline constexpr QRgb kLookSecondDefault = 0xFF22D3C5;

struct AppearanceLook {
    QString mode = QStringLiteral("light");
    std::optional<QRgb> accent;
    std::optional<QRgb> secondary;
    QString font = QStringLiteral("default");
    QString textScale = QStringLiteral("1.0");
    QString radius = QStringLiteral("14");

    // Read once from a settings map; absent keys give the defaults, unreadable colours none.
    static AppearanceLook fromSettings(const QHash<QString, QString>& settings);

    // The radius as a number (14 when it does not parse), the text scale (1 when it does not).
    double radiusValue() const;
    double scaleValue() const;
    // Dark for "dark", `systemDark` for "system", light for anything else.
    Brightness brightness(bool systemDark) const;
    // The theme this look gives, as the application builds it.
    Theme theme(bool systemDark, const QString& lang) const;

    // The six keys and texts "Apply" writes, in the order it writes them.
    std::vector<std::pair<QString, QString>> writes() const;

    bool operator==(const AppearanceLook&) const = default;
};

// The palettes, in display order.
const std::vector<QRgb>& mainPalette();
const std::vector<QRgb>& secondPalette();

// WCAG 2 relative luminance of the colour's red, green and blue.
double relativeLuminance(QRgb argb);
// The check mark on a swatch: black above a luminance of 0.6, else white.
QColor checkMarkColor(QRgb argb);

// "#" and the low 24 bits in upper-case hex, six digits: 0xFF0B1220 → "#0B1220".
QString hexOf(QRgb argb);
// The colour of a submitted hex text: every "#" removed, an optional sign, hex digits only (no
// "0x"), within 64 bits; the low 24 bits, fully opaque. None for anything else.
std::optional<QRgb> parseHexEntry(const QString& text);

// A colour in the HSV model: alpha 0 … 1, hue 0 ≤ h < 360, saturation and value 0 … 1.
struct Hsv {
    double alpha = 1;
    double hue = 0;
    double saturation = 0;
    double value = 0;

    static Hsv fromArgb(QRgb argb);
    // Each channel the nearest of 0 … 255.
    QRgb toArgb() const;
    bool operator==(const Hsv&) const = default;
};

// The hue of a point of the wheel square (220 × 220, y pointing down): 0 to the right of the
// centre, 90 below it; the centre itself gives 0.
double hueAt(double x, double y, double side = 220);

}  // namespace vantrel
