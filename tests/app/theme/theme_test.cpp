/*
 * Checks the path from stored settings to the look on screen. Text settings are read into a
 * ThemeSettings, which gives a Theme for one brightness and language; the Theme in turn gives its
 * colours, fonts, radii and style sheet. Most cases stay on plain values and compare exact colours
 * and exact style sheet text, so a changed shade or even changed spacing in a matched rule fails
 * here. The last test applies settings to the running QApplication, whose palette, font and style
 * sheet are shared state, so the order of its calls matters.
 */
#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <gtest/gtest.h>

#include "app/theme/apply_theme.h"
#include "app/theme/theme.h"
#include "app/theme/theme_settings.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

// The brightness is the caller's choice, not worked out from the "theme" setting: with no mode
// stored, passing Brightness::Dark still gives the dark scheme.
Theme themeOf(const QHash<QString, QString>& settings, Brightness b, const QString& lang = "fr") {
    return ThemeSettings::fromSettings(settings).theme(b, lang);
}

TEST(Theme, NoSettingsGiveTheLightDefaults) {
    const ThemeSettings s = ThemeSettings::fromSettings({});
    EXPECT_EQ(s.mode, ThemeMode::Light);
    // The argument says whether the system prefers dark; a fixed light mode must ignore it.
    EXPECT_EQ(s.brightness(true), Brightness::Light);
    EXPECT_EQ(s.textScale, 1.0);
    const Theme t = s.theme(s.brightness(false), "fr");
    EXPECT_EQ(t.scheme.primary.rgba(), 0xFF3A63E8u);
    EXPECT_EQ(t.scheme.secondary.rgba(), 0xFF0B7D72u);
    EXPECT_EQ(t.scheme.surface.rgba(), 0xFFF5F7FCu);
    EXPECT_EQ(t.scheme.onSurface.rgba(), 0xFF0B1220u);
    EXPECT_EQ(t.scheme.error.rgba(), 0xFFC62E45u);
    EXPECT_EQ(t.radius, 14.0);
    // Cards are rounder than the base radius: 14 gives 18 here, and 0 gives 4 in the radius test
    // below.
    EXPECT_EQ(t.cardRadius(), 18.0);
    // With the default font choice the language picks the first family: Outfit for French,
    // Alexandria for Arabic. The other one stays in the list as a fallback.
    EXPECT_EQ(t.fontFamily, QStringLiteral("Outfit"));
    EXPECT_EQ(t.fontFamilies, QStringList({"Outfit", "Alexandria"}));
    EXPECT_EQ(s.theme(Brightness::Light, "ar").fontFamily, QStringLiteral("Alexandria"));
    EXPECT_EQ(t.pageBackground.rgba(), 0xFFF7F9FDu);
}

TEST(Theme, DarkDefaults) {
    const Theme t = themeOf({{"theme", "dark"}}, Brightness::Dark);
    EXPECT_EQ(t.scheme.primary.rgba(), 0xFF5B8BFFu);
    EXPECT_EQ(t.scheme.secondary.rgba(), 0xFF22D3C5u);
    EXPECT_EQ(t.scheme.surface.rgba(), 0xFF0B1220u);
    EXPECT_EQ(t.colors.danger.rgba(), 0xFFFF7A8Au);
    EXPECT_EQ(t.colors.card.rgba(), 0xFF101A2Eu);
    // The dark border is translucent, alpha 0x1F or 31 of 255, so what lies beneath shows through
    // it; the light one is opaque.
    EXPECT_EQ(t.colors.border.rgba(), 0x1FA0B9FFu);
    EXPECT_EQ(t.pageBackground.rgba(), 0xFF070B14u);
    EXPECT_EQ(t.iconColor, t.scheme.onSurface);
}

// Colours are stored as decimal text of the whole 32-bit ARGB value. The darkened channels are
// cut, not rounded: 139 × 0.82 is 113.98 and must give 113.
TEST(Theme, CustomAccentIsDarkenedInLightModeOnly) {
    const QHash<QString, QString> settings{{"theme_accent", "4284189695"}};  // 0xFF5B8BFF
    // 91, 139, 255 each × 0.82, whole values.
    EXPECT_EQ(themeOf(settings, Brightness::Light).scheme.primary, QColor(74, 113, 209));
    EXPECT_EQ(themeOf(settings, Brightness::Dark).scheme.primary.rgba(), 0xFF5B8BFFu);
    // A custom secondary is used unchanged in both modes.
    const QHash<QString, QString> second{{"theme_secondary", "4294901760"}};  // 0xFFFF0000
    EXPECT_EQ(themeOf(second, Brightness::Light).scheme.secondary.rgba(), 0xFFFF0000u);
    EXPECT_EQ(themeOf(second, Brightness::Dark).scheme.secondary.rgba(), 0xFFFF0000u);
}

// Each bad value is read alone and the whole result compared with the defaults, so it may not
// disturb another field either. 4294967296 is one more than 32 bits hold; "DARK" shows that mode
// names are case-sensitive; "nan" and "inf" parse as floating-point numbers in many readers, yet
// must be refused.
TEST(Theme, UnreadableSettingsCountAsTheirDefaults) {
    struct Case {
        const char* key;
        const char* value;
    };
    const ThemeSettings defaults = ThemeSettings::fromSettings({});
    for (const Case& c : {Case{"theme_accent", "blue"}, Case{"theme_accent", "-1"}, Case{"theme_accent", "4294967296"},
                          Case{"theme_accent", "0x3A63E8"}, Case{"theme_accent", ""}, Case{"theme_secondary", "1e9"},
                          Case{"theme", "DARK"}, Case{"theme", "night"}, Case{"theme_font", "comic"},
                          Case{"theme_radius", "round"}, Case{"theme_radius", "-3"}, Case{"theme_radius", "nan"},
                          Case{"text_scale", "0"}, Case{"text_scale", "-1"}, Case{"text_scale", "big"},
                          Case{"text_scale", "inf"}}) {
        EXPECT_EQ(ThemeSettings::fromSettings({{c.key, c.value}}), defaults) << c.key << "=" << c.value;
    }
}

TEST(Theme, ReadableSettings) {
    const ThemeSettings s = ThemeSettings::fromSettings({{"theme", "system"},
                                                        {"theme_accent", "4282016744"},
                                                        {"theme_font", "tajawal"},
                                                        {"theme_radius", "6.5"},
                                                        {"text_scale", "1.25"}});
    EXPECT_EQ(s.mode, ThemeMode::System);
    // Only in system mode does the argument decide, so both answers are checked.
    EXPECT_EQ(s.brightness(true), Brightness::Dark);
    EXPECT_EQ(s.brightness(false), Brightness::Light);
    EXPECT_EQ(s.accent, std::optional<QRgb>(0xFF3A63E8));
    EXPECT_EQ(s.font, QStringLiteral("tajawal"));
    EXPECT_EQ(s.radius, 6.5);
    EXPECT_EQ(s.textScale, 1.25);
}

TEST(Theme, FontPairs) {
    struct Case {
        const char* key;
        const char* lang;
        const char* family;
    };
    for (const Case& c : {Case{"default", "fr", "Outfit"}, Case{"default", "ar", "Alexandria"},
                          Case{"cairo", "fr", "Cairo"}, Case{"cairo", "ar", "Cairo"}, Case{"tajawal", "en", "Tajawal"},
                          Case{"inter", "en", "Inter"}, Case{"inter", "ar", "Alexandria"},
                          Case{"unknown", "en", "Outfit"}}) {
        // Built directly, past the reading of settings, so buildTheme itself must turn an unknown
        // font key into the default pair.
        const Theme t = buildTheme(Brightness::Light, c.lang, std::nullopt, c.key, std::nullopt, 14);
        EXPECT_EQ(t.fontFamily, QString::fromLatin1(c.family)) << c.key << "/" << c.lang;
        // The chosen family first, then the fallbacks Alexandria and Outfit, none twice.
        QStringList expected{t.fontFamily, "Alexandria", "Outfit"};
        // Keeps the first of equal names: Alexandria, Alexandria, Outfit becomes Alexandria,
        // Outfit, while Cairo keeps all three.
        expected.removeDuplicates();
        EXPECT_EQ(t.fontFamilies, expected);
    }
}

TEST(Theme, RadiusZeroGivesSquareFieldsAndCardsOfFour) {
    const Theme t = themeOf({{"theme_radius", "0"}}, Brightness::Light);
    EXPECT_EQ(t.cardRadius(), 4.0);
    const QString css = t.styleSheet();
    EXPECT_TRUE(css.contains(QStringLiteral("border: 1px solid rgba(226, 231, 242, 255); border-radius: 0px;\n  padding: 13px 16px")));
    EXPECT_TRUE(css.contains(QStringLiteral("QFrame[card=\"true\"] { background-color: rgba(255, 255, 255, 255); "
                                            "border: 1px solid rgba(226, 231, 242, 255); border-radius: 4px; }")));
}

TEST(Theme, StyleSheetFillsEveryColourAndScalesOnlyText) {
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        const Theme t = buildTheme(b, "en", 0xFF123456, "inter", 0xFF654321, 9.5);
        const QString css = t.styleSheet(1.5);
        // A name alone between braces is a placeholder left unfilled. Real rule blocks hold spaces
        // and colons, so they don't match.
        EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral("\\{[A-Za-z0-9]+\\}"))));
        EXPECT_TRUE(css.contains(QStringLiteral("font-size: 33px; font-weight: 800")));  // page title 22 × 1.5
        EXPECT_TRUE(css.contains(QStringLiteral("border-radius: 9.5px")));
        // Scaled like the text, this height would be 78px.
        EXPECT_TRUE(css.contains(QStringLiteral("min-height: 52px")));  // filled buttons do not grow
    }
}

TEST(AppColors, ValuesAndBlend) {
    EXPECT_EQ(AppColors::light().ok.rgba(), 0xFF0A7550u);
    EXPECT_EQ(AppColors::light().warning.rgba(), 0xFF9A5200u);
    EXPECT_EQ(AppColors::light().card.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(AppColors::light().border.rgba(), 0xFFE2E7F2u);
    EXPECT_EQ(AppColors::dark().ok.rgba(), 0xFF22D3C5u);
    EXPECT_EQ(AppColors::dark().warning.rgba(), 0xFFF5B544u);
    const AppColors a = AppColors::light(), b = AppColors::dark();
    // The ends must give back the exact palettes, with no rounding drift.
    EXPECT_EQ(a.lerp(b, 0), a);
    EXPECT_EQ(a.lerp(b, 1), b);
    // Halves round up: red is (255 + 16) / 2 = 135.5, which gives 136.
    EXPECT_EQ(a.lerp(b, 0.5).card, QColor(136, 141, 151, 255));  // halfway between white and 0x101A2E
}

TEST(ApplyTheme, StylesTheApplicationAndFollowsTheMode) {
    test::useLook(Lang::Fr);
    // Set before the settings are applied, since system mode needs the preference to choose a
    // brightness.
    setSystemPrefersDark(true);
    applyThemeSettings({{"theme", "system"}, {"text_scale", "1.5"}}, "fr");
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    EXPECT_EQ(appColors(), currentTheme().colors);
    EXPECT_EQ(currentTextScale(), 1.5);
    EXPECT_EQ(scaledPx(12), 18);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF070B14u);
    // The base size of 14 px × 1.5.
    EXPECT_EQ(QApplication::font().pixelSize(), 21);
    EXPECT_EQ(QApplication::font().families().first(), QStringLiteral("Outfit"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    setSystemPrefersDark(false);
    // No text scale is given this time, so the size must return to 14: a scale left over from the
    // first call would show as 21.
    applyThemeSettings({{"theme", "system"}}, "ar");
    EXPECT_EQ(currentTheme().brightness, Brightness::Light);
    EXPECT_EQ(QApplication::font().families().first(), QStringLiteral("Alexandria"));
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
}

}  // namespace
}  // namespace vantrel
