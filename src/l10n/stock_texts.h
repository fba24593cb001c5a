/*
 * Supplies the wording of the stock screen: fixed labels, and three functions for phrases that
 * carry a count, a rate or a number of days. Each function builds the Arabic, English and French
 * phrase in that order and returns what pick gives. In the Arabic one the value goes through
 * isolate, so that its digits keep their order inside right-to-left text.
 */
#pragma once
// Texts of the stock screen: the count, the reorder list, the products not selling and the value
// of the stock.

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

inline constexpr Text stockTitle{"المخزون", "Stock", "Stock"};
inline constexpr Text stockTabCount{"الجرد", "Count", "Inventaire"};
inline constexpr Text stockTabToOrder{"للطلب", "To order", "À commander"};
inline constexpr Text stockTabNotSelling{"راكدة", "Not selling", "Invendus"};
inline constexpr Text stockTabValue{"قيمة المخزون", "Stock value", "Valeur du stock"};
inline constexpr Text stockSearchHint{"امسح الرمز الشريطي أو ابحث", "Scan a barcode or search",
                                      "Scannez le code-barres ou recherchez"};
inline constexpr Text stockApplyCount{"اعتماد الجرد", "Apply the count", "Valider l'inventaire"};
inline constexpr Text stockExpected{"المتوقع", "Expected", "Attendu"};
inline constexpr Text stockCountedHint{"المعدود", "Counted", "Compté"};
inline constexpr Text stockSuggested{"المقترح", "Suggested", "Suggéré"};
// A product without any sale has no last sale to count days from, so stockNoSaleFor cannot
// describe it.
inline constexpr Text stockNeverSold{"لم يُبع أبدا", "Never sold", "Jamais vendu"};
inline constexpr Text stockAtCost{"بسعر التكلفة", "At cost", "Au coût"};
inline constexpr Text stockAtPrice{"بسعر البيع", "At selling price", "Au prix de vente"};
inline constexpr Text stockNoData{"لا توجد بيانات لهذه الفترة.", "No data for this period.",
                                      "Aucune donnée pour cette période."};

// "3 differences recorded" after a count.
inline QString stockDifferencesRecorded(const L& l, int64_t n) {
    const QString number = QString::number(n);
    // The Arabic number stands inside the sentence and needs a place marker; English and French
    // start with it, so joining is enough.
    return l.pick(QStringLiteral("تم تسجيل %1 فروقات").arg(isolate(number)),
                  number + QStringLiteral(" differences recorded"), number + QStringLiteral(" écarts enregistrés"));
}

// "1,5/day": a selling rate.
inline QString stockPerDay(const L& l, const QString& rate) {
    // The rate arrives as finished text, so its rounding and decimal sign are the caller's; only
    // the unit is added here.
    return l.pick(isolate(rate) + QStringLiteral("/يوم"), rate + QStringLiteral("/day"), rate + QStringLiteral("/jour"));
}

// "No sale for 60 days".
inline QString stockNoSaleFor(const L& l, int64_t days) {
    const QString n = QString::number(days);
    return l.pick(QStringLiteral("لا بيع منذ %1 يوم").arg(isolate(n)), QStringLiteral("No sale for %1 days").arg(n),
                  QStringLiteral("Aucune vente depuis %1 jours").arg(n));
}

}  // namespace vantrel::texts
