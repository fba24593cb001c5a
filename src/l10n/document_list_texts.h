/*
 * Words the tabs of the sales and purchases lists, what an empty tab says, the buttons that add a
 * document and the overdue tile, in Arabic, English and French. The add-button texts serve twice,
 * as the button and as the title of the page it opens, so a change shows in both places.
 */
#pragma once
// Texts of the sales and purchases lists, their add buttons and the overdue-invoices tile.

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

// --- tabs ---
inline constexpr Text docTabSales{"المبيعات", "Sales", "Ventes"};
inline constexpr Text docTabQuotes{"عروض الأسعار", "Quotes", "Devis"};
inline constexpr Text docTabProformas{"الفواتير الشكلية", "Proformas", "Proformas"};
inline constexpr Text docTabDeliveries{"وصولات التسليم", "Delivery notes", "Bons de livraison"};
inline constexpr Text docTabSalesReturns{"المرتجعات", "Returns", "Avoirs"};
inline constexpr Text docTabPurchases{"المشتريات", "Purchases", "Achats"};
inline constexpr Text docTabOrders{"الطلبيات", "Orders", "Commandes"};
// Kept apart from docTabSalesReturns although the Arabic and English are equal: French calls a
// customer's return "Avoirs" and a return to a supplier "Retours".
inline constexpr Text docTabPurchaseReturns{"المرتجعات", "Returns", "Retours"};

// --- empty tabs ---
inline constexpr Text docsEmptySales{"لا توجد عمليات بعد.", "Nothing here yet.", "Aucune opération pour l’instant."};
inline constexpr Text docsEmptyQuotes{"لا توجد عروض أسعار بعد.", "No quotes yet.", "Aucun devis pour l’instant."};
inline constexpr Text docsEmptyDeliveries{"لا توجد وصولات تسليم بعد.", "No delivery notes yet.",
                                          "Aucun bon de livraison."};
inline constexpr Text docsEmptyReturns{"لا توجد مرتجعات بعد.", "No returns yet.", "Aucun avoir pour l’instant."};
inline constexpr Text docsEmptyPurchases{"لا توجد مشتريات بعد.", "No purchases yet.", "Aucun achat pour l’instant."};
inline constexpr Text docsEmptyOrders{"لا توجد طلبيات بعد.", "No purchase orders yet.", "Aucun bon de commande."};

// --- add buttons: the editor's page title of a kind ---
inline constexpr Text newDocQuote{"عرض سعر جديد", "New quote", "Nouveau devis"};
inline constexpr Text newDocPurchase{"شراء جديد", "New purchase", "Nouvel achat"};
inline constexpr Text newDocCreditNote{"مرتجع", "Credit note", "Avoir"};
inline constexpr Text newDocDelivery{"توصيل جديد", "New delivery", "Nouvelle livraison"};
inline constexpr Text newDocProforma{"فاتورة شكلية جديدة", "New proforma", "Nouvelle proforma"};
inline constexpr Text newDocOrder{"طلب شراء جديد", "New purchase order", "Nouveau bon de commande"};
// Names the supplier because the goods go the other way than with newDocCreditNote, which is for a
// customer's return.
inline constexpr Text newDocPurchaseReturn{"إرجاع جديد للمورد", "New return to supplier", "Nouveau retour fournisseur"};
inline constexpr Text newDocInvoice{"فاتورة جديدة", "New invoice", "Nouvelle facture"};

// --- the overdue-invoices tile ---
inline constexpr Text overdueInvoices{"فواتير متأخرة", "Overdue invoices", "Factures en retard"};

inline QString daysLate(const L& l, int64_t days) {
    // Only the Arabic passes the digits through isolate(), as they stand in the middle of a
    // right-to-left sentence. 12 gives "12 days late" and "12 j de retard". The value is worded as
    // it comes, so it is the caller that picks the invoices that are late.
    const QString n = QString::number(days);
    return l.pick(QStringLiteral("متأخرة %1 يوما").arg(isolate(n)), n + QStringLiteral(" days late"),
                  n + QStringLiteral(" j de retard"));
}

}  // namespace vantrel::texts
