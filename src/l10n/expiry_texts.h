/*
 * Supplies the wording for expiry lists, for receiving a batch and for the expiry tile. The
 * constants are fixed in three languages and chosen by an `L`, while the day count takes the `L`
 * itself because its number is known only at run time.
 */
#pragma once
// Texts of the expiry screen, the batch reception dialog and the expiring-batches tile.

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

inline constexpr Text expiryTitle{"تواريخ الصلاحية", "Expiry dates", "Péremptions"};
inline constexpr Text expiryReceiveBatch{"استلام دفعة", "Receive a batch", "Réceptionner un lot"};
inline constexpr Text expirySearch{"بحث", "Search", "Rechercher"};
inline constexpr Text expiryExpired{"منتهي الصلاحية", "Expired", "Périmé"};
// The 30 is written into the literals, here and in `expiryTileTitle`, so another period means
// editing both texts by hand.
inline constexpr Text expiryWithin30{"خلال 30 يوما", "Within 30 days", "Sous 30 jours"};
inline constexpr Text expiryWithin90{"خلال 90 يوما", "Within 90 days", "Sous 90 jours"};
inline constexpr Text expiryAll{"الكل", "All", "Tous"};
inline constexpr Text expiryNoBatchesHere{"لا توجد دفعات هنا.", "No batches here.", "Aucun lot ici."};
inline constexpr Text expiryBatchNo{"رقم الدفعة", "Batch no.", "N° de lot"};
inline constexpr Text expiryBatchRemaining{"المتبقي", "Remaining", "Restant"};
inline constexpr Text expiryDeleteThisItem{"هل تريد الحذف؟", "Delete this item?", "Supprimer cet élément ?"};
inline constexpr Text expiryPickAProduct{"اختر منتجًا", "Pick a product", "Choisissez un produit"};
inline constexpr Text expiryDateLabel{"تاريخ انتهاء الصلاحية", "Expiry date", "Date de péremption"};
inline constexpr Text expiryBatchQuantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text expiryAddToStock{"إضافة إلى المخزون", "Add to stock", "Ajouter au stock"};
// The hint is there to prevent counting goods twice: once by the purchase and again by the batch.
inline constexpr Text expiryAddToStockHint{"أوقفه إذا أُدخلت السلعة من قبل عبر المشتريات",
                                     "Turn off if the goods were already entered through a purchase",
                                     "Désactivez si la marchandise a déjà été saisie par un achat"};
inline constexpr Text expiryBatchSave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text expiryBatchSaved{"تم الحفظ", "Saved", "Enregistré"};
inline constexpr Text expiryTileTitle{"تنتهي صلاحيتها خلال 30 يوما", "Expiring within 30 days",
                                       "Périment sous 30 jours"};
inline constexpr Text expiryPickExpiryDate{"اختر التاريخ", "Pick a date", "Choisir la date"};

// "12 d": the days left to an expiry.
inline QString expiryDaysLeft(const L& l, int64_t days) {
    // A minus sign is kept, so -3 days reads "-3 d" in English; there is no separate wording for a
    // date already past.
    const QString n = QString::number(days);
    // Only the Arabic wording isolates the number, so that its digits and sign keep their order
    // beside right-to-left text.
    return l.pick(isolate(n) + QStringLiteral(" يوم"), n + QStringLiteral(" d"), n + QStringLiteral(" j"));
}

}  // namespace vantrel::texts
