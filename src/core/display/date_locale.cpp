/*
 * Adds the region to plain "ar" only; "ar_DZ" passes through.
 */
#include "core/display/date_locale.h"

namespace vantrel {

QString dateLocale(const QString& languageCode) {
    return languageCode == QLatin1String("ar") ? QStringLiteral("ar_DZ") : languageCode;
}

}  // namespace vantrel
