#pragma once
// Texts of the catalogue: the products screen, the product form, its price history and loss
// dialogs, the barcode labels dialog and the product import.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- products screen ---
inline constexpr Text prodTitle{"المنتجات", "Products", "Produits"};
inline constexpr Text prodImport{"استيراد من Excel", "Import from Excel", "Importer depuis Excel"};
inline constexpr Text prodTemplate{"تحميل النموذج", "Download the template", "Télécharger le modèle"};
inline constexpr Text prodBulk{"تغيير الأسعار جماعيا", "Change prices in bulk", "Modifier les prix en masse"};
inline constexpr Text prodLabels{"طباعة الملصقات", "Print barcode labels", "Imprimer des étiquettes"};
inline constexpr Text prodNew{"منتج جديد", "New product", "Nouveau produit"};
inline constexpr Text prodSearchHint{"امسح الرمز الشريطي أو ابحث", "Scan a barcode or search",
                                     "Scannez le code-barres ou recherchez"};
inline constexpr Text prodCategories{"الأصناف", "Categories", "Catégories"};
inline constexpr Text prodEmpty{"لا توجد منتجات بعد. أضف أول منتج.", "No products yet. Add the first one.",
                                "Aucun produit. Ajoutez le premier."};
inline constexpr Text prodAdjust{"تعديل المخزون", "Adjust stock", "Ajuster le stock"};
inline constexpr Text prodActualQty{"الكمية الحقيقية الآن", "Actual quantity now", "Quantité réelle actuelle"};
inline constexpr Text prodSave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text prodStockAdjusted{"تم تعديل المخزون", "Stock adjusted", "Stock ajusté"};
inline constexpr Text prodCategory{"الصنف", "Category", "Catégorie"};
inline constexpr Text prodAllCategories{"كل الفئات", "All categories", "Toutes les catégories"};
inline constexpr Text prodChangePercent{"التغيير بالنسبة المئوية (مثال 5 أو -10)", "Change in % (e.g. 5 or -10)",
                                        "Variation en % (ex. 5 ou -10)"};
inline constexpr Text prodRoundTo{"التقريب إلى", "Round to", "Arrondir à"};
inline constexpr Text prodNoRounding{"بدون تقريب", "No rounding", "Pas d'arrondi"};
inline constexpr Text prodMenu{"المزيد", "More", "Plus"};

// --- product form ---
inline constexpr Text prodEdit{"تعديل المنتج", "Edit product", "Modifier le produit"};
// The title of a product shown to a role that may not change it.
inline constexpr Text prodView{"المنتج", "Product", "Produit"};
inline constexpr Text prodDelete{"حذف", "Delete", "Supprimer"};
inline constexpr Text prodName{"الاسم", "Name", "Nom"};
inline constexpr Text prodBarcode{"الرمز الشريطي", "Barcode", "Code-barres"};
inline constexpr Text prodNoCategory{"بدون صنف", "No category", "Sans catégorie"};
inline constexpr Text prodNewCategory{"صنف جديد", "New category", "Nouvelle catégorie"};
inline constexpr Text prodPrice{"سعر البيع", "Selling price", "Prix de vente"};
inline constexpr Text prodCost{"سعر الشراء", "Purchase cost", "Prix d’achat"};
inline constexpr Text prodPrice2{"سعر نصف الجملة", "Semi-wholesale price", "Prix demi-gros"};
inline constexpr Text prodPrice3{"سعر الجملة", "Wholesale price", "Prix de gros"};
inline constexpr Text prodUnit{"الوحدة", "Unit", "Unité"};
inline constexpr Text prodRate{"النسبة", "Rate", "Taux"};
inline constexpr Text prodTrack{"متابعة المخزون", "Track stock", "Suivre le stock"};
inline constexpr Text prodQuick{"زر سريع في الصندوق", "Quick button at the checkout", "Bouton rapide à la caisse"};
inline constexpr Text prodOpening{"المخزون الأولي", "Opening stock", "Stock initial"};
inline constexpr Text prodMinStock{"حد التنبيه", "Alert threshold", "Seuil d’alerte"};
inline constexpr Text prodVariants{"المقاسات والألوان", "Sizes and colours", "Tailles et couleurs"};
inline constexpr Text prodSizes{"المقاسات (مثال: S, M, L, XL أو 38-45)", "Sizes (e.g. S, M, L, XL or 38-45)",
                                "Tailles (ex. S, M, L, XL ou 38-45)"};
inline constexpr Text prodColours{"الألوان (مثال: أسود، أبيض، أزرق)", "Colours (e.g. black, white, blue)",
                                  "Couleurs (ex. noir, blanc, bleu)"};
inline constexpr Text prodPhoto{"صورة", "Photo", "Photo"};
inline constexpr Text prodLocation{"الرف / المكان", "Shelf / location", "Rayon / emplacement"};
inline constexpr Text prodExtra{"رموز شريطية أخرى (مفصولة بفواصل)", "Other barcodes (comma separated)",
                                "Autres codes-barres (séparés par des virgules)"};
inline constexpr Text prodNote{"ملاحظة", "Note", "Note"};
inline constexpr Text prodLoss{"تسجيل خسارة", "Record a loss", "Déclarer une perte"};
inline constexpr Text prodHistory{"سجل الأسعار", "Price history", "Historique des prix"};
inline constexpr Text prodRequired{"هذا الحقل مطلوب", "This field is required", "Ce champ est obligatoire"};
inline constexpr Text prodTooLong{"النص طويل جدًا", "This text is too long", "Ce texte est trop long"};
inline constexpr Text prodBarcodeTaken{"هذا الرمز الشريطي مستعمل لمنتج آخر:",
                                       "This barcode already belongs to another product:",
                                       "Ce code-barres appartient déjà à un autre produit :"};
inline constexpr Text prodOpenThat{"فتح هذا المنتج", "Open that product", "Ouvrir ce produit"};
inline constexpr Text prodSaved{"تم الحفظ", "Saved", "Enregistré"};
inline constexpr Text prodDeleteAsk{"هل تريد الحذف؟", "Delete this item?", "Supprimer cet élément ?"};
inline constexpr Text prodDeleted{"تم الحذف", "Deleted", "Supprimé"};

// --- price history and loss ---
inline constexpr Text prodNoData{"لا توجد بيانات لهذه الفترة.", "No data for this period.",
                                 "Aucune donnée pour cette période."};
inline constexpr Text prodBySupplier{"الأسعار حسب المورد", "Prices by supplier", "Prix par fournisseur"};
inline constexpr Text prodQuantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text prodLossReason{"السبب (مكسور، منتهي الصلاحية، مسروق…)", "Reason (broken, expired, stolen…)",
                                     "Motif (cassé, périmé, volé…)"};

// --- labels ---
inline constexpr Text labelsAssign{"إعطاء رمز شريطي للمنتجات التي ليس لها رمز",
                                   "Give a barcode to products that have none",
                                   "Attribuer un code-barres aux produits qui n'en ont pas"};
inline constexpr Text labelsSheet{"ورقة A4 (3 × 8)", "A4 sheet (3 × 8)", "Planche A4 (3 × 8)"};
inline constexpr Text labelsRoll{"طابعة ملصقات 40 × 30 مم", "Label printer 40 × 30 mm",
                                 "Imprimante étiquettes 40 × 30 mm"};
inline constexpr Text labelsCopies{"عدد النسخ لكل منتج", "Copies of each", "Exemplaires de chaque"};
inline constexpr Text labelsShowPrice{"إظهار السعر", "Show the price", "Afficher le prix"};
inline constexpr Text labelsPrint{"طباعة", "Print", "Imprimer"};
inline constexpr Text labelsPrintFailed{"تعذرت الطباعة", "Printing failed", "L’impression a échoué"};
inline constexpr Text labelsBuilding{"جارٍ تحضير الملصقات…", "Preparing the labels…", "Préparation des étiquettes…"};

// --- import ---
inline constexpr Text importFieldName{"الاسم", "Name", "Nom"};
inline constexpr Text importFieldBarcode{"الرمز الشريطي", "Barcode", "Code-barres"};
inline constexpr Text importFieldPrice{"سعر البيع", "Selling price", "Prix de vente"};
inline constexpr Text importFieldCost{"سعر الشراء", "Purchase cost", "Prix d’achat"};
inline constexpr Text importFieldStock{"الكمية", "Quantity", "Quantité"};
inline constexpr Text importFieldCategory{"الصنف", "Category", "Catégorie"};
inline constexpr Text importFieldUnit{"الوحدة", "Unit", "Unité"};
inline constexpr Text importFieldVat{"الرسم على القيمة المضافة", "VAT", "TVA"};
inline constexpr Text importFieldMinStock{"حد التنبيه", "Alert threshold", "Seuil d’alerte"};
inline constexpr Text importFieldSku{"المرجع", "Reference", "Référence"};
inline constexpr Text importExplain{"المنتجات الموجودة (نفس الرمز الشريطي أو نفس الاسم) تُحدَّث، وعمود الكمية يحدد المخزون.",
                                    "Existing products (same barcode or same name) are updated; a quantity column "
                                    "sets the stock.",
                                    "Les produits existants (même code-barres ou même nom) sont mis à jour ; une "
                                    "colonne quantité fixe le stock."};
inline constexpr Text importWhich{"ماذا يحتوي كل عمود؟", "Which column holds what?", "Quelle colonne contient quoi ?"};
inline constexpr Text importNotUsed{"غير مستخدم", "Not used", "Non utilisée"};
inline constexpr Text importAction{"استيراد", "Import", "Importer"};
inline constexpr Text importNeedName{"اختر العمود الذي يحتوي على اسم المنتج.",
                                     "Choose the column holding the product name.",
                                     "Choisissez la colonne du nom du produit."};
inline constexpr Text importUnreadable{"تعذرت قراءة هذا الملف. استعمل ملف \u200E.xlsx\u200E أو \u200E.csv\u200E.",
                                       "This file can't be read. Use an .xlsx or .csv file.",
                                       "Ce fichier ne peut pas être lu. Utilisez un fichier .xlsx ou .csv."};
inline constexpr Text importNulCharacters{
    "يحتوي هذا الملف على محارف NUL، فلا يمكن استيراده. احفظه بصيغة CSV ‏(UTF-8) ثم أعد المحاولة.",
    "This file holds NUL characters, so it can't be imported. Save it as CSV (UTF-8) and try again.",
    "Ce fichier contient des caractères NUL : il ne peut pas être importé. Enregistrez-le en CSV (UTF-8) et "
    "réessayez."};
inline constexpr Text importFilesFilter{"جداول", "Spreadsheets", "Tableurs"};

// The fields as a sentence names them ("the price is …").
inline constexpr Text importTheName{"الاسم", "the name", "le nom"};
inline constexpr Text importTheBarcode{"الرمز الشريطي", "the barcode", "le code-barres"};
inline constexpr Text importThePrice{"السعر", "the price", "le prix"};
inline constexpr Text importTheCost{"سعر الشراء", "the cost", "le prix d’achat"};
inline constexpr Text importTheStock{"الكمية", "the quantity", "la quantité"};
inline constexpr Text importTheCategory{"الصنف", "the category", "la catégorie"};
inline constexpr Text importTheUnit{"الوحدة", "the unit", "l’unité"};
inline constexpr Text importTheVat{"الرسم على القيمة المضافة", "the VAT", "la TVA"};
inline constexpr Text importTheMinStock{"حد التنبيه", "the alert threshold", "le seuil d’alerte"};
inline constexpr Text importTheSku{"المرجع", "the reference", "la référence"};

// "row {row}: {the field} is a formula with no value saved; open and save the file in a
// spreadsheet program": a row left out of an import. `field` from the texts above.
inline QString importFormulaWithoutValue(const L& l, int64_t row, const Text& field) {
    const QString r = isolate(QString::number(row));
    return l.pick(QStringLiteral("السطر %1: %2 صيغة بلا قيمة محفوظة؛ افتح الملف واحفظه في برنامج جداول بيانات")
                      .arg(r, l(field)),
                  QStringLiteral("row %1: %2 is a formula with no value saved; open and save the file in a "
                                 "spreadsheet program")
                      .arg(r, l(field)),
                  QStringLiteral("ligne %1 : %2 est une formule sans valeur enregistrée ; ouvrez et enregistrez le "
                                 "fichier dans un tableur")
                      .arg(r, l(field)));
}

// "row {row}: {the field} “{cell}” cannot be read as a number": a row left out of an import.
// `field` from the texts above; `cell` as the file holds it.
inline QString importCellUnreadable(const L& l, int64_t row, const Text& field, const QString& cell) {
    const QString r = isolate(QString::number(row)), c = isolate(cell);
    return l.pick(QStringLiteral("السطر %1: تعذرت قراءة %2 «%3» كرقم").arg(r, l(field), c),
                  QStringLiteral("row %1: %2 “%3” cannot be read as a number").arg(r, l(field), c),
                  QStringLiteral("ligne %1 : impossible de lire %2 « %3 » comme un nombre").arg(r, l(field), c));
}

// "row {row}: {the field} “{cell}” is above 100 %": a row left out of an import for a VAT rate no
// rate field takes. `field` from the texts above; `cell` as the file holds it.
inline QString importRateAboveHundred(const L& l, int64_t row, const Text& field, const QString& cell) {
    const QString r = isolate(QString::number(row)), c = isolate(cell), most = isolate(QStringLiteral("100\u00A0%"));
    return l.pick(QStringLiteral("السطر %1: %2 «%3» يتجاوز %4").arg(r, l(field), c, most),
                  QStringLiteral("row %1: %2 “%3” is above %4").arg(r, l(field), c, most),
                  QStringLiteral("ligne %1\u00A0: %2 «\u00A0%3\u00A0» dépasse %4").arg(r, l(field), c, most));
}

// "row {row}: {the field} “{cell}” is above {limit}": a row left out of an import for a price no
// product's form takes. `field` from the texts above; `cell` as the file holds it; `limit` written
// as the program writes an amount, already isolated.
inline QString importPriceTooLarge(const L& l, int64_t row, const Text& field, const QString& cell,
                                   const QString& limit) {
    const QString r = isolate(QString::number(row)), c = isolate(cell);
    return l.pick(QStringLiteral("السطر %1: %2 «%3» يتجاوز %4").arg(r, l(field), c, limit),
                  QStringLiteral("row %1: %2 “%3” is above %4").arg(r, l(field), c, limit),
                  QStringLiteral("ligne %1\u00A0: %2 «\u00A0%3\u00A0» dépasse %4").arg(r, l(field), c, limit));
}

// What a column's cell holds when it refuses an import: "Nothing was imported: row 3, column
// “Price” holds a negative number."
inline constexpr Text importNegativeNumber{"عدد سالب", "a negative number", "un nombre négatif"};

// "… and {n} more rows", after the first rows listed.
inline QString importMoreRows(const L& l, int64_t n) {
    const QString count = isolate(QString::number(n));
    return l.pick(QStringLiteral("… و%1 أسطر أخرى").arg(count), QStringLiteral("… and %1 more rows").arg(count),
                  QStringLiteral("… et %1 autres lignes").arg(count));
}

inline constexpr Text importRowsSkipped{"أسطر لم تُستورد", "Rows not imported", "Lignes non importées"};

// Under a price or a cost the product holds past what the field takes (an older PC's figure): it is
// kept and may only come down. Named, as two such fields stand side by side with their words across
// the line. `limit` already isolated.
inline QString prodKeptAsStored(const L& l, const QString& field, const QString& limit) {
    return l.pick(QStringLiteral("«%1» محفوظ من قبل: يتجاوز %2 الذي يقبله هذا الحقل، يمكن تخفيضه لا رفعه.").arg(field, limit),
                  QStringLiteral("“%1” kept from before: above the %2 this field takes, it can be lowered, not raised.")
                      .arg(field, limit),
                  QStringLiteral("« %1 » conservé d'avant : au-delà des %2 que ce champ accepte, il peut baisser, pas monter.")
                      .arg(field, limit));
}

}  // namespace vantrel::texts
