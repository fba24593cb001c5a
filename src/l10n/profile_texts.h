/*
 * Gives each kind of business a display name as a compile-time constant holding three wordings, in
 * the order Arabic, English, French. Nothing here computes or keeps state, and being inline, the
 * constants can be included by several source files without duplicate definitions. A new entry has
 * to keep the order of the languages, since the strings are told apart by position alone.
 */
#pragma once
// Names of the business profiles, as the setup and settings screens list them.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text profileShop{"متجر", "Shop", "Boutique"};
inline constexpr Text profileWholesale{"بيع بالجملة", "Wholesale", "Commerce de gros"};
inline constexpr Text profilePharmacy{"صيدلية", "Pharmacy", "Pharmacie / parapharmacie"};
inline constexpr Text profileRestaurant{"مطعم / مقهى", "Restaurant / café", "Restaurant / café"};
inline constexpr Text profileWorkshop{"ورشة تصليح", "Repair workshop", "Atelier de réparation"};
inline constexpr Text profileClothing{"ملابس وأحذية", "Clothing and shoes", "Vêtements et chaussures"};
inline constexpr Text profileBakery{"مخبزة / حلويات", "Bakery / pastry", "Boulangerie / pâtisserie"};
inline constexpr Text profileButcher{"جزارة / خضر وفواكه", "Butcher / greengrocer", "Boucherie / fruits et légumes"};
// The French wording says more than "Boutique", which is already the whole French name of the
// plain shop.
inline constexpr Text profilePhones{"محل هواتف", "Phone shop", "Boutique de téléphonie"};
inline constexpr Text profileHardware{"مواد البناء / خردوات", "Hardware / building supplies",
                                      "Quincaillerie / matériaux"};
inline constexpr Text profileCosmetics{"مواد التجميل", "Cosmetics", "Cosmétiques"};
inline constexpr Text profileStationery{"مكتبة / أدوات مدرسية", "Stationery / bookshop", "Librairie / papeterie"};
inline constexpr Text profileCarparts{"قطع غيار السيارات", "Car parts", "Pièces auto"};
inline constexpr Text profileGym{"قاعة رياضة / نادي", "Gym / club", "Salle de sport / club"};
inline constexpr Text profileSalon{"صالون حلاقة / تجميل", "Hair / beauty salon", "Salon de coiffure / beauté"};
// The bracketed words set this entry apart from plain wholesale: here the wholesaler delivers.
inline constexpr Text profileDistribution{"توزيع بالجملة", "Distribution (delivering wholesaler)",
                                          "Distribution (grossiste livreur)"};

}  // namespace vantrel::texts
