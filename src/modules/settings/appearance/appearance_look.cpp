/*
 * Turns stored appearance texts into a look, a look into a theme or back into texts to store, and
 * does the colour arithmetic for swatches, hex entry and the wheel. Mode, font, scale and radius
 * stay as text and are interpreted only on request, which is what lets writes return them exactly
 * as fromSettings took them in. The colour functions keep no state, and the two palettes are
 * constant lists built at first use.
 */
#include "modules/settings/appearance/appearance_look.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/theme/theme_settings.h"

namespace vantrel {

namespace {

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Rounds to the nearest step and clamps what lies outside 0 … 1: 0.5 gives 127.5 and so 128.
int channel(double unit) { return std::clamp(int(std::lround(unit * 255.0)), 0, 255); }

}  // namespace

AppearanceLook AppearanceLook::fromSettings(const QHash<QString, QString>& settings) {
    AppearanceLook look;
    // Overwrites a field only when its key is present, so the initialisers in the struct serve as
    // the defaults. A key that is present with an empty text does replace the default.
    const auto text = [&settings](const char* key, QString& into) {
        const auto it = settings.constFind(QString::fromLatin1(key));
        if (it != settings.constEnd()) into = *it;
    };
    text("theme", look.mode);
    look.accent = parseArgbSetting(settings.value(QStringLiteral("theme_accent")));
    look.secondary = parseArgbSetting(settings.value(QStringLiteral("theme_secondary")));
    text("theme_font", look.font);
    text("text_scale", look.textScale);
    text("theme_radius", look.radius);
    return look;
}

double AppearanceLook::radiusValue() const { return parseNumber(radius).value_or(kDefaultRadius); }

double AppearanceLook::scaleValue() const {
    const auto v = parseNumber(textScale);
    // A zero or negative scale would make every text vanish.
    return v && *v > 0 ? *v : 1.0;
}

Brightness AppearanceLook::brightness(bool systemDark) const {
    if (mode == QLatin1String("dark")) return Brightness::Dark;
    if (mode == QLatin1String("system")) return systemDark ? Brightness::Dark : Brightness::Light;
    return Brightness::Light;
}

// The text scale is not part of the theme; whoever uses the theme passes scaleValue to its font
// and style sheet separately.
Theme AppearanceLook::theme(bool systemDark, const QString& lang) const {
    return buildTheme(brightness(systemDark), lang, accent, font, secondary, radiusValue());
}

std::vector<std::pair<QString, QString>> AppearanceLook::writes() const {
    // The default main colour is stored as "no colour", so that light mode keeps its own accent;
    // the second colour is stored as chosen.
    const QString accentText =
        !accent || *accent == kLookMainDefault ? QString() : QString::number(quint32(*accent));
    // Colours are stored as the unsigned decimal of the whole ARGB value: 0xFF22D3C5 becomes
    // "4280472517". An empty text stands for no colour.
    const QString secondaryText = secondary ? QString::number(quint32(*secondary)) : QString();
    return {{QStringLiteral("theme"), mode},         {QStringLiteral("theme_accent"), accentText},
            {QStringLiteral("theme_secondary"), secondaryText}, {QStringLiteral("theme_font"), font},
            {QStringLiteral("text_scale"), textScale}, {QStringLiteral("theme_radius"), radius}};
}

const std::vector<QRgb>& mainPalette() {
    static const std::vector<QRgb> colours{0xFF5B8BFF, 0xFF22D3C5, 0xFF10B981, 0xFFF59E0B, 0xFFF97316,
                                           0xFFEF4444, 0xFFEC4899, 0xFF8B5CF6, 0xFF64748B};
    return colours;
}

const std::vector<QRgb>& secondPalette() {
    static const std::vector<QRgb> colours{0xFF22D3C5, 0xFFFFFFFF, 0xFF5B8BFF, 0xFF10B981, 0xFFF59E0B,
                                           0xFFEC4899, 0xFF8B5CF6, 0xFF64748B, 0xFF0B1220};
    return colours;
}

double relativeLuminance(QRgb argb) {
    const auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(argb)) + 0.7152 * linear(qGreen(argb)) + 0.0722 * linear(qBlue(argb));
}

// Pure green has a luminance of 0.7152 and gets a black mark, pure red with 0.2126 a white one.
QColor checkMarkColor(QRgb argb) { return relativeLuminance(argb) > 0.6 ? QColor(Qt::black) : QColor(Qt::white); }

QString hexOf(QRgb argb) {
    // The mask drops alpha, which would otherwise add two digits; zeros fill up short values, so
    // 0xFF000005 gives "#000005".
    return QLatin1Char('#') + QStringLiteral("%1").arg(quint32(argb) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Length is not checked beyond the 64-bit range, and only the last six digits count: "FF5B8BFF"
// gives 0xFF5B8BFF. Three digits are not doubled as in CSS, so "FFF" gives 0xFF000FFF.
std::optional<QRgb> parseHexEntry(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('#'));
    t = t.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    if (t.isEmpty()) return std::nullopt;
    // Accumulated as a magnitude; anything past a signed 64-bit value is refused, never wrapped.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (QChar c : t) {
        int digit;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) digit = c.unicode() - 'a' + 10;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
        else return std::nullopt;
        // Tested before multiplying, so that the next line cannot pass the limit or wrap around.
        if (magnitude > (limit - quint64(digit)) / 16) return std::nullopt;
        magnitude = magnitude * 16 + quint64(digit);
    }
    // Two's complement keeps the low bits of a negative number as the number itself has them.
    const quint64 bits = negative ? ~magnitude + 1 : magnitude;
    return QRgb(0xFF000000u | quint32(bits & 0xFFFFFFu));
}

Hsv Hsv::fromArgb(QRgb argb) {
    const double r = qRed(argb) / 255.0, g = qGreen(argb) / 255.0, b = qBlue(argb) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double chroma = max - min;
    double hue = 0;
    if (chroma > 0) {
        // fmod keeps the sign, so a red with more blue than green comes out negative and is lifted
        // by 360 below: 0xFFFF0080 gives about -30.1, then 329.9. Greys skip this block and keep
        // hue 0.
        if (max == r) hue = 60 * std::fmod((g - b) / chroma, 6.0);
        else if (max == g) hue = 60 * ((b - r) / chroma + 2);
        else hue = 60 * ((r - g) / chroma + 4);
    }
    if (hue < 0) hue += 360;
    if (hue >= 360) hue -= 360;
    return {qAlpha(argb) / 255.0, hue, max == 0 ? 0.0 : chroma / max, max};
}

QRgb Hsv::toArgb() const {
    const double chroma = value * saturation;
    // The double fmod brings any finite hue, negative ones included, into one turn before it is
    // cut into six sectors: -30 becomes 330 and then 5.5, the last sector, where red is strongest
    // and blue gets x.
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    if (h < 1) r = chroma, g = x;
    else if (h < 2) r = x, g = chroma;
    else if (h < 3) g = chroma, b = x;
    else if (h < 4) g = x, b = chroma;
    else if (h < 5) r = x, b = chroma;
    else r = chroma, b = x;
    return qRgba(channel(r + m), channel(g + m), channel(b + m), channel(alpha));
}

double hueAt(double x, double y, double side) {
    const double dx = x - side / 2, dy = y - side / 2;
    const double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
    // atan2 gives -180 … 180; the shift makes it one full turn. A point straight above the centre
    // has -90 and becomes 270.
    return std::fmod(degrees + 360.0, 360.0);
}

}  // namespace vantrel
