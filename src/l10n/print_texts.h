/*
 * Holds the words that appear on paper or in a PDF, along with those of the buttons and messages
 * around printing and sharing. All of them are constants, so amounts, dates and layout come from
 * the code that builds the document. Only printSharedNotOpened has a placeholder, which the caller
 * must fill with arg(); shown raw, it would display "%1" to the user. The other texts are used as
 * they stand or followed by a value.
 */
#pragma once
// Fixed texts of printed output: document kinds, the words of the 80 mm ticket, the A4 document and
// the statement, and the print and share buttons.

#include "l10n/l10n.h"

namespace vantrel::texts {

// Document kinds, as printed titles and list labels. Any unknown kind reads as a sales receipt.
inline constexpr Text kindReceipt{"وصل بيع", "Sales receipt", "Ticket de vente"};
inline constexpr Text kindInvoice{"فاتورة", "Invoice", "Facture"};
inline constexpr Text kindQuote{"عرض سعر", "Quote", "Devis"};
inline constexpr Text kindPurchase{"شراء", "Purchase", "Achat"};
// French "Avoir" is also the wording of storeCredit at the till, so in French the document and the
// credit it may give share one word. Arabic and English tell them apart, which is a reason to keep
// two constants.
inline constexpr Text kindCreditNote{"فاتورة مرتجع", "Credit note", "Avoir"};
inline constexpr Text kindDelivery{"وصل التسليم", "Delivery note", "Bon de livraison"};
inline constexpr Text kindProforma{"فاتورة شكلية", "Proforma invoice", "Facture proforma"};
inline constexpr Text kindOrder{"طلب شراء", "Purchase order", "Bon de commande"};
inline constexpr Text kindPurchaseReturn{"إرجاع للمورد", "Return to supplier", "Retour fournisseur"};

// The ticket's closing words when the shop has written no receipt footer of its own.
inline constexpr Text printThanks{"شكرًا لزيارتكم", "Thank you for your visit", "Merci de votre visite"};

// Ticket rows.
inline constexpr Text printDiscount{"تخفيض", "Discount", "Remise"};
inline constexpr Text printSubtotal{"المجموع الفرعي", "Subtotal", "Sous-total"};
inline constexpr Text printVat{"الرسم على القيمة المضافة", "VAT", "TVA"};
inline constexpr Text printTotal{"المجموع", "Total", "Total"};

// The A4 document.
inline constexpr Text printDue{"الاستحقاق", "Due", "Échéance"};
inline constexpr Text printSupplier{"المورد", "Supplier", "Fournisseur"};
inline constexpr Text printCustomer{"الزبون", "Customer", "Client"};
inline constexpr Text printDescription{"الوصف", "Description", "Désignation"};
inline constexpr Text printQuantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text printUnitPrice{"سعر الوحدة", "Unit price", "Prix unitaire"};
inline constexpr Text printTotalExclVat{"المجموع خارج الرسم", "Total excl. VAT", "Total HT"};
inline constexpr Text printDeliveryFees{"مصاريف التوصيل", "Delivery fees", "Frais de livraison"};
inline constexpr Text printStampDuty{"حقوق الطابع", "Stamp duty", "Droit de timbre"};
// The phrase is left open, with no trailing space or colon, so the caller adds the separator
// before the amount. "Arrêté(e)" covers both genders because the French document names differ:
// "Facture" is feminine, "Devis" masculine. The Arabic and English avoid the question by saying
// "document".
inline constexpr Text printAmountInWords{"أوقفت هذه الوثيقة على مبلغ", "This document is set at the amount of",
                                         "Arrêté(e) à la somme de"};
inline constexpr Text printNote{"ملاحظة", "Note", "Note"};

// The statement of account.
inline constexpr Text statementTitle{"كشف الحساب", "Statement of account", "Relevé de compte"};
inline constexpr Text statementDate{"التاريخ", "Date", "Date"};
inline constexpr Text statementDebit{"مدين", "Debit", "Débit"};
inline constexpr Text statementCredit{"دائن", "Credit", "Crédit"};
inline constexpr Text statementBalance{"الرصيد", "Balance", "Solde"};

// Printing and sharing a document.
inline constexpr Text printAction{"طباعة", "Print", "Imprimer"};
// This text, printTicket80 and printSavePdf repeat the wording of a4Page, ticket80 and savePdf in
// the till's texts. They are separate objects, so a new wording has to be made in both places to
// keep the buttons alike.
inline constexpr Text printA4Page{"فاتورة A4", "A4 page", "Format A4"};
inline constexpr Text printTicket80{"وصل 80 مم", "80 mm ticket", "Ticket 80 mm"};
inline constexpr Text printSavePdf{"حفظ PDF", "Save PDF", "Enregistrer en PDF"};
inline constexpr Text printShare{"مشاركة", "Share", "Partager"};
// %1: the file's full path.
inline constexpr Text printSharedNotOpened{"حُفظ ملف PDF في %1، ولا يوجد على هذا الجهاز برنامج يفتحه.",
                                          "The PDF was saved in %1, but no program here opens PDF files.",
                                          "Le PDF est enregistré dans %1, mais aucun programme ici n’ouvre les fichiers PDF."};
inline constexpr Text printOpenFolder{"فتح المجلد", "Open folder", "Ouvrir le dossier"};
// Unlike printSharedNotOpened, this one has no %1: it ends with a colon and the path is shown
// after it, so calling arg() on it would insert nothing. The English and French are split into
// adjacent literals that the compiler joins, and the space that closes each first piece keeps the
// words apart at the seam.
inline constexpr Text printFolderNotOpened{"تعذّر على النظام فتح المجلد. ملف PDF محفوظ هنا، انسخ مساره لتفتحه بنفسك:",
                                           "The system could not open the folder. The PDF is saved here; copy its "
                                           "path to open it yourself:",
                                           "Le système n’a pas pu ouvrir le dossier. Le PDF est enregistré ici ; "
                                           "copiez son chemin pour l’ouvrir vous-même :"};
inline constexpr Text printCopyPath{"نسخ المسار", "Copy the path", "Copier le chemin"};
inline constexpr Text printPathCopied{"نُسخ المسار", "Path copied", "Chemin copié"};
inline constexpr Text printFailed{"تعذّرت الطباعة", "Printing failed", "Échec de l'impression"};

}  // namespace vantrel::texts
