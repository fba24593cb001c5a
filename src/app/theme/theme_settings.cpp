/*
 * Reads a store's text settings into typed values and passes them on to buildTheme. Each key is
 * read by itself, so a bad value leaves its own field at the default and the others untouched.
 * theme() takes a brightness already decided, which brightness() works out from the mode and the
 * system's state. textScale does not enter the Theme; it is an argument of the Theme's font() and
 * styleSheet().
 */
#include "app/theme/theme_settings.h"

#include <cmath>

namespace vantrel {

namespace {

// A decimal number (fraction allowed); none for empty, unreadable or non-finite text.
std::optional<double> parseReal(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<QRgb> parseArgbSetting(const QString& text) {
    const QString t = text.trimmed();
    // 4294967295, the largest 32-bit value, has ten digits. Longer text is refused even if it only
    // has leading zeros.
    if (t.isEmpty() || t.size() > 10) return std::nullopt;
    for (QChar c : t) {
        // Refuses signs, a "0x" prefix, inner spaces and digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok);
    // Ten digits can still exceed 32 bits, as 9999999999 does; "4282016744" passes and is
    // 0xFF3A63E8.
    if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<QRgb>(v);
}

ThemeSettings ThemeSettings::fromSettings(const QHash<QString, QString>& settings) {
    ThemeSettings s;
    const QString mode = settings.value(QStringLiteral("theme"));
    if (mode == QLatin1String("dark")) {
        s.mode = ThemeMode::Dark;
    } else if (mode == QLatin1String("system")) {
        s.mode = ThemeMode::System;
    }
    s.accent = parseArgbSetting(settings.value(QStringLiteral("theme_accent")));
    s.secondary = parseArgbSetting(settings.value(QStringLiteral("theme_secondary")));
    const QString font = settings.value(QStringLiteral("theme_font"));
    if (font == QLatin1String("cairo") || font == QLatin1String("tajawal") || font == QLatin1String("inter")) {
        s.font = font;
    }
    // A negative radius cannot be drawn; a zero or negative scale would make every text vanish.
    if (auto r = parseReal(settings.value(QStringLiteral("theme_radius"))); r && *r >= 0) s.radius = *r;
    if (auto k = parseReal(settings.value(QStringLiteral("text_scale"))); k && *k > 0) s.textScale = *k;
    return s;
}

Brightness ThemeSettings::brightness(bool systemDark) const {
    switch (mode) {
    case ThemeMode::Dark:
        return Brightness::Dark;
    case ThemeMode::System:
        return systemDark ? Brightness::Dark : Brightness::Light;
    case ThemeMode::Light:
        break;
    }
    return Brightness::Light;
}

Theme ThemeSettings::theme(Brightness b, const QString& lang) const {
    return buildTheme(b, lang, accent, font, secondary, radius);
}

}  // namespace vantrel
