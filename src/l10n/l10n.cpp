/*
 * Converts between language codes and `Lang`, picks one of three wordings and puts item counts
 * into words. Arabic is the fallback throughout: the switches leave their Arabic case by `break`
 * and return after it, so a value outside the enum gives Arabic too.
 */
#include "l10n/l10n.h"

namespace vantrel {

Lang langFromCode(const QString& code) {
    // The match is exact and case-sensitive: "FR" or "fr_FR" gives Arabic.
    if (code == QLatin1String("fr")) return Lang::Fr;
    if (code == QLatin1String("en")) return Lang::En;
    return Lang::Ar;
}

QString langCode(Lang lang) {
    switch (lang) {
    case Lang::En:
        return QStringLiteral("en");
    case Lang::Fr:
        return QStringLiteral("fr");
    case Lang::Ar:
        break;
    }
    return QStringLiteral("ar");
}

QString L::pick(const char* ar, const char* en, const char* fr) const {
    switch (lang_) {
    case Lang::En:
        return QString::fromUtf8(en);
    case Lang::Fr:
        return QString::fromUtf8(fr);
    case Lang::Ar:
        break;
    }
    return QString::fromUtf8(ar);
}

QString L::pick(const QString& ar, const QString& en, const QString& fr) const {
    switch (lang_) {
    case Lang::En:
        return en;
    case Lang::Fr:
        return fr;
    case Lang::Ar:
        break;
    }
    return ar;
}

QString L::items(int64_t count) const {
    const QString n = QString::number(count);
    switch (lang_) {
    case Lang::En:
        if (count == 0) return QStringLiteral("no items");
        if (count == 1) return QStringLiteral("1 item");
        return n + QStringLiteral(" items");
    case Lang::Fr:
        if (count == 0) return QStringLiteral("aucun article");
        if (count == 1) return QStringLiteral("1 article");
        return n + QStringLiteral(" articles");
    case Lang::Ar:
        break;
    }
    if (count == 0) return QStringLiteral("لا مواد");
    if (count == 1) return QStringLiteral("مادة واحدة");
    if (count == 2) return QStringLiteral("مادتان");
    // Arabic plural categories: "few" for 3–10 (mod 100) takes the plural noun, the rest the singular.
    const int64_t rest = count % 100;
    // 103 leaves 3 and takes the plural noun; 11 and 102 take the singular.
    if (rest >= 3 && rest <= 10) return n + QStringLiteral(" مواد");
    return n + QStringLiteral(" مادة");
}

// An empty text comes back as two characters, so callers test for emptiness before isolating.
QString isolate(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

}  // namespace vantrel
