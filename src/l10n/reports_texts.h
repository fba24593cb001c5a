/*
 * Holds the wording of the sales reports as compile-time constants: period names, headline
 * figures, section titles and column headers, each in Arabic, English and French in that order.
 * There is no logic and no state; the figures these words label are worked out by the code that
 * uses them. The names carry a common prefix because the enclosing namespace is also used by other
 * text headers, where a bare name such as a total or a date could collide.
 */
#pragma once
// Texts of the reports screen, its extra sections and its spreadsheet export.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- periods ---
inline constexpr Text repToday{"اليوم", "Today", "Aujourd’hui"};
// The number is part of the wording, so the period behind this label has to span seven days.
// Changing that span means changing all three strings.
inline constexpr Text repWeek{"7 أيام", "7 days", "7 jours"};
inline constexpr Text repMonth{"هذا الشهر", "This month", "Ce mois"};
// The whole previous calendar month, as against the current one above; neither label means a
// sliding 30 days.
inline constexpr Text repLastMonth{"الشهر الماضي", "Last month", "Mois dernier"};
inline constexpr Text repYear{"هذه السنة", "This year", "Cette année"};

// --- screen ---
inline constexpr Text repTitle{"التقارير", "Reports", "Rapports"};
inline constexpr Text repExport{"تصدير إلى Excel", "Export to Excel", "Exporter vers Excel"};
inline constexpr Text repNetSales{"صافي المبيعات", "Net sales", "Ventes nettes"};
inline constexpr Text repGrossMargin{"الربح الإجمالي", "Gross margin", "Marge brute"};
inline constexpr Text repMarginRate{"نسبة الربح", "Margin rate", "Taux de marge"};
// Kept distinct from the gross margin in all three languages, since a report can show both and
// they are different amounts.
inline constexpr Text repNetProfit{"الربح الصافي", "Net profit", "Bénéfice net"};
inline constexpr Text repExpenses{"المصاريف", "Expenses", "Dépenses"};
inline constexpr Text repVatCollected{"الرسم المحصّل", "VAT collected", "TVA collectée"};
inline constexpr Text repReturns{"المرتجعات", "Returns", "Retours"};
inline constexpr Text repCostOfGoods{"تكلفة البضاعة", "Cost of goods", "Coût des marchandises"};
inline constexpr Text repSalesPerDay{"المبيعات حسب اليوم", "Sales per day", "Ventes par jour"};
inline constexpr Text repBestSellers{"الأكثر مبيعًا", "Best sellers", "Meilleures ventes"};
inline constexpr Text repQuantity{"الكمية", "Quantity", "Quantité"};
inline constexpr Text repPaymentMethods{"طرق الدفع", "Payment methods", "Modes de paiement"};
inline constexpr Text repNoData{"لا توجد بيانات لهذه الفترة.", "No data for this period.",
                                "Aucune donnée pour cette période."};

// --- extra sections ---
inline constexpr Text repVsPrevious{"مقارنة بالفترة السابقة", "vs previous period", "vs période précédente"};
// Reductions granted to customers, a different thing from the returns labelled above.
inline constexpr Text repDiscounts{"التخفيضات الممنوحة", "Discounts given", "Remises accordées"};
inline constexpr Text repBusyHours{"ساعات الذروة", "Busy hours", "Heures d'affluence"};
inline constexpr Text repPerUser{"المبيعات حسب المستخدم", "Sales per user", "Ventes par utilisateur"};
inline constexpr Text repByCategory{"المبيعات حسب الفئة", "Sales by category", "Ventes par catégorie"};
inline constexpr Text repBestCustomers{"أفضل الزبائن", "Best customers", "Meilleurs clients"};
// Stands in the place of a category name, for sales whose goods have none.
inline constexpr Text repNoCategory{"بدون صنف", "No category", "Sans catégorie"};
inline constexpr Text repVatTitle{"الرسم على القيمة المضافة وملخص G50", "VAT and G50 summary", "TVA et résumé G50"};
inline constexpr Text repRate{"النسبة", "Rate", "Taux"};
// French uses the customary abbreviation HT, which keeps a column header short; the Arabic spells
// the notion out.
inline constexpr Text repExclVat{"خارج الرسم", "Excl. VAT", "HT"};
inline constexpr Text repVat{"الرسم على القيمة المضافة", "VAT", "TVA"};
inline constexpr Text repStamp{"حقوق الطابع", "Stamp duty", "Droit de timbre"};
// G50 is the Algerian tax declaration form. The sentence presents the figures as a help and sends
// the user to an accountant, so a rewording should keep both halves in every language.
inline constexpr Text repG50Note{"أرقام للمساعدة في ملء G50، راجعها مع محاسبك.",
                                 "Figures to help fill in the G50; check them with your accountant.",
                                 "Chiffres pour vous aider à remplir le G50 ; vérifiez-les avec votre comptable."};

// --- export ---
inline constexpr Text repDate{"التاريخ", "Date", "Date"};
// A general word for a total. It does not say whether VAT is included, so a column that needs the
// distinction needs another label.
inline constexpr Text repTotal{"المجموع", "Total", "Total"};
inline constexpr Text repName{"الاسم", "Name", "Nom"};
inline constexpr Text repCategory{"الصنف", "Category", "Catégorie"};
inline constexpr Text repCustomer{"الزبون", "Customer", "Client"};
// The plural word of the item count, without a number (a column header).
inline constexpr Text repItemsWord{"مادة", "items", "articles"};

}  // namespace vantrel::texts
