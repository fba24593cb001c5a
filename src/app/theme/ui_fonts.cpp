#include "app/theme/ui_fonts.h"

#include "app/theme/marks_font.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <optional>
#include <utility>

namespace vantrel {

namespace {

// Every text family falls back, before any system font, on the marks font and then on Inter (the
// bundled family that has the most symbols: "⚠", "●", "⌫"): the program's own characters come from
// fonts it ships, and a line holding them is as tall as one without, whatever the system holds.
// A substitution applies wherever a family is named (the theme's font, a style sheet's
// font-family), which a list of families set on the application font would not.
void addMarksFallback(UiFontsResult& result) {
    const int id = QFontDatabase::addApplicationFontFromData(marksFontData());
    if (id < 0) {
        result.failed << marksFontFamily();
        return;
    }
    const QString marks = QFontDatabase::applicationFontFamilies(id).value(0, marksFontFamily());
    const QString symbols = QStringLiteral("Inter");
    for (const QString& family : std::as_const(result.families)) {
        if (family.startsWith(QLatin1String("Material"))) continue;
        QStringList fallbacks{marks};
        if (family != symbols && result.families.contains(symbols)) fallbacks << symbols;
        QFont::insertSubstitutions(family, fallbacks);
    }
    result.families << marks;
}

}  // namespace

const UiFontsResult& loadUiFonts(const QString& assetsDir) {
    static std::optional<UiFontsResult> loaded;
    if (loaded) return *loaded;
    UiFontsResult result;
    const QStringList filters{QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff"),
                              QStringLiteral("*.woff2")};
    for (const QString& sub : {QStringLiteral("fonts/ui"), QStringLiteral("fonts/icons")}) {
        const QDir dir(assetsDir + QLatin1Char('/') + sub);
        for (const QString& name : dir.entryList(filters, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
            if (id < 0) {
                result.failed << dir.filePath(name);
                continue;
            }
            result.families << QFontDatabase::applicationFontFamilies(id);
        }
    }
    result.families.removeDuplicates();
    addMarksFallback(result);
    loaded = result;
    return *loaded;
}

}  // namespace vantrel
