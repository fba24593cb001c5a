#pragma once
// Texts of the till: the screen, its product area, scanning, held sales and the cart panel.

#include "l10n/l10n.h"
#include "l10n/pos_texts.h"  // shared till words: Pay, Total, Amount, Calculator, customer levels

namespace vantrel::texts {

// --- the screen ---
inline constexpr Text checkout{"الصندوق", "Checkout", "Caisse"};
inline constexpr Text hold{"تعليق", "Hold", "En attente"};
inline constexpr Text clearCart{"إفراغ السلة", "Clear cart", "Vider le panier"};
inline constexpr Text openRegister{"فتح الخزينة", "Open the register", "Ouvrir la caisse"};
inline constexpr Text productBoxes{"شكل المنتجات", "Product boxes", "Affichage des produits"};
inline constexpr Text sellGiftVoucher{"بيع قسيمة هدية", "Sell a gift voucher", "Vendre un bon cadeau"};
inline constexpr Text keyboardShortcuts{"اختصارات لوحة المفاتيح", "Keyboard shortcuts", "Raccourcis clavier"};
inline constexpr Text addFirstProduct{"إضافة منتج", "Add a product", "Ajouter un produit"};
inline constexpr Text noProductsYet{"لا توجد منتجات بعد. أضف أول منتج.", "No products yet. Add the first one.",
                                    "Aucun produit. Ajoutez le premier."};
inline constexpr Text tileCards{"بطاقات", "Cards", "Cartes"};
inline constexpr Text tileList{"قائمة مع التفاصيل", "List with details", "Liste avec détails"};
inline constexpr Text tileCompact{"مضغوط", "Compact", "Compact"};
inline constexpr Text tilePhotos{"صور كبيرة", "Large photos", "Grandes photos"};
inline constexpr Text tileButtons{"أزرار كبيرة", "Big buttons", "Gros boutons"};
inline constexpr Text moreActions{"المزيد", "More", "Plus"};

// --- scanning and search ---
inline constexpr Text scanOrSearch{"امسح الرمز الشريطي أو ابحث", "Scan a barcode or search",
                                   "Scannez le code-barres ou recherchez"};
inline constexpr Text productNotFound{"لم يتم العثور على المنتج", "Product not found", "Produit introuvable"};
inline constexpr Text createProduct{"إنشاء المنتج", "Create product", "Créer le produit"};

// --- held sales ("Customer " + n) ---
inline constexpr Text heldCustomer{"زبون ", "Customer ", "Client "};
inline constexpr Text deleteThisItem{"هل تريد الحذف؟", "Delete this item?", "Supprimer cet élément ?"};

// --- a line or a sale past what one payment settles; figures already isolated ---
// "“Cheese” would come to 10 000 000 000 000 DA: a line comes to at most 1 000 000 000 DA."
inline QString tillLineTooLarge(const L& l, const QString& name, const QString& amount, const QString& limit) {
    const QString n = isolate(name);
    return l.pick(QStringLiteral("سيبلغ «%1» %2، والسطر لا يتجاوز %3.").arg(n, amount, limit),
                  QStringLiteral("“%1” would come to %2: a line comes to at most %3.").arg(n, amount, limit),
                  QStringLiteral("« %1 » reviendrait à %2 : une ligne revient au plus à %3.").arg(n, amount, limit));
}
// A product an older PC priced past what a price takes: "“Crane X” is priced at 104 000 000 DA: the
// till sells at most 100 000 000 DA a unit. Lower its price first."
inline QString tillUnitPriceTooLarge(const L& l, const QString& name, const QString& price, const QString& limit) {
    const QString n = isolate(name);
    return l.pick(QStringLiteral("سعر «%1» هو %2، والصندوق لا يبيع بأكثر من %3 للوحدة. خفّض سعره أولًا.").arg(n, price, limit),
                  QStringLiteral("“%1” is priced at %2: the till sells at most %3 a unit. Lower its price first.")
                      .arg(n, price, limit),
                  QStringLiteral("« %1 » est au prix de %2 : la caisse vend au plus %3 l'unité. Baissez d'abord son "
                                 "prix.")
                      .arg(n, price, limit));
}
// At Pay: "This sale comes to 1 200 000 000 DA: a sale comes to at most 1 000 000 000 DA, what one
// payment settles. Take a line off or lower it."
inline QString tillSaleTooLarge(const L& l, const QString& total, const QString& limit) {
    return l.pick(QStringLiteral("يبلغ هذا البيع %1، والبيع لا يتجاوز %2، وهو ما تسدّده دفعة واحدة. احذف سطرًا أو "
                                 "خفّضه.")
                      .arg(total, limit),
                  QStringLiteral("This sale comes to %1: a sale comes to at most %2, what one payment settles. Take a "
                                 "line off or lower it.")
                      .arg(total, limit),
                  QStringLiteral("Cette vente revient à %1 : une vente revient au plus à %2, ce qu'un paiement règle. "
                                 "Retirez ou baissez une ligne.")
                      .arg(total, limit));
}

// --- the cart panel ---
inline constexpr Text cartEmpty{"السلة فارغة. اختر منتجًا أو امسح رمزه.", "Cart is empty. Pick a product or scan its code.",
                                "Panier vide. Choisissez un produit ou scannez son code."};
inline constexpr Text saleDiscount{"تخفيض على البيع", "Discount on the sale", "Remise sur la vente"};
inline constexpr Text discount{"تخفيض", "Discount", "Remise"};
inline constexpr Text customer{"الزبون", "Customer", "Client"};
inline constexpr Text quantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text unitPrice{"سعر الوحدة", "Unit price", "Prix unitaire"};
inline constexpr Text save{"حفظ", "Save", "Enregistrer"};
inline constexpr Text whyRemoved{"لماذا تُحذف؟", "Why is it removed?", "Pourquoi le retirer ?"};
inline constexpr Text reasonChangedMind{"غيّر الزبون رأيه", "Customer changed their mind", "Le client a changé d'avis"};
inline constexpr Text reasonEntryMistake{"خطأ في الإدخال", "Entry mistake", "Erreur de saisie"};
inline constexpr Text reasonTooExpensive{"غالٍ جدا", "Too expensive", "Trop cher"};
inline constexpr Text reasonDamaged{"سلعة تالفة", "Damaged item", "Article abîmé"};

}  // namespace vantrel::texts
