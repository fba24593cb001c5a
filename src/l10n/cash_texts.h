/*
 * Provides the register's labels as three-language constants, plus two functions that build
 * sentences around values known only at run time. Each function fills in all three translations
 * and lets `l.pick` return the one for the current language. The result is a finished string, so
 * it has to be built again after a change of language. Nothing here reads or changes the register
 * itself.
 */
#pragma once
// Texts of the cash register screen, its dialogs, its closing report and its cheque list.

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

inline constexpr Text cashRegister{"الخزينة", "Cash register", "Caisse du jour"};
inline constexpr Text registerNotOpen{"الخزينة غير مفتوحة", "The register is not open", "La caisse n'est pas ouverte"};
inline constexpr Text openTheRegister{"فتح الخزينة", "Open the register", "Ouvrir la caisse"};
// Has no trailing space, so whatever puts a time after it must supply the gap.
inline constexpr Text openedAt{"فُتحت على", "Opened at", "Ouverte à"};
// Also quoted inside `closedWithoutExpected`, so rewording it changes that message too and keeps
// it matching the label.
inline constexpr Text expectedInDrawer{"المبلغ المتوقع في الدرج", "Expected in the drawer", "Attendu dans le tiroir"};
inline constexpr Text floatAtOpening{"المبلغ في الدرج عند الفتح", "Cash in the drawer at opening",
                                     "Fond de caisse à l'ouverture"};
inline constexpr Text cashReceived{"المقبوض نقدا", "Cash received", "Espèces encaissées"};
inline constexpr Text cashPutIn{"المدخلات", "Cash put in", "Entrées"};
inline constexpr Text cashTakenOut{"المخرجات", "Cash taken out", "Sorties"};
// Names a single movement, while `cashPutIn` is the plural heading; French shows the difference
// with "Entrée d'espèces" against "Entrées". `cashOut` and `cashTakenOut` differ in the same way.
inline constexpr Text cashIn{"إدخال نقود", "Cash in", "Entrée d'espèces"};
inline constexpr Text cashOut{"إخراج نقود", "Cash out", "Sortie d'espèces"};
inline constexpr Text closeTheRegister{"إغلاق الخزينة", "Close the register", "Clôturer la caisse"};
inline constexpr Text previousClosings{"عمليات الإغلاق السابقة", "Previous closings", "Clôtures précédentes"};
inline constexpr Text countedCash{"المبلغ المعدود", "Counted cash", "Espèces comptées"};
inline constexpr Text cashAmount{"المبلغ", "Amount", "Montant"};
inline constexpr Text cashReason{"السبب", "Reason", "Motif"};
inline constexpr Text cashSave{"حفظ", "Save", "Enregistrer"};
// Neutral about direction: the word does not say whether cash is over or short, so the amount's
// sign has to.
inline constexpr Text cashDifference{"الفرق", "Difference", "Écart"};
inline constexpr Text closingReport{"تقرير الإغلاق", "Closing report", "Rapport de clôture"};
inline constexpr Text chequesNotCashed{"شيكات لم تُصرف بعد", "Cheques not cashed yet", "Chèques à encaisser / à débiter"};
inline constexpr Text chequeCashed{"تم الصرف", "Cashed", "Encaissé"};

// "{n} sales are still on hold at the checkout."
inline QString salesOnHold(const L& l, int64_t n) {
    // Plain digits without thousands separators: 1200 stays "1200", unlike `cases::count`, which
    // puts a space between the groups.
    const QString count = QString::number(n);
    // Only the Arabic isolates the count, since there the digits sit inside right-to-left text.
    return l.pick(QStringLiteral("لا تزال %1 عمليات بيع معلّقة في الصندوق.").arg(isolate(count)),
                  QStringLiteral("%1 sales are still on hold at the checkout.").arg(count),
                  QStringLiteral("%1 ventes sont encore en attente à la caisse.").arg(count));
}

// The register closed though its expected amount could not be kept. `expected` and `limit`:
// amounts as the program writes them (already isolated).
inline QString closedWithoutExpected(const L& l, const QString& expected, const QString& limit) {
    // Says that the closing and the counted cash are already recorded, so it belongs after both
    // have succeeded. `l(expectedInDrawer)` gives the label in the current language, the same one
    // `pick` selects, so label and sentence agree. Passing the three values in one `arg` call
    // fills %1 to %3 in a single pass; chained calls could replace a marker that came in with an
    // earlier value.
    return l.pick(QStringLiteral("أُغلقت الخزينة وسُجّل المبلغ المعدود. «%1» (%2) يتجاوز %3 فلم يُسجَّل، "
                                 "ويظهر في تقرير الإغلاق.")
                      .arg(l(expectedInDrawer), expected, limit),
                  QStringLiteral("The register is closed and the counted cash recorded. “%1” (%2) is beyond %3 and "
                                 "was not recorded; the closing report shows it.")
                      .arg(l(expectedInDrawer), expected, limit),
                  QStringLiteral("La caisse est clôturée et les espèces comptées enregistrées. « %1 » (%2) dépasse %3 "
                                 "et n’a pas été enregistré ; le rapport de clôture l’indique.")
                      .arg(l(expectedInDrawer), expected, limit));
}

}  // namespace vantrel::texts
