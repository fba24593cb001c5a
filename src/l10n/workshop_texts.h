/*
 * Supplies the workshop's wording as compile-time constants, each with its Arabic, English and
 * French in that order. The ws prefix keeps names such as wsCustomer apart from customer in
 * till_texts.h, which sits in the same namespace. wsUnderWarranty and wsRepairLine are only
 * openings: the caller has to add the text that completes them.
 */
#pragma once
// Texts of the repair workshop: the jobs screen and its tile, the new-job dialog and its deposit
// slip, the job sheet and the technician report.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text wsRepairs{"التصليحات", "Repairs", "Réparations"};
// The period is part of the title, so the figures under it have to cover the current month and no
// other span.
inline constexpr Text wsByTechnician{"التصليحات حسب التقني (هذا الشهر)", "Repairs per technician (this month)",
                                     "Réparations par technicien (ce mois)"};
inline constexpr Text wsNewRepair{"تصليح جديد", "New repair", "Nouvelle réparation"};
inline constexpr Text wsSearch{"بحث", "Search", "Rechercher"};
inline constexpr Text wsInWorkshop{"في الورشة", "In the workshop", "À l'atelier"};
inline constexpr Text wsReady{"جاهز", "Ready", "Prêt"};
inline constexpr Text wsHistory{"السجل", "History", "Historique"};
// Here the customer has not taken the device back; wsReceived uses the same Arabic root for the
// shop having taken it in.
inline constexpr Text wsNotCollected{"غير مستلمة", "Not collected", "Non récupérés"};
inline constexpr Text wsNoRepairs{"لا توجد تصليحات هنا.", "No repairs here.", "Aucune réparation ici."};
inline constexpr Text wsPromisedFor{"الموعد المتوقع", "Promised for", "Prévu pour le"};
// The French Reçu, Livré and Annulé are masculine, so they agree with appareil and not with
// réparation.
inline constexpr Text wsReceived{"مستلم", "Received", "Reçu"};
inline constexpr Text wsInProgress{"قيد التصليح", "In progress", "En cours"};
inline constexpr Text wsWaitingParts{"في انتظار القطع", "Waiting for parts", "En attente de pièces"};
inline constexpr Text wsDelivered{"تم التسليم", "Delivered", "Livré"};
inline constexpr Text wsCancelled{"ملغى", "Cancelled", "Annulé"};

inline constexpr Text wsCustomer{"الزبون", "Customer", "Client"};
inline constexpr Text wsNewCustomer{"زبون جديد", "New customer", "Nouveau client"};
inline constexpr Text wsPhone{"الهاتف", "Phone", "Téléphone"};
inline constexpr Text wsDevice{"الجهاز", "Device", "Appareil"};
inline constexpr Text wsSerial{"الرقم التسلسلي / IMEI", "Serial no. / IMEI", "N° de série / IMEI"};
// The date goes straight after the final space, which has to stay in all three languages.
inline constexpr Text wsUnderWarranty{"تحت الضمان: تم تصليحه في ", "Under warranty: repaired on ",
                                      "Sous garantie : réparé le "};
inline constexpr Text wsProblem{"العطل المذكور", "Reported problem", "Panne signalée"};
inline constexpr Text wsEstimate{"السعر التقديري", "Estimated price", "Prix estimé"};
inline constexpr Text wsDeposit{"العربون", "Deposit", "Acompte"};
inline constexpr Text wsTechnician{"التقني", "Technician", "Technicien"};
inline constexpr Text wsSave{"حفظ", "Save", "Enregistrer"};
// Same words as fieldRequired in user_texts.h, so a rewording has to be made in both.
inline constexpr Text wsRequired{"هذا الحقل مطلوب", "This field is required", "Ce champ est obligatoire"};
// The 120 is typed into each language rather than filled in, so a new limit means three edits here
// besides the check itself.
inline constexpr Text wsDeviceTooLong{"120 حرفا على الأكثر", "At most 120 characters", "120 caractères au plus"};
inline constexpr Text wsPickCustomer{"اختر الزبون", "Pick the customer", "Choisissez le client"};
inline constexpr Text wsSaved{"تم الحفظ", "Saved", "Enregistré"};
inline constexpr Text wsDepositSlip{"وصل الإيداع", "Deposit slip", "Bon de dépôt"};
inline constexpr Text wsSlipFooter{"احتفظ بهذا الوصل لاستلام جهازك.", "Keep this slip to collect your device.",
                                   "Conservez ce bon pour récupérer votre appareil."};

inline constexpr Text wsStatus{"الحالة", "Status", "Statut"};
inline constexpr Text wsDiagnosis{"التشخيص", "Diagnosis", "Diagnostic"};
inline constexpr Text wsPartsUsed{"القطع المستعملة", "Parts used", "Pièces utilisées"};
inline constexpr Text wsAddPart{"إضافة قطعة", "Add a part", "Ajouter une pièce"};
inline constexpr Text wsTellCustomer{"إعلام الزبون (واتساب)", "Tell the customer (WhatsApp)",
                                     "Prévenir le client (WhatsApp)"};
inline constexpr Text wsInvoiceDeliver{"فوترة وتسليم", "Invoice and deliver", "Facturer et livrer"};
// Ends in a space like wsUnderWarranty, ready for the text that follows the colon.
inline constexpr Text wsRepairLine{"تصليح: ", "Repair: ", "Réparation : "};

}  // namespace vantrel::texts
