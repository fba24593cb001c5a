/*
 * Gives the expenses screen and its form their labels, messages and category names, each as a
 * compile-time constant holding three wordings. An `L` called with one of the constants returns
 * the wording of its language. No amounts or dates are put into these texts.
 */
#pragma once
// Texts of the expenses screen, its form, and the expense categories.

#include "l10n/l10n.h"
#include "l10n/till_texts.h"  // deleteThisItem

namespace vantrel::texts {

// The literals stand in the order Arabic, English, French. All three have the same type, so
// swapped wordings still compile and show up only on screen.
inline constexpr Text expensesTitle{"المصاريف", "Expenses", "Dépenses"};
inline constexpr Text newExpense{"مصروف جديد", "New expense", "Nouvelle dépense"};
inline constexpr Text noExpensesInPeriod{"لا توجد مصاريف في هذه الفترة.", "No expenses in this period.",
                                         "Aucune dépense sur cette période."};
inline constexpr Text expenseDeleted{"تم الحذف", "Deleted", "Supprimé"};
inline constexpr Text expenseUndo{"تراجع", "Undo", "Annuler"};
inline constexpr Text expenseCategory{"الصنف", "Category", "Catégorie"};
inline constexpr Text expenseAmount{"المبلغ", "Amount", "Montant"};
inline constexpr Text expenseMethod{"طريقة الدفع", "Payment method", "Mode de paiement"};
inline constexpr Text expenseNote{"ملاحظة", "Note", "Note"};
// The sentence sets two conditions, payment in cash and an open register. Keep it in step with the
// rule that decides when an expense leaves the drawer.
inline constexpr Text expenseDrawerHint{"إذا دُفع نقدا والخزينة مفتوحة: يُخصم أيضا من الدرج.",
                                        "Paid in cash while the register is open: also taken out of the drawer.",
                                        "Payée en espèces caisse ouverte : également sortie du tiroir."};
inline constexpr Text expenseSave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text previousMonth{"الشهر السابق", "Previous month", "Mois précédent"};
inline constexpr Text nextMonth{"الشهر التالي", "Next month", "Mois suivant"};

// --- categories ---
inline constexpr Text expenseRent{"الكراء", "Rent", "Loyer"};
inline constexpr Text expenseElectricity{"الكهرباء والغاز", "Electricity & gas", "Électricité et gaz"};
inline constexpr Text expenseWater{"الماء", "Water", "Eau"};
inline constexpr Text expenseSalaries{"الأجور", "Salaries", "Salaires"};
// English and French share a word here, but `Text` has no two-wording form, so it is written
// twice.
inline constexpr Text expenseTransport{"النقل", "Transport", "Transport"};
inline constexpr Text expenseSupplies{"اللوازم", "Supplies", "Fournitures"};
inline constexpr Text expenseTaxes{"الضرائب والرسوم", "Taxes", "Impôts et taxes"};
inline constexpr Text expenseMaintenance{"الصيانة والتصليح", "Repairs & maintenance", "Entretien et réparations"};
inline constexpr Text expenseOther{"أخرى", "Other", "Autre"};

}  // namespace vantrel::texts
