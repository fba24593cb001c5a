/*
 * Supplies the wording for running a restaurant, from seating and ordering to kitchen, delivery
 * and reservations. Fixed labels are constants with Arabic, English and French strings in that
 * order; messages that carry names, amounts or receipt numbers are built by inline functions.
 * Those functions prepare their values, fill the same numbered markers in three sentences and let
 * the language object pick one, so a message is fixed in the language active at the call. They
 * keep no state and check no limits: the caller decides when a message applies and passes the
 * values.
 */
#pragma once
// Texts of the restaurant: the floor, the order screen, the bill split, the kitchen display and
// the dish notes.

#include "l10n/l10n.h"

#include <QStringList>

// In their own namespace: short names such as `save` or `print` are taken elsewhere.
namespace vantrel::texts::rest {

// --- the floor ---
inline constexpr Text tablesTitle{"الطاولات", "Tables", "Tables"};
inline constexpr Text reservations{"الحجوزات", "Reservations", "Réservations"};
inline constexpr Text newDelivery{"توصيل جديد", "New delivery", "Nouvelle livraison"};
inline constexpr Text addTable{"إضافة طاولة", "Add a table", "Ajouter une table"};
inline constexpr Text happyHour{"ساعة التخفيض", "Happy hour", "Happy hour"};
inline constexpr Text salesPerWaiter{"المبيعات حسب النادل (اليوم)", "Sales per waiter (today)",
                                     "Ventes par serveur (aujourd'hui)"};
inline constexpr Text takeAway{"سفري", "Take-away", "À emporter"};
inline constexpr Text noTablesYet{"لا توجد طاولات بعد. أضف طاولات القاعة.", "No tables yet. Add your dining room tables.",
                                  "Aucune table. Ajoutez les tables de la salle."};
inline constexpr Text tableFree{"فارغة", "Free", "Libre"};
// The space at the end belongs to the text in all three languages: with 19:30 appended it reads
// "Booked 19:30". Trimming it would run the word into the time.
inline constexpr Text bookedAt{"محجوزة ", "Booked ", "Réservée "};  // + time
inline constexpr Text delivery{"توصيل", "Delivery", "Livraison"};
// The space comes first here, as the unit follows its number: 12 gives "12 min".
inline constexpr Text minutesUnit{" د", " min", " min"};  // after a number
inline constexpr Text tableName{"اسم الطاولة", "Table name", "Nom de la table"};
inline constexpr Text seats{"المقاعد", "Seats", "Places"};
inline constexpr Text deleteTable{"حذف", "Delete", "Supprimer"};
inline constexpr Text save{"حفظ", "Save", "Enregistrer"};
inline constexpr Text toPrepare{"قيد التحضير", "To prepare", "À préparer"};
inline constexpr Text onTheWay{"في الطريق", "On the way", "En route"};
inline constexpr Text floorMore{"المزيد", "More", "Plus"};

// --- the order screen ---
inline constexpr Text search{"بحث", "Search", "Rechercher"};
inline constexpr Text tapDishes{"اضغط على الأطباق لإضافتها.", "Tap the dishes to add them.",
                                "Touchez les plats pour les ajouter."};
inline constexpr Text deliveryFee{"رسوم التوصيل", "Delivery fee", "Frais de livraison"};
inline constexpr Text orderTotal{"المجموع", "Total", "Total"};
// The command on the button. The similarly named `sentToKitchen` below is the state afterwards,
// and French differs only in "Envoyer" against "Envoyé", so the two are easily mixed up.
inline constexpr Text sendToKitchen{"إرسال إلى المطبخ", "Send to kitchen", "Envoyer en cuisine"};
inline constexpr Text splitBill{"تقسيم الفاتورة", "Split the bill", "Partager l'addition"};
// French speaks from the till's side, "Encaisser" (take the payment), not from the guest's.
inline constexpr Text payOrder{"دفع", "Pay", "Encaisser"};
inline constexpr Text cancelOrder{"إلغاء الطلب", "Cancel order", "Annuler la commande"};
inline constexpr Text sentToKitchen{"أُرسل إلى المطبخ", "Sent to the kitchen", "Envoyé en cuisine"};
inline constexpr Text itemReady{"جاهز", "Ready", "Prêt"};
inline constexpr Text itemServed{"قُدّم", "Served", "Servi"};
inline constexpr Text print{"طباعة", "Print", "Imprimer"};
inline constexpr Text kitchenTicket{"تذكرة المطبخ", "Kitchen ticket", "Bon de cuisine"};
inline constexpr Text printingFailed{"فشلت الطباعة", "Printing failed", "Échec de l’impression"};
inline constexpr Text orderActions{"إجراءات الطلب", "Order actions", "Actions de la commande"};
inline constexpr Text back{"رجوع", "Back", "Retour"};
// A payment refused at its checkout: nothing was charged and the order was left as it was.
inline constexpr Text orderClosedMeanwhile{"أُغلق هذا الطلب في الأثناء (دُفع أو أُلغي). لم يُحصَّل أي مبلغ.",
                                           "This order was closed meanwhile (paid or cancelled). Nothing was charged.",
                                           "Cette commande a été fermée entre-temps (payée ou annulée). Rien n'a été "
                                           "encaissé."};
// The softer refusal: the order can still be paid, so the text asks for a check and another try,
// which the message for a closed order does not. Both state that nothing was charged, so they fit
// only where the payment was turned down before any money was recorded.
inline constexpr Text billChangedMeanwhile{
    "دُفع جزء من هذه الفاتورة أو تغيّر في الأثناء. لم يُحصَّل أي مبلغ: راجع الطلب ثم ادفع من جديد.",
    "Part of this bill was paid or changed meanwhile. Nothing was charged: check the order and pay again.",
    "Une partie de cette addition a été payée ou modifiée entre-temps. Rien n'a été encaissé : vérifiez la "
    "commande et encaissez à nouveau."};

// What an order can never be paid with, said where the dish is tapped or the order shown, before
// any money is asked. Figures already written as amounts in a sentence.
// "“Crane X” is priced at 104 000 000 DA: a dish sells at most 100 000 000 DA a portion. Lower its
// price first."
inline QString dishPricedPastBound(const L& l, const QString& name, const QString& price, const QString& limit) {
    // A dish name may be in Latin letters inside an Arabic sentence, or the reverse, so it goes
    // through `isolate` before it is placed. The price and the limit go in as received.
    const QString n = isolate(name);
    // The values are passed to one `arg` call, which fills the markers in a single pass. A dish
    // named "Menu %2" therefore keeps its "%2"; chained calls would put the price inside the name.
    return l.pick(QStringLiteral("سعر «%1» هو %2، والطبق لا يُباع بأكثر من %3 للحصة. خفّض سعره أولًا.").arg(n, price, limit),
                  QStringLiteral("“%1” is priced at %2: a dish sells at most %3 a portion. Lower its price first.")
                      .arg(n, price, limit),
                  QStringLiteral("« %1 » est au prix de %2 : un plat se vend au plus %3 la portion. Baissez d'abord "
                                 "son prix.")
                      .arg(n, price, limit));
}
// A dish tapped (or a quantity raised) that would take the order past what one payment settles.
inline QString orderWouldPassBound(const L& l, const QString& total, const QString& limit) {
    // `total` is what the order would come to with the addition, not what it is now: an order of
    // 90 with a dish of 20 tapped needs 110 here. The sentence says nothing was added, so the
    // order must be left unchanged when it is shown. Both amounts are strings, so swapping them
    // compiles and gives a wrong message.
    return l.pick(QStringLiteral("ستبلغ هذه الطلبية %1، والفاتورة الواحدة لا تتجاوز %2، وهو ما تسدّده دفعة واحدة. لم "
                                 "يُضف شيء.")
                      .arg(total, limit),
                  QStringLiteral("This order would come to %1: one bill comes to at most %2, what one payment settles. "
                                 "Nothing was added.")
                      .arg(total, limit),
                  QStringLiteral("Cette commande reviendrait à %1 : une addition revient au plus à %2, ce qu'un "
                                 "paiement règle. Rien n'a été ajouté.")
                      .arg(total, limit));
}
// An order already past it (taken on another PC, or by an older one): under its total and at Pay.
inline QString orderPastBound(const L& l, const QString& total, const QString& limit) {
    // Here `total` is the order as it stands. Since the order already exists, the text names two
    // ways to bring a bill under the limit, splitting it or removing a dish, instead of refusing
    // an addition.
    return l.pick(QStringLiteral("تبلغ هذه الطلبية %1، والفاتورة الواحدة لا تتجاوز %2. قسّم الفاتورة أو احذف طبقًا "
                                 "لتدفع.")
                      .arg(total, limit),
                  QStringLiteral("This order comes to %1: one bill comes to at most %2. Split the bill or take a dish "
                                 "off to pay.")
                      .arg(total, limit),
                  QStringLiteral("Cette commande revient à %1 : une addition revient au plus à %2. Partagez "
                                 "l'addition ou retirez un plat pour payer.")
                      .arg(total, limit));
}

// --- the bill split ---
inline constexpr Text chooseWhatGuestPays{"اختر ما يدفعه هذا الزبون", "Choose what this guest pays",
                                          "Choisissez ce que paie ce client"};
inline constexpr Text splitEqually{"تقسيم بالتساوي", "Split equally", "Partager à parts égales"};
// Ends in a space for the amount that follows: "Pay " and "450 DA" give "Pay 450 DA".
inline constexpr Text payAmount{"دفع ", "Pay ", "Payer "};  // + amount

// --- the kitchen ---
inline constexpr Text kitchenTitle{"المطبخ", "Kitchen", "Cuisine"};
inline constexpr Text nothingToPrepare{"لا شيء للتحضير.", "Nothing to prepare.", "Rien à préparer."};
// Speaks of a whole group of dishes, where `itemReady` speaks of one.
inline constexpr Text allReady{"الكل جاهز", "All ready", "Tout est prêt"};

// --- dish notes ---
inline constexpr Text noteOptions{"خيارات", "Options", "Options"};
// Tells the user that a line break separates the options, so whatever reads the edited text has to
// split it by line, and one option cannot span two lines.
inline constexpr Text editOptions{"تعديل الخيارات (واحد في كل سطر)", "Edit the options (one per line)",
                                  "Modifier les options (une par ligne)"};
inline constexpr Text noteForKitchen{"ملاحظة للمطبخ", "Note for the kitchen", "Remarque pour la cuisine"};
inline constexpr Text addDish{"إضافة", "Add", "Ajouter"};

// --- the happy hour ---
inline constexpr Text happyHourExplain{"كل طبق يضاف خلال هذه الساعات يحصل على التخفيض.",
                                       "Every dish added during these hours gets the discount.",
                                       "Chaque plat ajouté pendant ces heures reçoit la remise."};
inline constexpr Text timeFrom{"من", "From", "De"};
inline constexpr Text timeTo{"إلى", "To", "À"};
// The sign in the label tells the user to enter a percentage: 10 for a tenth off.
inline constexpr Text discountPct{"التخفيض (%)", "Discount (%)", "Remise (%)"};
inline constexpr Text turnOff{"إيقاف", "Turn off", "Désactiver"};

// --- deliveries ---
inline constexpr Text deliveryCustomer{"الزبون", "Customer", "Client"};
inline constexpr Text phone{"الهاتف", "Phone", "Téléphone"};
inline constexpr Text address{"العنوان", "Address", "Adresse"};
inline constexpr Text editDelivery{"تعديل", "Edit", "Modifier"};
inline constexpr Text deliverySlip{"وصل التوصيل", "Delivery slip", "Bon de livraison"};

// --- reservations ---
inline constexpr Text newReservation{"حجز جديد", "New reservation", "Nouvelle réservation"};
inline constexpr Text noReservations{"لا توجد حجوزات قادمة", "No reservations to come", "Aucune réservation à venir"};
// The choice for a reservation not tied to a particular table.
inline constexpr Text anyTable{"أي طاولة", "Any table", "N'importe quelle table"};
inline constexpr Text guestsArrived{"وصل الزبائن", "Guests arrived", "Clients arrivés"};
// Guests who failed to appear, as distinct from `cancelReservation` below, which calls the booking
// off.
inline constexpr Text didNotCome{"لم يحضروا", "Did not come", "Pas venus"};
inline constexpr Text cancelReservation{"إلغاء", "Cancel", "Annuler"};
inline constexpr Text guestName{"الاسم", "Name", "Nom"};
inline constexpr Text date{"التاريخ", "Date", "Date"};
// `time` is also a C library function, and `close` below a POSIX one. With a using-directive for
// this namespace the bare names can become ambiguous, so qualify them.
inline constexpr Text time{"الساعة", "Time", "Heure"};
inline constexpr Text guests{"عدد الأشخاص", "Guests", "Personnes"};
inline constexpr Text tablesChoice{"الطاولات", "Tables", "Tables"};
inline constexpr Text note{"ملاحظة", "Note", "Note"};

// --- the waiter report and the open-tables tile ---
inline constexpr Text openTables{"طاولات مشغولة", "Open tables", "Tables occupées"};
inline constexpr Text close{"إغلاق", "Close", "Fermer"};

// --- an order paid on two PCs at once (a notice) ---
// Two receipts: "{place}: receipts {first} and {second} were paid on two PCs at the same time for the
// same dishes. …"; more: "{place}: receipts {a}, {b} and {c} charged the same dishes more times …".
inline QString paidTwice(const L& l, const QString& place, const QStringList& receipts) {
    // The place is a name that may be in another script than the sentence, so it is isolated like
    // the receipt numbers.
    const QString p = isolate(place);
    // Exactly two receipts get their own sentence, which can say that two PCs took payment at the
    // same time. The size test also makes the two index accesses below valid.
    if (receipts.size() == 2) {
        const QString a = isolate(receipts[0]), b = isolate(receipts[1]);
        return l.pick(QStringLiteral("%1: دُفع الوصلان %2 و%3 على جهازين في الوقت نفسه مقابل الأطباق نفسها. "
                                     "أعِد للزبون ما حُصّل منه مرتين.")
                          .arg(p, a, b),
                      QStringLiteral("%1: receipts %2 and %3 were paid on two PCs at the same time for the same dishes. "
                                     "Refund the guest what was charged twice.")
                          .arg(p, a, b),
                      QStringLiteral("%1 : les tickets %2 et %3 ont été payés sur deux PC en même temps pour les mêmes "
                                     "plats. Remboursez au client ce qui a été encaissé deux fois.")
                          .arg(p, a, b));
    }
    QStringList all;
    // Each number is isolated by itself before joining, so the separators stay outside and follow
    // the direction of the sentence.
    for (const QString& r : receipts) all << isolate(r);
    // `takeLast` removes the element it returns and must not be called on an empty list, hence the
    // test. It has to run before the join: from A, B and C it takes C and leaves A and B for
    // `head`.
    const QString last = all.isEmpty() ? QString() : all.takeLast();
    // Arabic has its own comma; English and French share the Latin one.
    const QString head = all.join(l.pick(QStringLiteral("، "), QStringLiteral(", "), QStringLiteral(", ")));
    // The word "and" is part of each sentence, so the joined text needs commas only: `head` "A, B"
    // and `last` "C" read "receipts A, B and C". In Arabic the "and" is written directly against
    // the last marker, with no space between.
    return l.pick(QStringLiteral("%1: حصّلت الوصولات %2 و%3 الأطباقَ نفسها أكثر مما طُلبت. "
                                 "أعِد للزبون ما حُصّل منه أكثر من مرة.")
                      .arg(p, head, last),
                  QStringLiteral("%1: receipts %2 and %3 charged the same dishes more times than they were ordered. "
                                 "Refund the guest what was charged twice.")
                      .arg(p, head, last),
                  QStringLiteral("%1 : les tickets %2 et %3 ont encaissé les mêmes plats plus de fois qu’ils n’ont été "
                                 "commandés. Remboursez au client ce qui a été encaissé deux fois.")
                      .arg(p, head, last));
}

}  // namespace vantrel::texts::rest
