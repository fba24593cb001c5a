#pragma once
// Texts of the till: cart, calculator, unit and price-level names, payment and returns.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- cart ---
inline QString cashiersMaxDiscount(const L& l, int64_t max) {
    const QString n = QString::number(max);
    return l.pick(QStringLiteral("يمكن للصراف منح تخفيض لا يتجاوز %1 %.").arg(isolate(n)),
                  QStringLiteral("Cashiers can give at most %1 % discount.").arg(n),
                  QStringLiteral("Les caissiers peuvent accorder au plus %1 % de remise.").arg(n));
}

// --- unit and price-level names ---
inline constexpr Text unitKg{"كغ", "kg", "kg"};
inline constexpr Text unitL{"لتر", "L", "L"};
inline constexpr Text unitM{"متر", "m", "m"};
inline constexpr Text unitBox{"علبة", "box", "boîte"};
inline constexpr Text unitPcs{"قطعة", "pcs", "pcs"};
inline constexpr Text levelWholesale{"جملة", "Wholesale", "Gros"};
inline constexpr Text levelSemiWholesale{"نصف الجملة", "Semi-wholesale", "Demi-gros"};
inline constexpr Text levelRetail{"تجزئة", "Retail", "Détail"};

// --- calculator ---
inline constexpr Text calculator{"الآلة الحاسبة", "Calculator", "Calculatrice"};
inline constexpr Text calculatorHide{"إخفاء", "Hide", "Masquer"};

// --- payment methods ---
inline constexpr Text methodCash{"نقدًا", "Cash", "Espèces"};
inline constexpr Text methodCcp{"CCP", "CCP", "CCP"};
inline constexpr Text methodBaridimob{"بريدي موب", "BaridiMob", "BaridiMob"};
inline constexpr Text methodCheque{"صك", "Cheque", "Chèque"};
inline constexpr Text methodCard{"بطاقة", "Card", "Carte"};
inline constexpr Text methodTransfer{"تحويل", "Transfer", "Virement"};
inline constexpr Text methodVoucher{"قسيمة", "Voucher", "Bon"};

// --- payment dialog ---
inline constexpr Text pay{"دفع", "Pay", "Encaisser"};
inline constexpr Text customerOptional{"الزبون (اختياري)", "Customer (optional)", "Client (facultatif)"};
inline constexpr Text walkInCustomer{"زبون عابر", "Walk-in customer", "Client de passage"};
inline QString owesLimit(const L& l, const QString& owes, const QString& limit) {
    return l.pick(QStringLiteral("عليه %1 · الحد %2").arg(isolate(owes), isolate(limit)),
                  QStringLiteral("Owes %1 · limit %2").arg(owes, limit),
                  QStringLiteral("Doit %1 · plafond %2").arg(owes, limit));
}
inline constexpr Text paymentMethod{"طريقة الدفع", "Payment method", "Mode de paiement"};
inline constexpr Text amount{"المبلغ", "Amount", "Montant"};
inline constexpr Text voucherCode{"رمز القسيمة", "Voucher code", "Code du bon"};
inline constexpr Text addMethod{"إضافة طريقة", "Add a method", "Ajouter un mode"};
inline constexpr Text leftToPay{"المتبقي للدفع", "Left to pay", "Reste à payer"};
inline constexpr Text onCredit{"بالكريدي (دين على الزبون)", "On credit (customer owes)", "À crédit (dette du client)"};
inline constexpr Text amountReceived{"المبلغ المستلم", "Amount received", "Montant reçu"};
inline constexpr Text change{"الباقي", "Change", "Rendu"};
inline constexpr Text payWithSeveral{"الدفع بعدة طرق", "Pay with several methods", "Payer avec plusieurs modes"};
inline constexpr Text pickCustomerForCredit{"اختر زبونًا للبيع بالكريدي", "Pick a customer to sell on credit",
                                            "Choisissez un client pour vendre à crédit"};
inline constexpr Text notEnoughStock{"المخزون غير كافٍ", "Not enough stock", "Stock insuffisant"};
inline constexpr Text creditLimitReached{"حد الكريدي (0 = بدون حد)", "Credit limit (0 = no limit)",
                                         "Plafond de crédit (0 = sans limite)"};
inline constexpr Text voucherExpired{"انتهت صلاحية هذه القسيمة", "This voucher has expired", "Ce bon a expiré"};
inline constexpr Text voucherEmpty{"رصيد القسيمة غير كاف", "Not enough left on this voucher", "Solde du bon insuffisant"};
inline constexpr Text voucherUnknown{"قسيمة غير معروفة", "Unknown voucher", "Bon inconnu"};
inline constexpr Text saleRecorded{"تمت عملية البيع", "Sale recorded", "Vente enregistrée"};
inline constexpr Text total{"المجموع", "Total", "Total"};
inline constexpr Text changeToGive{"الباقي للزبون", "Change to give", "Monnaie à rendre"};
inline constexpr Text ticket80{"وصل 80 مم", "80 mm ticket", "Ticket 80 mm"};
inline constexpr Text a4Page{"فاتورة A4", "A4 page", "Format A4"};
inline constexpr Text savePdf{"حفظ PDF", "Save PDF", "Enregistrer en PDF"};
inline constexpr Text newSale{"بيع جديد", "New sale", "Nouvelle vente"};

// --- returns and exchanges ---
// "At most {left} of “{line}” is left to return.": a typed quantity above what is left of a line.
inline QString returnQtyAboveLeft(const L& l, const QString& line, const QString& left) {
    const QString n = isolate(line), q = isolate(left);
    return l.pick(QStringLiteral("المتبقي للإرجاع من «%1» هو %2 على الأكثر.").arg(n, q),
                  QStringLiteral("At most %2 of “%1” is left to return.").arg(n, q),
                  QStringLiteral("Il reste au plus %2 de « %1 » à retourner.").arg(n, q));
}
// A return quantity that is no whole number of units ("1,5").
inline QString returnQtyWholeUnits(const L& l, const QString& line) {
    const QString n = isolate(line);
    return l.pick(QStringLiteral("«%1»: لا تُرجَع إلا وحدات كاملة (1، 2، 3…).").arg(n),
                  QStringLiteral("“%1”: only whole units come back (1, 2, 3…).").arg(n),
                  QStringLiteral("« %1 » : seules des unités entières reviennent (1, 2, 3…).").arg(n));
}
inline constexpr Text returnExchange{"إرجاع / استبدال", "Return / exchange", "Retour / échange"};
inline constexpr Text receiptNumberOrScan{"رقم الوصل (أو امسح رمز QR)", "Receipt number (or scan its QR code)",
                                          "N° du ticket (ou scannez son QR code)"};
inline constexpr Text find{"بحث", "Find", "Chercher"};
inline constexpr Text refundCash{"إرجاع المبلغ نقدا", "Refund in cash", "Rembourser en espèces"};
inline constexpr Text refundCredit{"منح قسيمة رصيد", "Give a store credit voucher", "Donner un bon d'avoir"};
inline constexpr Text refundExchange{"استبدال: استعماله الآن في بيع جديد", "Exchange: use it on a new sale now",
                                     "Échange : l'utiliser tout de suite sur une nouvelle vente"};
inline constexpr Text noSaleWithNumber{"لا يوجد بيع بهذا الرقم.", "No sale with this number.",
                                       "Aucune vente avec ce numéro."};
// The number is that of a sale that was cancelled: nothing of it counts any more.
inline constexpr Text saleCancelledNoReturn{"تم إلغاء هذا البيع: لا يمكن إرجاع أي شيء منه.",
                                            "This sale was cancelled: nothing can be returned from it.",
                                            "Cette vente a été annulée : rien ne peut en être retourné."};
// Two PCs issued the same number: the sales are listed to choose from.
inline constexpr Text severalSalesWithNumber{"عدة مبيعات تحمل هذا الرقم: اختر البيع المعني.",
                                            "Several sales carry this number: choose the one meant.",
                                            "Plusieurs ventes portent ce numéro : choisissez la bonne."};
inline constexpr Text returnRecorded{"تم تسجيل الإرجاع", "Return recorded", "Retour enregistré"};
inline constexpr Text offCustomerDebt{"يُخصم من دين الزبون", "Off what the customer owes",
                                      "Déduit de la dette du client"};
inline constexpr Text toPayBack{"يُعاد للزبون", "To pay back", "À rembourser"};
// What a recorded return settled: `paidBack` given back now, `offDebt` taken off what the customer
// owed on the sale (shown only when there was some).
inline QString returnRecordedWith(const L& l, const QString& paidBack, const QString& offDebt) {
    if (offDebt.isEmpty())
        return l.pick(QStringLiteral("تم تسجيل الإرجاع: أُعيد %1").arg(isolate(paidBack)),
                      QStringLiteral("Return recorded: %1 paid back").arg(paidBack),
                      QStringLiteral("Retour enregistré : %1 remboursés").arg(paidBack));
    return l.pick(QStringLiteral("تم تسجيل الإرجاع: أُعيد %1، وخُصم %2 من دين الزبون").arg(isolate(paidBack), isolate(offDebt)),
                  QStringLiteral("Return recorded: %1 paid back, %2 off what the customer owes").arg(paidBack, offDebt),
                  QStringLiteral("Retour enregistré : %1 remboursés, %2 déduits de la dette du client").arg(paidBack, offDebt));
}
inline constexpr Text storeCredit{"رصيد المتجر", "Store credit", "Avoir"};
inline constexpr Text giftVoucher{"قسيمة هدية", "Gift voucher", "Bon cadeau"};
// A store credit told with its code and amount, wherever it is told (the return's notice, the
// credit note's view): "Store credit BA65452: 110 DA", and what is left of it once part was spent,
// "Store credit BA65452: 110 DA, 30 DA left". The amounts as the program writes them.
inline QString storeCreditLine(const L& l, const QString& code, const QString& amount, const QString& left = QString()) {
    const QString c = isolate(code);
    if (left.isEmpty())
        return l.pick(QStringLiteral("رصيد المتجر %1: %2").arg(c, isolate(amount)),
                      QStringLiteral("Store credit %1: %2").arg(c, amount),
                      QStringLiteral("Avoir %1 : %2").arg(c, amount));
    return l.pick(QStringLiteral("رصيد المتجر %1: %2، يتبقى %3").arg(c, isolate(amount), isolate(left)),
                  QStringLiteral("Store credit %1: %2, %3 left").arg(c, amount, left),
                  QStringLiteral("Avoir %1 : %2, reste %3").arg(c, amount, left));
}
inline constexpr Text printSlipAgain{"طباعة القسيمة", "Print the slip", "Imprimer le bon"};

}  // namespace vantrel::texts

namespace vantrel {

// The display name of a unit code; codes the program does not know by name show as pieces.
inline QString unitLabel(const L& l, const QString& code) {
    if (code == QLatin1String("kg")) return l(texts::unitKg);
    if (code == QLatin1String("l")) return l(texts::unitL);
    if (code == QLatin1String("m")) return l(texts::unitM);
    if (code == QLatin1String("box")) return l(texts::unitBox);
    return l(texts::unitPcs);
}

// The display name of a customer's price level; any level but 2 and 3 is retail.
inline QString priceLevelLabel(const L& l, int64_t level) {
    if (level == 3) return l(texts::levelWholesale);
    if (level == 2) return l(texts::levelSemiWholesale);
    return l(texts::levelRetail);
}

}  // namespace vantrel
