#include "app/theme/ui_fonts.h"

#include <QDir>
#include <QFontDatabase>

#include <optional>

namespace vantrel {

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
    loaded = result;
    return *loaded;
}

}  // namespace vantrel
