/*
 * Defines constants that each hold one wording in Arabic, English and French, in that order, for
 * an `L` to choose from when the text is shown. Being `inline constexpr`, each is built at compile
 * time and is one object however many sources include the header. All share the `vantrel::texts`
 * namespace with the other text headers, so the `look` and `wheel` prefixes keep short words such
 * as "Light" or "Pay" from colliding.
 */
#pragma once
// Texts of the appearance editor and its colour wheel. "Cancel" and "Confirm" are the common ones.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text lookCustomize{"تخصيص المظهر", "Customize the appearance", "Personnaliser l'apparence"};
inline constexpr Text lookLight{"فاتح", "Light", "Clair"};
inline constexpr Text lookDark{"داكن", "Dark", "Sombre"};
inline constexpr Text lookSystem{"حسب الجهاز", "Like the device", "Comme l'appareil"};
inline constexpr Text lookTheme{"المظهر", "Theme", "Thème"};
inline constexpr Text lookMainColour{"اللون الرئيسي", "Main colour", "Couleur principale"};
inline constexpr Text lookSecondColour{"اللون الثانوي", "Second colour", "Couleur secondaire"};
inline constexpr Text lookFont{"الخط", "Font", "Police"};
inline constexpr Text lookDefaultFont{"Vantrel (افتراضي)", "Vantrel (default)", "Vantrel (par défaut)"};
inline constexpr Text lookTextSize{"حجم النص", "Text size", "Taille du texte"};
inline constexpr Text lookCorners{"الزوايا", "Corners", "Coins"};
// The three corner words agree in gender and number with `lookCorners` (French "Coins", so
// "Carrés"), and would read wrongly beside another noun.
inline constexpr Text lookSquare{"مربعة", "Square", "Carrés"};
inline constexpr Text lookNormal{"عادية", "Normal", "Normaux"};
inline constexpr Text lookRound{"مستديرة", "Round", "Arrondis"};
inline constexpr Text lookBackToDefault{"الإعدادات الافتراضية", "Back to default", "Par défaut"};
inline constexpr Text lookApply{"تطبيق", "Apply", "Appliquer"};
inline constexpr Text lookPreview{"معاينة", "Preview", "Aperçu"};
inline constexpr Text lookTodaysSales{"مبيعات اليوم", "Today's sales", "Ventes du jour"};
inline constexpr Text lookScanHint{"امسح الرمز الشريطي أو ابحث", "Scan a barcode or search",
                                   "Scannez le code-barres ou recherchez"};
// Same Arabic and English as `actionPay`, but the French differs ("Encaisser" here, "Payer"
// there), so the two are not interchangeable.
inline constexpr Text lookPay{"دفع", "Pay", "Encaisser"};

inline constexpr Text wheelTitle{"لون مخصص", "Custom colour", "Couleur personnalisée"};
inline constexpr Text wheelStrength{"التشبع", "Strength", "Intensité"};
inline constexpr Text wheelBrightness{"السطوع", "Brightness", "Luminosité"};
inline constexpr Text wheelHex{"HEX", "HEX", "HEX"};

}  // namespace vantrel::texts
