/*
 * Words refusals and failures in the user's language, often adding what to do next or that nothing
 * was saved. Refusals without figures are constants, read by calling an `L` with them; those that
 * quote a name, a limit or an amount are functions that take the `L` and return the finished
 * sentence. Apart from `refusedRateAbove`, these functions fall back to a shorter, general
 * sentence when a detail they test is empty. They keep no state and compare nothing with a limit:
 * the refusal is already decided when they are called.
 */
#pragma once
// What a screen says when a request is refused or fails: one sentence per refusal code of the
// services, and the words for everything else.

#include "l10n/l10n.h"

namespace vantrel::texts {

// The second sentence is a promise, so this text fits only a failure that left no part of the
// write behind.
inline constexpr Text somethingWentWrong{"حدث خطأ. لم يُحفظ شيء.", "Something went wrong. Nothing was saved.",
                                         "Une erreur est survenue. Rien n'a été enregistré."};
// A write asked for once the session has ended (the idle sign-out, a sign-out): nothing is stored as
// nobody.
inline constexpr Text refusedNotSignedIn{"لم يسجّل أحد دخوله: سجّل الدخول للقيام بهذا. لم يُحفظ شيء.",
                                         "No one is signed in: sign in to do this. Nothing was saved.",
                                         "Personne n'est connecté : connectez-vous pour faire ceci. Rien n'a été "
                                         "enregistré."};
inline constexpr Text refusedEmptyCart{"السلة فارغة.", "The cart is empty.", "Le panier est vide."};
inline constexpr Text refusedCreditNeedsCustomer{"اختر زبونًا للبيع بالكريدي", "Pick a customer to sell on credit",
                                                 "Choisissez un client pour vendre à crédit"};
// Concerns a discount compared with the amount it reduces. A percentage beyond its highest value
// is worded by `refusedRateAbove`, which can name that value.
inline constexpr Text refusedDiscountTooLarge{"التخفيض أكبر من المبلغ.", "The discount is larger than the amount.",
                                              "La remise dépasse le montant."};
// Worded to fit a shortfall and an excess alike: against a total of 1 000, payments of 400 and 500
// do not add up, and neither do 600 and 500.
inline constexpr Text refusedPaymentsDontAddUp{"مجموع المبالغ لا يساوي المجموع الكلي.",
                                               "The amounts do not add up to the total.",
                                               "Les montants ne font pas le total."};
inline constexpr Text refusedVoucherCodeMissing{"أدخل رمز القسيمة.", "Enter the voucher code.",
                                                "Saisissez le code du bon."};
// Rules out zero as well as negative amounts. `refusedAmountNegative` objects to the minus sign
// only, so the two are not interchangeable: for an entry of 0, only this one is true. The quantity
// texts below differ in the same way.
inline constexpr Text refusedAmountNotPositive{"يجب أن يكون المبلغ أكبر من صفر.", "The amount must be above zero.",
                                               "Le montant doit être supérieur à zéro."};
// A rate (a VAT rate, the stamp duty, a discount in percent) below 0, and one beyond its most.
inline constexpr Text refusedNegativeRate{"لا يمكن أن تكون النسبة سالبة.", "The rate cannot be negative.",
                                          "Le taux ne peut pas être négatif."};
// The highest rate is an argument, so one sentence serves rates with different limits. It is a
// whole number of percent; a limit such as 12.5 cannot be passed without losing its fraction.
inline QString refusedRateAbove(const L& l, int maxPercent) {
    // The number, a no-break space and the percent sign are isolated as one unit. The sign
    // therefore cannot wrap onto the next line or move to the other side of the number inside the
    // Arabic sentence.
    const QString most = isolate(QString::number(maxPercent) + QStringLiteral("\u00A0%"));
    // `pick` takes finished strings, so all three sentences are composed on each call and two are
    // dropped. A place marker forgotten in one wording shows only in that language, so check all
    // three after an edit. A single `arg` call completes each sentence, so the percent sign inside
    // `most` is not searched for markers.
    return l.pick(QStringLiteral("لا يمكن أن تتجاوز النسبة %1.").arg(most),
                  QStringLiteral("The rate cannot be above %1.").arg(most),
                  QStringLiteral("Le taux ne peut pas dépasser %1.").arg(most));
}
inline constexpr Text refusedNegativePrice{"لا يمكن أن يكون السعر سالبًا.", "The price cannot be negative.",
                                           "Le prix ne peut pas être négatif."};
inline constexpr Text refusedNegativeCost{"لا يمكن أن تكون التكلفة سالبة.", "The cost cannot be negative.",
                                          "Le coût ne peut pas être négatif."};
inline constexpr Text refusedTooManyVariants{"عدد المتغيرات كبير جدًا.", "Too many variants.",
                                             "Trop de variantes."};
inline constexpr Text refusedUnknownJobStatus{"حالة غير معروفة.", "Unknown status.", "Statut inconnu."};
inline constexpr Text refusedJobDeviceMissing{"أدخل الجهاز المراد إصلاحه.", "Enter the device to repair.",
                                              "Saisissez l'appareil à réparer."};
inline constexpr Text refusedNoLines{"لا توجد أسطر.", "There are no lines.", "Il n'y a aucune ligne."};
inline constexpr Text refusedNeedsParty{"اختر زبونًا أو مورّدًا.", "Pick a customer or supplier.",
                                        "Choisissez un client ou un fournisseur."};
inline constexpr Text refusedUnknownDocumentKind{"نوع وثيقة غير معروف.", "Unknown document kind.",
                                                 "Type de document inconnu."};
inline constexpr Text refusedPaidOnNegativeTotal{"لا يمكن دفع شيء على مجموع سالب.",
                                                 "Nothing can be paid on a negative total.",
                                                 "Rien ne peut être payé sur un total négatif."};
// Gives neither the amount nor the limit. Where the caller knows them, the functions at the end of
// the file say more.
inline constexpr Text refusedAmountTooLarge{"المبلغ كبير جدًا.", "The amount is too large.",
                                            "Le montant est trop grand."};
inline constexpr Text refusedCannotBeInvoiced{"لا يمكن فوترة هذه الوثيقة.", "This document cannot be invoiced.",
                                              "Ce document ne peut pas être facturé."};
inline constexpr Text refusedQuoteNeedsCustomer{"يحتاج العرض إلى زبون قبل الفوترة.",
                                                "The quote needs a customer before invoicing.",
                                                "Le devis doit avoir un client avant facturation."};
inline constexpr Text refusedNothingReceived{"لم يُستلم شيء.", "Nothing was received.", "Rien n'a été reçu."};
// Concerns the document that a voucher paid for, while `refusedStoreCreditSpent` concerns the
// credit note that gave out the voucher. This text also points to another way, a credit note, so
// it holds only as long as such a document can still get one.
inline constexpr Text refusedPaidByVoucher{
    "لا يمكن إلغاء وثيقة دُفعت بقسيمة. أنشئ مرتجعًا بدلًا من ذلك.",
    "A document paid with a voucher cannot be cancelled. Make a credit note instead.",
    "Un document payé par bon ne peut pas être annulé. Faites plutôt un avoir."};
inline constexpr Text refusedStoreCreditSpent{
    "استُعملت قسيمة هذا المرتجع، فلا يمكن إلغاؤه.",
    "The voucher of this credit note has been used, so it cannot be cancelled.",
    "Le bon de cet avoir a été utilisé : l'avoir ne peut pas être annulé."};
// The wording speaks of a cancelled sale, which is narrower than the constant's name. A sale that
// is not final for another reason would need its own sentence.
inline constexpr Text refusedSaleNotFinal{"أُلغي هذا البيع: لا يمكن إرجاع شيء منه.",
                                          "This sale was cancelled: nothing can be returned from it.",
                                          "Cette vente a été annulée : rien ne peut en être retourné."};
// Asks for a new lookup because the quantities on screen may be out of date. If 5 units were sold
// and 2 have come back since the sale was opened, 3 are left, and a return of 4 is too many.
inline constexpr Text refusedMoreThanLeftToReturn{
    "الكمية المرجعة تتجاوز ما تبقى من البيع. ابحث عن البيع من جديد.",
    "That is more than is left of the sale to return. Look the sale up again.",
    "C'est plus que ce qui reste à retourner de la vente. Recherchez la vente à nouveau."};
// The sample 1,5 has a decimal comma in all three languages, English included; as part of a fixed
// text it does not follow any number format.
inline constexpr Text refusedWholeUnitsOnly{"لا تُرجَع إلا وحدات كاملة: 1 أو 2 أو 3…، لا 1,5.",
                                            "Only whole units come back: 1, 2, 3…, not 1,5.",
                                            "Seules des unités entières reviennent : 1, 2, 3…, pas 1,5."};
// `numbers`: the credit notes of the sale, comma-separated ("AV-2026-0007").
inline QString refusedSaleHasReturns(const L& l, const QString& numbers) {
    // Without this branch, an empty list would leave the sentence ending in a colon with nothing
    // after it.
    if (numbers.isEmpty())
        return l.pick(QStringLiteral("ألغِ مرتجعاته أولا."), QStringLiteral("Cancel its returns first."),
                      QStringLiteral("Annulez d'abord ses retours."));
    // The list is isolated as a whole, not number by number, so inside the Arabic sentence both
    // the parts of a number and the order of the list run left to right. The English and French
    // sentences already run that way and take it as it is.
    return l.pick(QStringLiteral("ألغِ مرتجعاته أولا: %1").arg(isolate(numbers)),
                  QStringLiteral("Cancel its returns first: %1").arg(numbers),
                  QStringLiteral("Annulez d'abord ses retours : %1").arg(numbers));
}
inline constexpr Text refusedSheetMalformed{"الملف غير صالح.", "The sheet is malformed.",
                                            "Le fichier est mal formé."};
inline constexpr Text refusedSheetTooLarge{"الملف كبير جدًا.", "The sheet is too large.",
                                           "Le fichier est trop grand."};
inline constexpr Text refusedQuantityNotPositive{"يجب أن تكون الكمية أكبر من صفر.",
                                                 "The quantity must be above zero.",
                                                 "La quantité doit être supérieure à zéro."};
// A minus sign in a field that takes none.
inline constexpr Text refusedQuantityNegative{"لا يمكن أن تكون الكمية سالبة.", "The quantity cannot be negative.",
                                              "La quantité ne peut pas être négative."};
inline constexpr Text refusedAmountNegative{"لا يمكن أن يكون المبلغ سالبًا.", "The amount cannot be negative.",
                                            "Le montant ne peut pas être négatif."};
// States no bounds, so it can serve fields with different ranges. `refusedRateAbove` is the text
// that names an upper limit.
inline constexpr Text refusedPercentageOutOfRange{"النسبة خارج المجال.", "The percentage is out of range.",
                                                  "Le pourcentage est hors limites."};
inline constexpr Text refusedCountOutOfRange{"العدد خارج المجال.", "The number is out of range.",
                                              "Le nombre est hors limites."};
inline constexpr Text refusedSameAccount{"اختر حسابين مختلفين.", "Choose two different accounts.",
                                         "Choisissez deux comptes différents."};
inline constexpr Text refusedInvalidStoreId{"معرّف المتجر غير صالح.", "Invalid store id.",
                                            "Identifiant de magasin invalide."};

// A line or a price beyond what its field takes. `name`: the line's description or the product
// (blank: none known); `limit` and `price` written as the program writes them, already isolated.
inline QString refusedLineQuantityTooLarge(const L& l, const QString& name, const QString& limit) {
    // The test has to come before `isolate`, which adds two invisible characters: an isolated
    // empty name is no longer empty, and the long sentence would then show empty quotation marks.
    // A null string counts as empty too.
    if (name.isEmpty())
        return l.pick(QStringLiteral("كمية السطر لا تتجاوز %1 وحدة. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("A line's quantity is at most %1 units. Nothing was saved.").arg(limit),
                      QStringLiteral("La quantité d'une ligne est d'au plus %1 unités. Rien n'a été enregistré.").arg(limit));
    // The name is isolated for all three languages because it can be in another script than the
    // sentence. An Arabic name in the English text would otherwise be able to disturb the order of
    // the figures next to it.
    const QString n = isolate(name);
    // Both values go into one `arg` call, which fills the markers in a single pass. With two
    // chained calls, a product called "Mix %2" would have the limit written into its own name.
    // Here that name comes out unchanged.
    return l.pick(QStringLiteral("كمية «%1» كبيرة جدًا: كمية السطر لا تتجاوز %2 وحدة. لم يُحفظ شيء.").arg(n, limit),
                  QStringLiteral("The quantity of “%1” is too large: a line's quantity is at most %2 units. Nothing "
                                 "was saved.")
                      .arg(n, limit),
                  QStringLiteral("La quantité de « %1 » est trop grande : la quantité d'une ligne est d'au plus %2 "
                                 "unités. Rien n'a été enregistré.")
                      .arg(n, limit));
}
// Works like `refusedLineQuantityTooLarge`, with one difference in what `limit` must hold. The
// quantity sentences add the word for units themselves, while these add nothing after the figure,
// so the currency has to be in `limit` already.
inline QString refusedUnitPriceTooLarge(const L& l, const QString& name, const QString& limit) {
    // The general sentence still needs `limit`, which is not tested: an empty one would leave a
    // gap before the full stop.
    if (name.isEmpty())
        return l.pick(QStringLiteral("سعر الوحدة لا يتجاوز %1. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("A unit price is at most %1. Nothing was saved.").arg(limit),
                      QStringLiteral("Un prix unitaire est d'au plus %1. Rien n'a été enregistré.").arg(limit));
    const QString n = isolate(name);
    // The markers are filled by number, not by position, so a translation may put the limit before
    // the name without any change to the arguments.
    return l.pick(QStringLiteral("سعر الوحدة لـ«%1» كبير جدًا: سعر الوحدة لا يتجاوز %2. لم يُحفظ شيء.").arg(n, limit),
                  QStringLiteral("The unit price of “%1” is too large: a unit price is at most %2. Nothing was saved.")
                      .arg(n, limit),
                  QStringLiteral("Le prix unitaire de « %1 » est trop grand : un prix unitaire est d'au plus %2. Rien "
                                 "n'a été enregistré.")
                      .arg(n, limit));
}
// "This change would price “Honey jar” at 900 000 891 DA: a price is at most 100 000 000 DA. Nothing
// was changed."
inline QString refusedPriceTooLarge(const L& l, const QString& name, const QString& price, const QString& limit) {
    // Only the name is tested. A caller that passes a name must pass the price too, since the long
    // sentence prints it unchecked. With no name, the price is not shown even if it was given.
    if (name.isEmpty())
        return l.pick(QStringLiteral("السعر لا يتجاوز %1. لم يتغير شيء.").arg(limit),
                      QStringLiteral("A price is at most %1. Nothing was changed.").arg(limit),
                      QStringLiteral("Un prix est d'au plus %1. Rien n'a été modifié.").arg(limit));
    // `price` and `limit` are left alone because they arrive isolated; a second call would only
    // nest the marks.
    const QString n = isolate(name);
    // Ends by saying that nothing was changed, not that nothing was saved, because it answers a
    // change to a price. If one call covers several products, the sentence is true only when none
    // of them was changed.
    return l.pick(QStringLiteral("هذا التغيير يجعل سعر «%1» %2، والسعر لا يتجاوز %3. لم يتغير شيء.").arg(n, price, limit),
                  QStringLiteral("This change would price “%1” at %2: a price is at most %3. Nothing was changed.")
                      .arg(n, price, limit),
                  QStringLiteral("Ce changement porterait le prix de « %1 » à %2 : un prix est d'au plus %3. Rien n'a "
                                 "été modifié.")
                      .arg(n, price, limit));
}

// A line, a sale or a document beyond what one payment settles, and a cost landing costs would
// give past what a product's form takes. `name`: the line's description or the product (blank:
// none known); `kind`: the document's kind as a title ("Invoice"), blank when none is known; the
// figures written as the program writes an amount, already isolated.
// "“Tea box” would come to 10 000 000 000 000 DA: a line comes to at most 1 000 000 000 DA, what
// one payment settles. Nothing was saved."
inline QString refusedLineAmountTooLarge(const L& l, const QString& name, const QString& amount, const QString& limit) {
    // The long sentence needs both details, so one missing is enough for the general one: "Tea
    // box" with no amount gives only the limit. Since amounts come isolated, a caller without one
    // must pass a plain empty string; an isolated empty string would pass this test and leave a
    // hole in the sentence.
    if (name.isEmpty() || amount.isEmpty())
        return l.pick(QStringLiteral("السطر لا يتجاوز %1، وهو ما تسدّده دفعة واحدة. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("A line comes to at most %1, what one payment settles. Nothing was saved.").arg(limit),
                      QStringLiteral("Une ligne revient au plus à %1, ce qu'un paiement règle. Rien n'a été "
                                     "enregistré.")
                          .arg(limit));
    const QString n = isolate(name);
    // The wording explains the limit as what one payment settles. The caller must therefore pass
    // the same figure here as to `refusedTotalTooLarge` and `refusedPaymentTooLarge`; with a
    // separate limit for lines, the explanation would be false.
    return l.pick(QStringLiteral("سيبلغ «%1» %2، والسطر لا يتجاوز %3، وهو ما تسدّده دفعة واحدة. لم يُحفظ شيء.")
                      .arg(n, amount, limit),
                  QStringLiteral("“%1” would come to %2: a line comes to at most %3, what one payment settles. "
                                 "Nothing was saved.")
                      .arg(n, amount, limit),
                  QStringLiteral("« %1 » reviendrait à %2 : une ligne revient au plus à %3, ce qu'un paiement règle. "
                                 "Rien n'a été enregistré.")
                      .arg(n, amount, limit));
}
// "Invoice: the total would be 10 000 000 000 000 DA, and a document comes to at most
// 1 000 000 000 DA, what one payment settles. Nothing was saved."
inline QString refusedTotalTooLarge(const L& l, const QString& kind, const QString& total, const QString& limit) {
    // The general sentence speaks of a document without naming its kind, so a known total is left
    // out too when the kind is blank.
    if (kind.isEmpty() || total.isEmpty())
        return l.pick(QStringLiteral("المستند لا يتجاوز %1، وهو ما تسدّده دفعة واحدة. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("A document comes to at most %1, what one payment settles. Nothing was saved.")
                          .arg(limit),
                      QStringLiteral("Un document revient au plus à %1, ce qu'un paiement règle. Rien n'a été "
                                     "enregistré.")
                          .arg(limit));
    // `kind` opens the sentence and is not isolated, unlike the product names in the other
    // functions. It is printed as given, so the caller has to pass it in the language of `l`, or
    // the sentence mixes two languages.
    return l.pick(QStringLiteral("%1: سيبلغ المجموع %2، والمستند لا يتجاوز %3، وهو ما تسدّده دفعة واحدة. لم يُحفظ "
                                 "شيء.")
                      .arg(kind, total, limit),
                  QStringLiteral("%1: the total would be %2, and a document comes to at most %3, what one payment "
                                 "settles. Nothing was saved.")
                      .arg(kind, total, limit),
                  QStringLiteral("%1 : le total serait de %2, et un document revient au plus à %3, ce qu'un paiement "
                                 "règle. Rien n'a été enregistré.")
                      .arg(kind, total, limit));
}
// Money that changes hands at once (a payment, a refund, a voucher, a cash movement, an expense, a
// transfer) beyond what one payment settles. "A payment of 6 130 000 000 022 DA is too large: one
// payment is at most 1 000 000 000 DA. Nothing was saved."
inline QString refusedPaymentTooLarge(const L& l, const QString& amount, const QString& limit) {
    // There is no name to test here; the amount alone decides between the two sentences.
    if (amount.isEmpty())
        return l.pick(QStringLiteral("الدفعة الواحدة لا تتجاوز %1. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("One payment is at most %1. Nothing was saved.").arg(limit),
                      QStringLiteral("Un paiement est d'au plus %1. Rien n'a été enregistré.").arg(limit));
    // Amount and limit have the same type, so swapping them compiles. With 3 000 against a limit
    // of 1 000, the swapped sentence would call a payment of 1 000 too large and give 3 000 as the
    // most.
    return l.pick(QStringLiteral("دفعة بمبلغ %1 كبيرة جدًا: الدفعة الواحدة لا تتجاوز %2. لم يُحفظ شيء.").arg(amount, limit),
                  QStringLiteral("A payment of %1 is too large: one payment is at most %2. Nothing was saved.")
                      .arg(amount, limit),
                  QStringLiteral("Un paiement de %1 est trop grand : un paiement est d'au plus %2. Rien n'a été "
                                 "enregistré.")
                      .arg(amount, limit));
}
// "The landing costs would give “Generator” a cost of 105 000 000 DA: a cost is at most
// 100 000 000 DA. Nothing was saved."
inline QString refusedCostTooLarge(const L& l, const QString& name, const QString& cost, const QString& limit) {
    // Either detail missing gives the general sentence, which does not mention landing costs and
    // so stays true for a cost of another origin.
    if (name.isEmpty() || cost.isEmpty())
        return l.pick(QStringLiteral("التكلفة لا تتجاوز %1. لم يُحفظ شيء.").arg(limit),
                      QStringLiteral("A cost is at most %1. Nothing was saved.").arg(limit),
                      QStringLiteral("Un coût est d'au plus %1. Rien n'a été enregistré.").arg(limit));
    const QString n = isolate(name);
    // This sentence names the landing costs as the cause. For a cost that was typed in by hand it
    // would be wrong, even with the right name and figures.
    return l.pick(QStringLiteral("مصاريف الإيصال تجعل تكلفة «%1» %2، والتكلفة لا تتجاوز %3. لم يُحفظ شيء.")
                      .arg(n, cost, limit),
                  QStringLiteral("The landing costs would give “%1” a cost of %2: a cost is at most %3. Nothing was "
                                 "saved.")
                      .arg(n, cost, limit),
                  QStringLiteral("Les frais d'approche donneraient à « %1 » un coût de %2 : un coût est d'au plus %3. "
                                 "Rien n'a été enregistré.")
                      .arg(n, cost, limit));
}

}  // namespace vantrel::texts
