/*
 * Supplies the document editor's labels, hints and save notices in Arabic, English and French, in
 * that order. One set serves both sides of the trade, so customer and supplier, or paid and
 * refunded amounts, have separate texts and the page takes those that fit its document. The two
 * functions put values into a sentence; they neither check nor format what they get beyond turning
 * a count of days into digits.
 */
#pragma once
// Texts of the document editor: its lines, side block, product picker and save notices. The page
// titles are the lists' add-button texts (document_list_texts.h).

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

// --- lines ---
inline constexpr Text editorItems{"المواد", "Items", "Articles"};
inline constexpr Text editorDescription{"الوصف", "Description", "Désignation"};
inline constexpr Text editorDelete{"حذف", "Delete", "Supprimer"};
inline constexpr Text editorQuantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text editorUnitPrice{"سعر الوحدة", "Unit price", "Prix unitaire"};
inline constexpr Text editorAddProduct{"إضافة منتج", "Add a product", "Ajouter un produit"};
// For a line that is not tied to a product of the shop, such as a service.
inline constexpr Text editorAddFree{"إضافة خدمة / سطر حر", "Add a service / free line",
                                    "Ajouter un service / ligne libre"};

// --- side block ---
inline constexpr Text editorCustomer{"الزبون", "Customer", "Client"};
inline constexpr Text editorSupplier{"المورد", "Supplier", "Fournisseur"};
inline constexpr Text editorDiscount{"تخفيض", "Discount", "Remise"};
inline constexpr Text editorDeliveryFees{"مصاريف التوصيل", "Delivery fees", "Frais de livraison"};
inline constexpr Text editorPaymentTerms{"آجال الدفع", "Payment terms", "Conditions de paiement"};
// The payment term that has no number of days; editorDays words those that do.
inline constexpr Text editorOnReceipt{"عند الاستلام", "On receipt", "À réception"};
// The part in brackets matters: these charges go into the cost of the goods, unlike
// editorDeliveryFees, whose label makes no such statement.
inline constexpr Text editorLanding{"النقل، الجمارك… (تضاف إلى التكلفة)", "Transport, customs… (added to the cost)",
                                    "Transport, douane… (ajoutés au coût)"};
inline constexpr Text editorTotalExclVat{"المجموع خارج الرسم", "Total excl. VAT", "Total HT"};
inline constexpr Text editorVat{"الرسم على القيمة المضافة", "VAT", "TVA"};
inline constexpr Text editorStampDuty{"حقوق الطابع", "Stamp duty", "Droit de timbre"};
inline constexpr Text editorTotal{"المجموع", "Total", "Total"};
inline constexpr Text editorPaymentMethod{"طريقة الدفع", "Payment method", "Mode de paiement"};
inline constexpr Text editorPaidNow{"المدفوع الآن", "Paid now", "Payé maintenant"};
// Used where money goes back, so it has to stay apart from editorPaidNow: the same figure means
// the opposite movement.
inline constexpr Text editorAmountRefunded{"المبلغ المسترجع", "Amount refunded", "Montant remboursé"};
inline constexpr Text editorRemaining{"المتبقي", "Remaining", "Restant"};
inline constexpr Text editorDepositPaid{"العربون المدفوع", "Deposit paid", "Acompte versé"};
inline constexpr Text editorNote{"ملاحظة", "Note", "Note"};
inline constexpr Text editorSave{"حفظ", "Save", "Enregistrer"};

// "30 days" in the payment terms.
inline QString editorDays(const L& l, int days) {
    // QString::number() writes plain Western digits without grouping, whatever the system's
    // language. 30 gives "30 days" and "30 jours".
    const QString n = QString::number(days);
    return l.pick(n + QStringLiteral(" يوما"), n + QStringLiteral(" days"), n + QStringLiteral(" jours"));
}

// --- product picker ---
inline constexpr Text editorPickProduct{"اختر منتجًا", "Pick a product", "Choisissez un produit"};

// --- save ---
inline constexpr Text editorAddOneItem{"أضف مادة واحدة على الأقل", "Add at least one item", "Ajoutez au moins un article"};
inline constexpr Text editorPickCustomer{"اختر الزبون", "Pick the customer", "Choisissez le client"};
inline constexpr Text editorPickSupplier{"اختر المورد", "Pick the supplier", "Choisissez le fournisseur"};
inline constexpr Text editorSaved{"تم حفظ الوثيقة", "Document saved", "Document enregistré"};
// Beside the total, while it is past what one payment settles; the figures already isolated.
// "The total would be 1 200 000 000 DA: a document comes to at most 1 000 000 000 DA, what one
// payment settles."
inline QString editorTotalTooLarge(const L& l, const QString& total, const QString& limit) {
    // In the three languages %1 is the total and %2 the limit, and one arg() call fills both in a
    // single pass. The two arrive as finished text, so no comparison is made here: the caller
    // decides when the total is past the limit and formats both amounts alike.
    return l.pick(QStringLiteral("سيبلغ المجموع %1، والمستند لا يتجاوز %2، وهو ما تسدّده دفعة واحدة.").arg(total, limit),
                  QStringLiteral("The total would be %1: a document comes to at most %2, what one payment settles.")
                      .arg(total, limit),
                  QStringLiteral("Le total serait de %1 : un document revient au plus à %2, ce qu'un paiement règle.")
                      .arg(total, limit));
}

}  // namespace vantrel::texts
