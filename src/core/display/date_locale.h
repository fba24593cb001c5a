#pragma once
// The locale name for dates spelled with month or weekday names.

#include <QString>

namespace vantrel {

// "ar" → "ar_DZ" (Algerian Arabic month names, Latin digits); any other code unchanged.
QString dateLocale(const QString& languageCode);

}  // namespace vantrel
