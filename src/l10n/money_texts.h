/*
 * Supplies the fixed wording of the money screen as three-language constants, with no logic or
 * formatting of its own. A caller hands a constant to an L object and gets back the string in the
 * current language. Labels stand alone, while the fragments carry a leading or trailing space and
 * only read properly when joined to a value. The constants share one namespace with the other text
 * headers, so a new name must not repeat one declared there.
 */
#pragma once
// Texts of the money screen: accounts, transfers, the day journal, profit and loss, staff.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text moneyTitle{"المالية", "Money", "Trésorerie"};
inline constexpr Text tabAccounts{"الحسابات", "Accounts", "Comptes"};
inline constexpr Text tabJournal{"اليومية", "Journal", "Journal"};
inline constexpr Text tabProfitLoss{"الأرباح والخسائر", "Profit & loss", "Résultat"};
inline constexpr Text tabStaff{"العمال", "Staff", "Personnel"};
inline constexpr Text moneyTotal{"المجموع", "Total", "Total"};
inline constexpr Text moneyTransfer{"تحويل", "Transfer", "Virement"};
inline constexpr Text ownerWithdrawal{"سحب المالك", "Owner withdrawal", "Retrait du propriétaire"};
inline constexpr Text transferFrom{"من", "From", "De"};
inline constexpr Text transferTo{"إلى", "To", "Vers"};
inline constexpr Text moneyAmount{"المبلغ", "Amount", "Montant"};
inline constexpr Text moneyNote{"ملاحظة", "Note", "Note"};
inline constexpr Text moneySave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text startingBalance{"الرصيد الافتتاحي", "Starting balance", "Solde de départ"};

// --- journal ---
inline constexpr Text nothingOnThisDay{"لا شيء في هذا اليوم.", "Nothing on this day.", "Rien ce jour-là."};
inline constexpr Text previousDay{"اليوم السابق", "Previous day", "Jour précédent"};
inline constexpr Text nextDay{"اليوم التالي", "Next day", "Jour suivant"};

// --- profit and loss ---
inline constexpr Text plMonth{"الشهر", "Month", "Mois"};
inline constexpr Text plNetSales{"صافي المبيعات", "Net sales", "Ventes nettes"};
inline constexpr Text plGrossMargin{"الهامش الإجمالي", "Gross margin", "Marge brute"};
inline constexpr Text plExpenses{"المصاريف", "Expenses", "Dépenses"};
inline constexpr Text plSalaries{"الأجور", "Salaries", "Salaires"};
inline constexpr Text plNetProfit{"الربح الصافي", "Net profit", "Bénéfice net"};

// --- staff ---
inline constexpr Text workingSince{"يعمل منذ ", "Working since ", "Au travail depuis "};
inline constexpr Text payPerHour{"الأجر في الساعة", "Pay per hour", "Paie par heure"};
inline constexpr Text payPerDay{"الأجر في اليوم", "Pay per day", "Paie par jour"};
inline constexpr Text monthlySalary{"الأجر الشهري", "Monthly salary", "Salaire mensuel"};
// The leading space is part of the text in all three languages, because the figure goes in front:
// 7 gives "7 h worked". Trimming it would run the figure into the words. workingSince is the
// reverse case, with its space at the end for the value that follows.
inline constexpr Text hoursWorked{" ساعة عمل", " h worked", " h travaillées"};
inline constexpr Text daysWorked{" أيام عمل", " days worked", " jours travaillés"};
inline constexpr Text dueThisMonth{"المستحق هذا الشهر", "Due this month", "Dû ce mois"};
inline constexpr Text paidThisMonth{"المدفوع هذا الشهر", "Paid this month", "Payé ce mois"};
inline constexpr Text remaining{"المتبقي", "Remaining", "Restant"};
inline constexpr Text clockIn{"تسجيل الدخول", "Clock in", "Pointer l'arrivée"};
inline constexpr Text clockOut{"تسجيل الخروج", "Clock out", "Pointer le départ"};
// Arabic and English match the till's pay, but French does not: "Payer" hands money out,
// "Encaisser" takes it in. Sharing one constant would make the French wrong in one of the two
// places.
inline constexpr Text staffPay{"دفع", "Pay", "Payer"};
inline constexpr Text newEmployee{"عامل جديد", "New employee", "Nouvel employé"};
inline constexpr Text employeeName{"الاسم", "Name", "Nom"};
inline constexpr Text employeePhone{"الهاتف", "Phone", "Téléphone"};
// This and the next two name a way of being paid, while payPerHour, payPerDay and monthlySalary
// label the figure itself. French keeps the two sets apart as well, "À l'heure" against "Paie par
// heure".
inline constexpr Text perMonth{"شهري", "Per month", "Au mois"};
inline constexpr Text perHour{"بالساعة", "Per hour", "À l'heure"};
inline constexpr Text perDay{"باليوم", "Per day", "À la journée"};
inline constexpr Text staffMethod{"طريقة الدفع", "Payment method", "Mode de paiement"};
inline constexpr Text advance{"تسبيق", "Advance", "Avance"};

}  // namespace vantrel::texts
