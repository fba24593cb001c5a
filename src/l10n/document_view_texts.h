#pragma once
// Texts of the document view and of the reception of a purchase order.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- totals ---
inline constexpr Text docTotalExclVat{"المجموع خارج الرسم", "Total excl. VAT", "Total HT"};
inline constexpr Text docVat{"الرسم على القيمة المضافة", "VAT", "TVA"};
inline constexpr Text docDeliveryFees{"مصاريف التوصيل", "Delivery fees", "Frais de livraison"};
inline constexpr Text docStampDuty{"حقوق الطابع", "Stamp duty", "Droit de timbre"};
inline constexpr Text docTotal{"المجموع", "Total", "Total"};

// --- actions ---
inline constexpr Text docReceive{"استلام", "Receive", "Réceptionner"};
inline constexpr Text docConvertToInvoice{"تحويل إلى فاتورة", "Convert to invoice", "Transformer en facture"};
inline constexpr Text docCreditNote{"مرتجع", "Credit note", "Avoir"};
inline constexpr Text docCancelDocument{"إلغاء الوثيقة", "Cancel document", "Annuler le document"};
inline constexpr Text docCancelQuestion{"إلغاء هذه الوثيقة؟ سيتم إرجاع المخزون والدفعات.",
                                        "Cancel this document? Stock and payments will be reversed.",
                                        "Annuler ce document ? Le stock et les paiements seront rétablis."};
inline constexpr Text docSaved{"تم حفظ الوثيقة", "Document saved", "Document enregistré"};

// "received 4 of 10" under an order line; the quantities already written by formatQty.
inline QString docReceivedOf(const L& l, const QString& received, const QString& ordered) {
    // Only the Arabic sentence needs the numbers kept left to right.
    return l.pick(QStringLiteral("استُلم %1 من %2").arg(isolate(received), isolate(ordered)),
                  QStringLiteral("received %1 of %2").arg(received, ordered),
                  QStringLiteral("reçu %1 sur %2").arg(received, ordered));
}

}  // namespace vantrel::texts
