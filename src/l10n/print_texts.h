#pragma once
// Fixed texts of printed output: document kinds and the words of the 80 mm ticket.

#include "l10n/l10n.h"

namespace vantrel::texts {

// Document kinds, as printed titles and list labels. Any unknown kind reads as a sales receipt.
inline constexpr Text kindReceipt{"وصل بيع", "Sales receipt", "Ticket de vente"};
inline constexpr Text kindInvoice{"فاتورة", "Invoice", "Facture"};
inline constexpr Text kindQuote{"عرض سعر", "Quote", "Devis"};
inline constexpr Text kindPurchase{"شراء", "Purchase", "Achat"};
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

}  // namespace vantrel::texts
