/*
 * Names the program's sections in three languages, plus the sentence for a section whose screen
 * does not exist. Each entry is an inline constexpr Text holding the Arabic, English and French
 * wording in that order, so one object is shared by the whole program and an L object picks the
 * language when the text is asked for. The order is purely positional: two wordings swapped by
 * mistake still compile and show the wrong language.
 */
#pragma once
// Module titles, as the menu, the router's pages and the dashboard show them.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text moduleDashboard{"الرئيسية", "Home", "Accueil"};
inline constexpr Text modulePos{"الصندوق", "Checkout", "Caisse"};
inline constexpr Text moduleProducts{"المنتجات", "Products", "Produits"};
inline constexpr Text moduleStock{"المخزون", "Stock", "Stock"};
inline constexpr Text moduleCustomers{"الزبائن", "Customers", "Clients"};
inline constexpr Text moduleSales{"المبيعات", "Sales", "Ventes"};
inline constexpr Text moduleSuppliers{"الموردون", "Suppliers", "Fournisseurs"};
inline constexpr Text modulePurchases{"المشتريات", "Purchases", "Achats"};
inline constexpr Text moduleMoney{"المالية", "Money", "Trésorerie"};
inline constexpr Text moduleReports{"التقارير", "Reports", "Rapports"};
// French needs "Caisse du jour" here because modulePos is already plain "Caisse"; shortening it
// would give two sections the same French title.
inline constexpr Text moduleCash{"الخزينة", "Cash register", "Caisse du jour"};
inline constexpr Text moduleExpenses{"المصاريف", "Expenses", "Dépenses"};
inline constexpr Text moduleTables{"الطاولات", "Tables", "Tables"};
inline constexpr Text moduleKitchen{"المطبخ", "Kitchen", "Cuisine"};
inline constexpr Text moduleJobs{"التصليحات", "Repairs", "Réparations"};
inline constexpr Text moduleExpiry{"تواريخ الصلاحية", "Expiry dates", "Péremptions"};
inline constexpr Text moduleActivity{"النشاط", "Activity", "Activité"};
inline constexpr Text moduleSettings{"الإعدادات", "Settings", "Paramètres"};

// What a module's page shows until its screen exists.
inline constexpr Text moduleNotReady{"هذه الشاشة غير متوفرة بعد", "This screen is not available yet",
                                     "Cet écran n’est pas encore disponible"};

}  // namespace vantrel::texts
