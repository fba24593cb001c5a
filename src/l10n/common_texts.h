#pragma once
// Texts shared by many screens: dialog buttons, notices and field checks.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text cancel{"إلغاء", "Cancel", "Annuler"};
inline constexpr Text confirm{"تأكيد", "Confirm", "Confirmer"};
inline constexpr Text undo{"تراجع", "Undo", "Annuler"};
inline constexpr Text close{"إغلاق", "Close", "Fermer"};
// Over a form opened by a user whose role may not change what it shows.
inline constexpr Text viewOnly{"للاطلاع فقط: دورك لا يسمح بتغيير هذا.", "View only: your role cannot change this.",
                               "Consultation seule : votre rôle ne permet pas de modifier ceci."};
inline constexpr Text back{"رجوع", "Back", "Retour"};
inline constexpr Text enterValidNumber{"أدخل رقمًا صحيحًا", "Enter a valid number", "Entrez un nombre valide"};
// A field that takes whole numbers only (a percentage of whole points, a number of seats).
inline constexpr Text enterWholeNumber{"أدخل عددًا صحيحًا بلا كسور", "Enter a whole number", "Entrez un nombre entier"};
inline constexpr Text enterCountAboveZero{"أدخل عددًا صحيحًا أكبر من 0", "Enter a whole number above 0",
                                          "Entrez un nombre entier supérieur à 0"};
inline constexpr Text businessType{"نوع النشاط", "Business type", "Type d’activité"};
inline constexpr Text chooseImage{"اختر صورة", "Choose a picture", "Choisir une image"};
inline constexpr Text imageFiles{"صور", "Images", "Images"};

}  // namespace vantrel::texts
