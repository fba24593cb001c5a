/*
 * Supplies the wording for several helpers as compile-time constants only, each in Arabic, English
 * and French order, leaving any joining to the caller. Some are whole labels or sentences; others
 * are pieces with a space at one end, where a count or a version number is attached. That space is
 * the only gap between the two parts, so trimming it runs them together. The notices also rely on
 * titles and update wording that this header does not define, and every name here must stay unique
 * within `vantrel::texts`.
 */
#pragma once
// Texts of the assistance around the screens: keyboard shortcuts, notices, the global search,
// the guided tour and the notice of what is new.

#include "l10n/common_texts.h"
#include "l10n/l10n.h"
#include "l10n/shell_texts.h"

namespace vantrel::texts {

// --- keyboard shortcuts: the named actions ---
inline constexpr Text actionFocusSearch{"بحث / مسح", "Search / scan", "Rechercher / scanner"};
// Names the action in the shortcut list. The French is "Payer", unlike the "Encaisser" of
// `lookPay`, so merging the two constants would change one of the wordings.
inline constexpr Text actionPay{"دفع", "Pay", "Payer"};
inline constexpr Text actionPayCredit{"بيع بالكريدي", "Sell on credit", "Vendre à crédit"};
inline constexpr Text actionHold{"تعليق البيع", "Put the sale on hold", "Mettre la vente en attente"};
inline constexpr Text actionRemoveLast{"حذف آخر مادة", "Remove the last item", "Retirer le dernier article"};
inline constexpr Text actionQtyUp{"آخر مادة +1", "Last item +1", "Dernier article +1"};
inline constexpr Text actionQtyDown{"آخر مادة \u22121", "Last item \u22121", "Dernier article \u22121"};
inline constexpr Text actionClearCart{"إفراغ السلة", "Clear the cart", "Vider le panier"};
inline constexpr Text actionPrintLast{"طباعة آخر وصل", "Print the last receipt", "Imprimer le dernier ticket"};
inline constexpr Text actionRepeatLast{"تكرار آخر بيع", "Repeat the last sale", "Répéter la dernière vente"};
inline constexpr Text actionNewItem{"جديد (منتج، زبون\u2026)", "New (product, customer\u2026)",
                                    "Nouveau (produit, client\u2026)"};

inline constexpr Text keyboardShortcuts{"اختصارات لوحة المفاتيح", "Keyboard shortcuts", "Raccourcis clavier"};
inline constexpr Text pressNewKey{"اضغط على المفتاح أو التركيبة الجديدة\u2026", "Press the new key or combination\u2026",
                                  "Appuyez sur la nouvelle touche ou combinaison\u2026"};
// Same three wordings as `lookBackToDefault`, but a separate constant: rewording one leaves the
// other as it was.
inline constexpr Text backToDefault{"الإعدادات الافتراضية", "Back to default", "Par défaut"};

// --- notices (title: `notifications`; the update sentence: `newVersionPrefix`/`newVersionSuffix`) ---
inline constexpr Text allGood{"كل شيء على ما يرام: لا شيء يحتاج انتباهك.", "All good: nothing needs your attention.",
                              "Tout va bien : rien à signaler."};
// A notice's button that takes it off the list on this PC once it was dealt with.
inline constexpr Text noticeHandled{"تمت المعالجة", "Handled", "Traité"};
// Starts with a space because the count goes directly in front: 3 gives "3 products are low on
// stock". The notices below follow the same pattern, except `noticeBackupNever`.
inline constexpr Text noticeLowStock{" منتجات مخزونها منخفض", " products are low on stock", " produits en stock bas"};
// The 30 days are written into all three wordings, not filled in. If the period used to select
// lots changes, each language has to be edited with it, or the notice will state the wrong period.
inline constexpr Text noticeExpiring{" دفعات تنتهي صلاحيتها خلال 30 يوما", " lots expire within 30 days",
                                     " lots périment sous 30 jours"};
inline constexpr Text noticeOverdue{" فواتير متأخرة", " invoices are overdue", " factures en retard"};
inline constexpr Text noticeCheques{" شيكات للصرف قريبا", " cheques to cash soon", " chèques à encaisser bientôt"};
// A piece to follow a count, whereas `salesOnHold` in the cash texts builds the full sentence from
// a placeholder. A change of terms for held sales has to be made in both.
inline constexpr Text noticeHeld{" مبيعات معلّقة في الصندوق", " sales on hold at the checkout",
                                 " ventes en attente à la caisse"};
// The backup reminder: with a known age the count of days is written first, as in the others.
inline constexpr Text noticeBackupDays{" يوما دون نسخة احتياطية: احفظ بياناتك الآن",
                                       " days without a backup: save your data now",
                                       " jours sans sauvegarde : sauvegardez vos données maintenant"};
// A complete sentence with no leading space, for when there is no backup to count days from. With
// an age of 12 days, `noticeBackupDays` gives "12 days without a backup: save your data now"
// instead.
inline constexpr Text noticeBackupNever{"لم تُحفظ أي نسخة احتياطية بعد: احفظ بياناتك الآن",
                                        "No backup has been made yet: save your data now",
                                        "Aucune sauvegarde pour l'instant : sauvegardez vos données maintenant"};

// --- global search ---
inline constexpr Text searchHint{"منتج، رمز شريطي، زبون، مورد، رقم فاتورة…",
                                 "Product, barcode, customer, supplier, invoice number…",
                                 "Produit, code-barres, client, fournisseur, n° de facture…"};
inline constexpr Text searchProducts{"المنتجات", "Products", "Produits"};
// One label covers both customers and suppliers, so it cannot tell the reader which of the two a
// result is.
inline constexpr Text searchParties{"الزبائن / الموردون", "Customers / Suppliers", "Clients / Fournisseurs"};
inline constexpr Text searchSales{"المبيعات", "Sales", "Ventes"};

// --- guided tour ---
inline constexpr Text tourSkip{"تخطي", "Skip", "Passer"};
inline constexpr Text tourNext{"التالي", "Next", "Suivant"};
inline constexpr Text tourGo{"لنبدأ", "Let's go", "C'est parti"};
// Titles and texts pair up by number, from 1 to 5: `tourTitle1` goes with `tourText1`, and so on.
// Inserting a step in the middle means renumbering both halves of the later pairs, or a title will
// stand over another step's text.
inline constexpr Text tourTitle1{"مرحبا بك في Vantrel", "Welcome to Vantrel", "Bienvenue dans Vantrel"};
inline constexpr Text tourText1{"كل ما تحتاجه لتسيير نشاطك، حتى بدون إنترنت. إليك جولة سريعة.",
                                "Everything you need to run your business, even without internet. Here is a quick tour.",
                                "Tout pour gérer votre activité, même sans internet. Voici une visite rapide."};
inline constexpr Text tourTitle2{"البيع في الصندوق", "Sell at the checkout", "Vendez à la caisse"};
// F12 and F3 are plain words inside each translation, so this text does not follow a change of
// key. The French is two adjacent literals that the compiler joins; the space after "imprimez" is
// what separates it from "le ticket".
inline constexpr Text tourText2{
    "امسح المنتجات أو اضغط عليها ثم F12 للدفع. علّق البيع بـ F3، أعد الباقي واطبع الوصل.",
    "Scan or tap products, then F12 to pay. Hold a sale with F3, give change, print the receipt.",
    "Scannez ou touchez les produits, puis F12 pour payer. Mettez en attente avec F3, rendez la monnaie, imprimez "
    "le ticket."};
inline constexpr Text tourTitle3{"المنتجات والمخزون", "Products and stock", "Produits et stock"};
// Five literals but only three texts: a comma ends a language, and a line break without one
// continues it. A stray comma after "you're warned before " would push the rest of the English
// into the French position.
inline constexpr Text tourText3{
    "أضف منتجاتك أو استوردها من Excel. يتحدّث المخزون مع كل بيع وشراء وتُنبَّه قبل النفاد.",
    "Add products or import them from Excel. The stock updates with every sale and purchase; you're warned before "
    "running out.",
    "Ajoutez vos produits ou importez-les depuis Excel. Le stock se met à jour à chaque vente et achat ; vous êtes "
    "prévenu avant la rupture."};
inline constexpr Text tourTitle4{"الزبائن والديون", "Customers and debts", "Clients et crédits"};
inline constexpr Text tourText4{
    "بِع بالكريدي، سجّل الدفعات، اطبع كشف حساب أو أرسل تذكيرا عبر واتساب.",
    "Sell on credit, record payments, print a statement or send a WhatsApp reminder.",
    "Vendez à crédit, enregistrez les paiements, imprimez un relevé ou envoyez un rappel WhatsApp."};
inline constexpr Text tourTitle5{"التقارير والإعدادات", "Reports and settings", "Rapports et paramètres"};
inline constexpr Text tourText5{
    "تابع مبيعاتك وهامشك وربحك. في الإعدادات: الشعار، المستخدمون، الطابعات، النسخ الاحتياطي ومظهر البرنامج.",
    "See your sales, margin and profit. In Settings: your logo, users, printers, backups and the look of the app.",
    "Suivez ventes, marge et bénéfice. Dans Paramètres : logo, utilisateurs, imprimantes, sauvegardes et "
    "apparence."};

// --- what is new ---
inline constexpr Text whatsNewPrefix{"الجديد في الإصدار ", "What's new in version ", "Nouveautés de la version "};

}  // namespace vantrel::texts
