/*
 * Supplies the wording of the settings screen as compile-time constants, each a Text filled with
 * three strings in the fixed order Arabic, English, French. One entry, lockMinutes, is a function,
 * because its text carries a number known only at run time. Nothing here holds state, and no call
 * depends on an earlier one. The definitions are inline, so several source files can include them
 * without clashing at link time. They share the namespace vantrel::texts with the other text
 * headers, so a new name must differ from theirs too.
 */
#pragma once
// Texts of the settings screen: its groups and section titles, the business, checkout, printing,
// sound, full-screen, integrations and about sections.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- groups and section titles ---
inline constexpr Text settingsTitle{"الإعدادات", "Settings", "Paramètres"};
// A string is tied to its language by its position alone. All three have the same type, so
// swapping two of them still compiles and shows only on screen.
inline constexpr Text settingsGroupLook{"المظهر واللغة", "Appearance & language", "Apparence et langue"};
inline constexpr Text settingsLanguage{"اللغة", "Language", "Langue"};
inline constexpr Text settingsAppearance{"تخصيص المظهر", "Customize the appearance", "Personnaliser l'apparence"};
inline constexpr Text settingsSounds{"الأصوات", "Sounds", "Sons"};
inline constexpr Text settingsBusiness{"المؤسسة", "Business", "Entreprise"};
inline constexpr Text settingsInvoicing{"الفوترة", "Invoicing", "Facturation"};
inline constexpr Text settingsBusinessType{"نوع النشاط", "Business type", "Type d’activité"};
inline constexpr Text settingsStores{"المحلات", "Stores", "Magasins"};
inline constexpr Text settingsGroupCheckout{"البيع والطباعة", "Checkout & printing", "Caisse et impression"};
inline constexpr Text settingsCheckout{"الصندوق", "Checkout", "Caisse"};
inline constexpr Text settingsPrinting{"الطباعة", "Printing", "Impression"};
inline constexpr Text settingsShortcuts{"اختصارات لوحة المفاتيح", "Keyboard shortcuts", "Raccourcis clavier"};
inline constexpr Text settingsGroupUsers{"المستخدمون والأمان", "Users & security", "Utilisateurs et sécurité"};
inline constexpr Text settingsUsers{"المستخدمون", "Users", "Utilisateurs"};
inline constexpr Text settingsRoles{"الأدوار والصلاحيات", "Roles and permissions", "Rôles et autorisations"};
inline constexpr Text settingsGroupData{"البيانات والمزامنة", "Data & sync", "Données et synchronisation"};
inline constexpr Text settingsBackup{"النسخ الاحتياطي", "Backup", "Sauvegarde"};
inline constexpr Text settingsSync{"المزامنة", "Sync", "Synchronisation"};
inline constexpr Text settingsData{"البيانات", "Data", "Données"};
inline constexpr Text settingsIntegrations{"الربط مع خدمات أخرى", "Integrations", "Intégrations"};
inline constexpr Text settingsAbout{"حول البرنامج", "About", "À propos"};

// --- business ---
inline constexpr Text companyName{"اسم المؤسسة", "Business name", "Nom de l’entreprise"};
inline constexpr Text companyPhone{"الهاتف", "Phone", "Téléphone"};
inline constexpr Text companyAddress{"العنوان", "Address", "Adresse"};
// The Arabic text spells the identifier out and keeps the Latin abbreviation in brackets; English
// and French show the abbreviation alone. The NIS and RC entries below follow the same pattern.
inline constexpr Text companyNif{"رقم التعريف الجبائي (NIF)", "NIF", "NIF"};
inline constexpr Text companyNis{"رقم التعريف الإحصائي (NIS)", "NIS", "NIS"};
inline constexpr Text companyRc{"رقم السجل التجاري (RC)", "RC", "RC"};
inline constexpr Text settingsSave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text settingsSaved{"تم الحفظ", "Saved", "Enregistré"};
// Claims two things the caller must have made true before showing it: the save did not go through,
// and the fields have been filled again with the stored values. What the user had typed is then no
// longer on screen, hence the request to check and save once more.
inline constexpr Text settingsChangedMeanwhile{
    "تغيّرت هذه البيانات في الأثناء (استرجاع نسخة أو حاسوب آخر). تُعرض الآن القيم المحفوظة: راجعها ثم احفظ.",
    "These details changed meanwhile (a restore or another PC). The stored values are shown again: check them, then save.",
    "Ces informations ont changé entre-temps (restauration ou autre PC). Les valeurs enregistrées sont de nouveau affichées : vérifiez-les, puis enregistrez."};
// The label fixes the unit and the meaning of zero: the value is a percentage, so 1 reads as 1 %,
// not as a fraction like 0.01, and 0 switches the duty off. Code that reads the field has to agree
// with both.
inline constexpr Text stampDuty{"حقوق الطابع على الدفع نقدًا (%، 0 = معطلة)", "Stamp duty on cash payments (%, 0 = off)",
                                "Droit de timbre sur paiement en espèces (%, 0 = désactivé)"};
inline constexpr Text currencyLabel{"العملة", "Currency", "Devise"};

// --- checkout and security ---
inline constexpr Text autoPrintReceipt{"طباعة الوصل تلقائيا بعد كل بيع", "Print the receipt automatically after each sale",
                                       "Imprimer le ticket automatiquement après chaque vente"};
inline constexpr Text cashierMaxDiscount{"أقصى تخفيض للصرافين (%)", "Maximum discount for cashiers (%)",
                                         "Remise maximale pour les caissiers (%)"};
inline constexpr Text touchMode{"وضع اللمس (أزرار كبيرة)", "Touch mode (large buttons)", "Mode tactile (grands boutons)"};
inline constexpr Text posCalculator{"الآلة الحاسبة في شاشة البيع", "Calculator on the checkout screen",
                                    "Calculatrice sur l'écran de caisse"};
inline constexpr Text productBoxes{"شكل المنتجات", "Product boxes", "Affichage des produits"};
// Introduces the choices noRounding, round5 and round10. The direction is spelled out in the
// English label only: rounding down takes a cash total of 1238 DA to 1235 with the step of 5 and
// to 1230 with the step of 10.
inline constexpr Text cashRounding{"تقريب المبالغ النقدية إلى", "Round cash totals down to", "Arrondir les totaux en espèces à"};
inline constexpr Text noRounding{"بدون تقريب", "No rounding", "Pas d'arrondi"};
// The currency is written in Latin letters in Arabic too, so the three strings are equal; all
// three are still given because Text is filled by position.
inline constexpr Text round5{"5 DA", "5 DA", "5 DA"};
inline constexpr Text round10{"10 DA", "10 DA", "10 DA"};
// The first half of a sentence that scaleWeight or scalePrice completes: "Weighing-scale labels
// contain" and then "the weight". That is why those two start in lower case and carry their
// article; reword the three together.
inline constexpr Text scaleMode{"ملصقات الميزان تحتوي على", "Weighing-scale labels contain",
                                "Les étiquettes de balance contiennent"};
inline constexpr Text scaleWeight{"الوزن", "the weight", "le poids"};
inline constexpr Text scalePrice{"السعر", "the price", "le prix"};
inline constexpr Text autoLock{"القفل بعد عدم النشاط", "Lock after inactivity", "Verrouiller après inactivité"};
// Needed beside lockMinutes, which has no special case for zero and would give "0 min" instead of
// saying that the lock is off.
inline constexpr Text lockNever{"أبدا", "Never", "Jamais"};
inline constexpr Text settingsNewRecoveryCode{"رمز استرجاع جديد", "New recovery code", "Nouveau code de secours"};
inline constexpr Text settingsChangeMyPin{"تغيير رمزي", "Change my PIN", "Changer mon code"};
// "<n> min", "<n> د"
inline QString lockMinutes(const L& l, int minutes) {
    // QString::number writes plain digits without grouping, whatever the language: 1440 becomes
    // "1440".
    const QString n = QString::number(minutes);
    // English and French share the abbreviation "min", yet it is passed twice because pick takes
    // one string for each language. An abbreviation also avoids plural forms: 1 gives "1 min" and
    // 15 gives "15 min".
    return l.pick(n + QStringLiteral(" د"), n + QStringLiteral(" min"), n + QStringLiteral(" min"));
}

// --- printing ---
inline constexpr Text logoHeading{"الشعار", "Logo", "Logo"};
inline constexpr Text chooseLogo{"اختيار شعار", "Choose a logo", "Choisir un logo"};
inline constexpr Text removeLogo{"إزالة", "Remove", "Retirer"};
inline constexpr Text logoOnReceipt{"الشعار على وصولات 80 مم (أبيض وأسود)", "Logo on 80 mm receipts (black and white)",
                                    "Logo sur les tickets 80 mm (noir et blanc)"};
// Promises that the earlier logo is still in place, so the chosen file has to be decoded before
// the stored logo is touched.
inline constexpr Text logoUnreadable{"تعذرت قراءة هذا الملف كصورة. بقي الشعار كما كان.",
                                     "This file cannot be read as a picture. The logo was kept.",
                                     "Ce fichier ne peut pas être lu comme une image. Le logo est inchangé."};
inline constexpr Text pictureFiles{"صور", "Pictures", "Images"};
inline constexpr Text receiptFooter{"تذييل الوصل", "Receipt footer", "Bas du ticket"};
// The text opens with its own mark for an example ("e.g." in English), so it cannot be mistaken
// for a footer already set.
inline constexpr Text receiptFooterHint{"مثال: شكرا! السلعة المباعة لا تُرد بعد 7 أيام.",
                                        "e.g. Thank you! Goods are not taken back after 7 days.",
                                        "ex. Merci ! Marchandise non reprise après 7 jours."};
inline constexpr Text invoiceNotes{"نص أسفل الفواتير", "Text at the bottom of invoices", "Texte en bas des factures"};
inline constexpr Text invoiceNotesHint{"شروط الدفع، رقم الحساب البنكي، بيانات قانونية…",
                                       "Payment conditions, bank details (RIB), legal mentions…",
                                       "Conditions de paiement, RIB, mentions légales…"};
inline constexpr Text invoiceColour{"لون الفواتير", "Invoice colour", "Couleur des factures"};
inline constexpr Text receiptPrinter{"طابعة الوصولات (80 مم)", "Receipt printer (80 mm)", "Imprimante tickets (80 mm)"};
inline constexpr Text a4Printer{"طابعة A4", "A4 printer", "Imprimante A4"};
inline constexpr Text askEachTime{"السؤال في كل مرة", "Ask each time", "Demander à chaque fois"};
// Points to the Windows settings of the receipt printer, since the drawer is opened from there.
// The French text is two adjacent literals that the compiler joins: the space ending the first
// keeps "de" apart from "l'imprimante", and a comma between them would make a fourth string.
inline constexpr Text cashDrawerNote{
    "لفتح درج النقود مع كل وصل، فعّل خيار «فتح الدرج» في إعدادات Windows لطابعة الوصولات.",
    "To open the cash drawer with each receipt, turn on \"open drawer\" in the receipt printer's Windows settings.",
    "Pour ouvrir le tiroir-caisse à chaque ticket, activez « ouvrir le tiroir » dans les paramètres Windows de "
    "l'imprimante tickets."};

// --- sounds and full screen ---
inline constexpr Text soundEffects{"المؤثرات الصوتية (المسح، الإضافة، الدفع، الخطأ)",
                                   "Sound effects (scan, add, payment, error)",
                                   "Effets sonores (scan, ajout, paiement, erreur)"};
inline constexpr Text soundTest{"تجربة", "Test", "Tester"};
inline constexpr Text startFullScreen{"البدء بملء الشاشة", "Start in full screen", "Démarrer en plein écran"};
// The key is named in the wording itself, here and in fullScreenF11 of shell_texts.h, so moving
// the shortcut to another key means changing both.
inline constexpr Text fullScreenHint{"المفتاح F11 يشغّل أو يوقف ملء الشاشة في أي وقت.",
                                     "F11 switches full screen on and off at any time.",
                                     "F11 active ou désactive le plein écran à tout moment."};

// --- integrations ---
inline constexpr Text integrationSms{"رسائل SMS للزبائن", "SMS to customers", "SMS aux clients"};
inline constexpr Text integrationCard{"الدفع بـ CIB / الذهبية", "CIB / Edahabia payment", "Paiement CIB / Edahabia"};
inline constexpr Text integrationShop{"كتالوج / متجر إلكتروني", "Online catalogue / shop", "Catalogue / boutique en ligne"};
inline constexpr Text integrationDelivery{"شركات التوصيل (Yalidine…)", "Delivery companies (Yalidine…)",
                                          "Sociétés de livraison (Yalidine…)"};
inline constexpr Text integrationSocial{"طلبات فيسبوك / إنستغرام", "Facebook / Instagram orders",
                                        "Commandes Facebook / Instagram"};
inline constexpr Text comingSoon{"قريبا", "Coming soon", "Bientôt"};

// --- about ---
inline constexpr Text versionWord{"الإصدار", "Version", "Version"};
inline constexpr Text checkForUpdates{"البحث عن تحديثات", "Check for updates", "Rechercher des mises à jour"};
// Holds the same three strings as download in shell_texts.h. The names differ because both live in
// one namespace, where a second download would be a redefinition in any source that includes both
// headers.
inline constexpr Text downloadWord{"تحميل", "Download", "Télécharger"};
// Fits only a check that was completed and found nothing newer. After a failed check it would tell
// an outdated PC that it is current, which is why updateCheckFailed exists.
inline constexpr Text latestVersion{"لديك أحدث إصدار.", "You have the latest version.", "Vous avez la dernière version."};
// The missing connection is put as a question, so the sentence stays true when the check failed
// for another cause.
inline constexpr Text updateCheckFailed{"تعذر البحث عن تحديثات (لا يوجد إنترنت؟).", "Could not check for updates (no internet?).",
                                        "Impossible de vérifier les mises à jour (pas d’internet ?)."};
// Kept apart from a failed check because trying again cannot help: the build itself has no updates
// set up.
inline constexpr Text updatesNotSetUp{"التحديثات غير مفعلة في هذه النسخة من البرنامج.",
                                      "Updates are not set up in this build of the program.",
                                      "Les mises à jour ne sont pas configurées dans cette version du programme."};
inline constexpr Text showTourAgain{"إعادة عرض الجولة الإرشادية", "Show the guided tour again", "Revoir la visite guidée"};

}  // namespace vantrel::texts
