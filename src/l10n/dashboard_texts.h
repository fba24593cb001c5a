/*
 * Holds the dashboard's fixed wording as compile-time constants, each with its Arabic, English and
 * French form in that order.
 */
#pragma once
// Texts of the dashboard.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text dashOpenCheckout{"افتح الصندوق", "Open checkout", "Ouvrir la caisse"};
inline constexpr Text dashTodaysSales{"مبيعات اليوم", "Today’s sales", "Ventes du jour"};
// The Arabic here speaks of sale operations, which suits a number of sales, while dashTodaysSales
// speaks of the sales themselves: the two are not interchangeable.
inline constexpr Text dashSalesToday{"عمليات البيع اليوم", "Sales today", "Ventes aujourd’hui"};
inline constexpr Text dashCustomerDebts{"ديون الزبائن", "Customer debts", "Crédits clients"};
inline constexpr Text dashLowStock{"مخزون منخفض", "Low stock", "Stock bas"};
inline constexpr Text dashRecentSales{"آخر المبيعات", "Recent sales", "Dernières ventes"};
inline constexpr Text dashWalkInCustomer{"زبون عابر", "Walk-in customer", "Client de passage"};
inline constexpr Text dashNoSalesYet{"لا توجد مبيعات بعد. ابدأ من الصندوق.", "No sales yet. Start from the checkout.",
                                 "Aucune vente pour l’instant. Commencez par la caisse."};

}  // namespace vantrel::texts
