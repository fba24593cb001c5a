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
// A field that takes a number holds what a barcode scanner typed (a burst of keys ended by Enter).
inline constexpr Text scannedNotAmount{"يبدو هذا رمزًا شريطيًا ممسوحًا وليس مبلغًا. اكتب المبلغ.",
                                       "This looks like a scanned barcode, not an amount. Type the amount.",
                                       "Ceci ressemble à un code-barres scanné, pas à un montant. Tapez le montant."};
inline constexpr Text scannedNotQuantity{"يبدو هذا رمزًا شريطيًا ممسوحًا وليس كمية. اكتب الكمية.",
                                         "This looks like a scanned barcode, not a quantity. Type the quantity.",
                                         "Ceci ressemble à un code-barres scanné, pas à une quantité. Tapez la quantité."};
inline constexpr Text scannedNotNumber{"يبدو هذا رمزًا شريطيًا ممسوحًا وليس رقمًا. اكتب الرقم.",
                                       "This looks like a scanned barcode, not a number. Type the number.",
                                       "Ceci ressemble à un code-barres scanné, pas à un nombre. Tapez le nombre."};
inline constexpr Text businessType{"نوع النشاط", "Business type", "Type d’activité"};
inline constexpr Text chooseImage{"اختر صورة", "Choose a picture", "Choisir une image"};
inline constexpr Text imageFiles{"صور", "Images", "Images"};

}  // namespace vantrel::texts
