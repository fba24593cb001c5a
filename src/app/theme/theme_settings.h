#pragma once
// The appearance settings of a store (`theme`, `theme_accent`, `theme_secondary`, `theme_font`,
// `theme_radius`, `text_scale`) read into values, each unreadable value counting as its default so
// that a damaged setting never gives a black or zero-size view.

#include <QHash>
#include <QString>

#include <optional>

#include "app/theme/theme.h"

namespace vantrel {

enum class ThemeMode { Light, Dark, System };

struct ThemeSettings {
    ThemeMode mode = ThemeMode::Light;
    std::optional<QRgb> accent;     // none: the default accent
    std::optional<QRgb> secondary;  // none: the default secondary colour
    QString font = QStringLiteral("default");
    double radius = kDefaultRadius;
    double textScale = 1.0;

    // From the store's settings map (key → text); absent keys give the defaults.
    static ThemeSettings fromSettings(const QHash<QString, QString>& settings);

    // Light or dark: "dark" → dark, "system" → `systemDark`, anything else light.
    Brightness brightness(bool systemDark) const;
    // buildTheme with these settings.
    Theme theme(Brightness brightness, const QString& lang) const;

    bool operator==(const ThemeSettings&) const = default;
};

// An ARGB colour stored as its unsigned decimal value ("4282016744"); none for empty text,
// anything that is not plain digits, and values above 0xFFFFFFFF.
std::optional<QRgb> parseArgbSetting(const QString& text);

}  // namespace vantrel
