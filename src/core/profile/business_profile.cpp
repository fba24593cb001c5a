#include "core/profile/business_profile.h"

namespace vantrel {

QString BusinessProfile::name(const QString& lang) const {
    if (lang == QLatin1String("ar")) return QString::fromUtf8(names.ar);
    if (lang == QLatin1String("en")) return QString::fromUtf8(names.en);
    // French is the fallback of profile names; every profile has all three, so the id never shows.
    return QString::fromUtf8(names.fr);
}

}  // namespace vantrel
