/*
 * Gives the customer and supplier screens their wording, from the list to the form. Nearly
 * everything is a constant that an L object turns into one string. The exception is
 * partyRestStaysOwed, which takes the L object itself because it must fit three figures into a
 * sentence whose word order differs by language. Customers and suppliers have their own titles and
 * empty-list texts, but the details sheet, payment dialog and form use wording that fits either,
 * so a change there must still suit both.
 */
#pragma once
// Texts of the customers and suppliers screens, the details sheet, the payment dialog, the
// statement of account, the WhatsApp reminder and the party form.

#include "l10n/l10n.h"

namespace vantrel::texts {

// --- the list ---
inline constexpr Text partiesCustomers{"الزبائن", "Customers", "Clients"};
inline constexpr Text partiesSuppliers{"الموردون", "Suppliers", "Fournisseurs"};
inline constexpr Text partiesNewCustomer{"زبون جديد", "New customer", "Nouveau client"};
inline constexpr Text partiesNewSupplier{"مورد جديد", "New supplier", "Nouveau fournisseur"};
inline constexpr Text partiesSearch{"بحث", "Search", "Rechercher"};
inline constexpr Text partiesNoCustomers{"لا يوجد زبائن بعد.", "No customers yet.", "Aucun client pour l’instant."};
inline constexpr Text partiesNoSuppliers{"لا يوجد موردون بعد.", "No suppliers yet.",
                                         "Aucun fournisseur pour l’instant."};

// --- the balance badge ---
inline constexpr Text partyOwesYou{"عليه", "owes you", "vous doit"};
// The badge words alone say which way the debt runs. In Arabic this text and partyOwesYou differ
// only in their last letter, so a swap is easy to miss and would turn a debt owed to the shop into
// one the shop owes.
inline constexpr Text partyYouOwe{"عليك", "you owe", "vous devez"};
inline constexpr Text partySettled{"لا دين", "settled", "à jour"};

// --- the details sheet ---
inline constexpr Text partyBalance{"الرصيد", "Balance", "Solde"};
inline constexpr Text partyBoughtMost{"الأكثر شراء", "Bought most", "Les plus achetés"};
inline constexpr Text partyLastPurchases{"آخر المشتريات", "Last purchases", "Derniers achats"};
inline constexpr Text partyStatement{"كشف الحساب", "Statement of account", "Relevé de compte"};
inline constexpr Text partyRemind{"تذكير عبر واتساب", "Remind on WhatsApp", "Rappel WhatsApp"};
inline constexpr Text partyRecordPayment{"تسجيل دفعة", "Record a payment", "Enregistrer un paiement"};
inline constexpr Text partyEdit{"تعديل", "Edit", "Modifier"};

// --- the payment dialog ---
inline constexpr Text partyAmount{"المبلغ", "Amount", "Montant"};
inline constexpr Text partyPaymentMethod{"طريقة الدفع", "Payment method", "Mode de paiement"};
inline constexpr Text partyChequeNumber{"رقم الشيك", "Cheque number", "N° du chèque"};
inline constexpr Text partyCashingDate{"تاريخ الصرف", "Cashing date", "Date d'encaissement"};
inline constexpr Text partySave{"حفظ", "Save", "Enregistrer"};
inline constexpr Text partyPaymentRecorded{"تم تسجيل الدفعة", "Payment recorded", "Paiement enregistré"};
// Under the amount when the balance is past what one payment settles: the field holds that most.
// "The balance is 2 999 999 999 DA: one payment settles at most 1 000 000 000 DA, so
// 1 999 999 999 DA stays owed after this one." Figures already written as amounts in a sentence.
inline QString partyRestStaysOwed(const L& l, const QString& balance, const QString& most, const QString& rest) {
    // No arithmetic happens here: the caller must pass a rest equal to balance minus most, for
    // example 1 500, 1 000 and 500. All three are strings, so swapping them compiles and states
    // false figures. The three-argument arg() fills %1, %2 and %3 in one pass, so a percent sign
    // inside a figure is not taken for a placeholder. Unlike owesLimit at the till, nothing is
    // wrapped in isolate(), so how a figure sits in the right-to-left Arabic sentence depends on
    // the string passed in.
    return l.pick(QStringLiteral("الرصيد %1: الدفعة الواحدة لا تتجاوز %2، فيبقى %3 مستحقًا بعد هذه الدفعة.")
                      .arg(balance, most, rest),
                  QStringLiteral("The balance is %1: one payment settles at most %2, so %3 stays owed after this one.")
                      .arg(balance, most, rest),
                  QStringLiteral("Le solde est de %1 : un paiement règle au plus %2, il restera donc %3 dus après "
                                 "celui-ci.")
                      .arg(balance, most, rest));
}

// --- the statement ---
inline constexpr Text partyPreviousDebt{"دين سابق", "Previous debt", "Dette antérieure"};
inline constexpr Text partyPayment{"دفعة", "Payment", "Paiement"};

// --- the party form ---
inline constexpr Text partyDelete{"حذف", "Delete", "Supprimer"};
inline constexpr Text partyName{"الاسم", "Name", "Nom"};
inline constexpr Text partyPhone{"الهاتف", "Phone", "Téléphone"};
inline constexpr Text partyAddress{"العنوان", "Address", "Adresse"};
inline constexpr Text partyCreditLimit{"حد الكريدي (0 = بدون حد)", "Credit limit (0 = no limit)",
                                       "Plafond de crédit (0 = sans limite)"};
inline constexpr Text partyPrices{"التسعيرة", "Prices", "Tarif"};
// The three price levels use the same words as the texts behind priceLevelLabel, where 2 is
// semi-wholesale, 3 is wholesale and anything else is retail. They are separate constants, so
// rewording one set leaves the other as it was.
inline constexpr Text partyRetail{"تجزئة", "Retail", "Détail"};
inline constexpr Text partySemiWholesale{"نصف الجملة", "Semi-wholesale", "Demi-gros"};
inline constexpr Text partyWholesale{"جملة", "Wholesale", "Gros"};
inline constexpr Text partyNif{"رقم التعريف الجبائي (NIF)", "NIF", "NIF"};
inline constexpr Text partyNis{"رقم التعريف الإحصائي (NIS)", "NIS", "NIS"};
inline constexpr Text partyRc{"رقم السجل التجاري (RC)", "RC", "RC"};
inline constexpr Text partyFieldRequired{"هذا الحقل مطلوب", "This field is required", "Ce champ est obligatoire"};
// The 120 is written into each of the three sentences rather than passed in, so a different name
// limit means editing all three along with the check that shows this message.
inline constexpr Text partyNameTooLong{"الاسم طويل جدًا (120 حرفًا على الأكثر)", "The name is too long (120 characters at most)",
                                       "Le nom est trop long (120 caractères au plus)"};
inline constexpr Text partySaved{"تم الحفظ", "Saved", "Enregistré"};
inline constexpr Text partyDeleteAsk{"هل تريد الحذف؟", "Delete this item?", "Supprimer cet élément ?"};
inline constexpr Text partyDeleted{"تم الحذف", "Deleted", "Supprimé"};

}  // namespace vantrel::texts
