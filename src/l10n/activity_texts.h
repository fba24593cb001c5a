#pragma once
// Texts of the activity screen: its filters and the readable names of the audit actions.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text activityTitle{"النشاط", "Activity", "Activité"};
inline constexpr Text activityAll{"الكل", "All", "Tout"};
inline constexpr Text activityUsers{"المستخدمون", "Users", "Utilisateurs"};
inline constexpr Text activitySales{"المبيعات", "Sales", "Ventes"};
inline constexpr Text activityCart{"السلة", "Cart", "Panier"};
inline constexpr Text activityEmpty{"لا توجد بيانات لهذه الفترة.", "No data for this period.",
                                    "Aucune donnée pour cette période."};

inline constexpr Text auditSignIn{"تسجيل الدخول", "Signed in", "Connexion"};
inline constexpr Text auditSignOut{"تسجيل الخروج", "Signed out", "Déconnexion"};
inline constexpr Text auditWrongPin{"رمز خاطئ", "Wrong PIN", "Code incorrect"};
inline constexpr Text auditLocked{"قفل بعد أخطاء", "Locked after wrong PINs", "Bloqué après erreurs"};
inline constexpr Text auditApproval{"موافقة", "Approval given", "Accord donné"};
inline constexpr Text auditCartRemove{"حذف مادة من السلة", "Item removed from cart", "Article retiré du panier"};
// A user's answer about an old credit note that named no sale: tied to a sale, or not made for it.
inline constexpr Text auditCreditNoteLinked{"ربط مرتجع ببيع", "Credit note tied to a sale", "Avoir lié à une vente"};
inline constexpr Text auditCreditNoteNotForSale{"مرتجع لم يصدر لهذا البيع", "Credit note not made for this sale",
                                                "Avoir non fait pour cette vente"};
// The same, naming the credit note and the sale by their numbers: "Credit note AV-2026-0003 tied
// to sale TK-2026-0001", "Credit note AV-2026-0003 not made for sale TK-2026-0002".
inline QString auditCreditNoteTiedTo(const L& l, const QString& note, const QString& sale) {
    const QString n = isolate(note), s = isolate(sale);
    return l.pick(QStringLiteral("ربط المرتجع %1 بالبيع %2").arg(n, s),
                  QStringLiteral("Credit note %1 tied to sale %2").arg(n, s),
                  QStringLiteral("Avoir %1 lié à la vente %2").arg(n, s));
}
inline QString auditCreditNoteNotMadeFor(const L& l, const QString& note, const QString& sale) {
    const QString n = isolate(note), s = isolate(sale);
    return l.pick(QStringLiteral("المرتجع %1 لم يصدر للبيع %2").arg(n, s),
                  QStringLiteral("Credit note %1 not made for sale %2").arg(n, s),
                  QStringLiteral("Avoir %1 non fait pour la vente %2").arg(n, s));
}

}  // namespace vantrel::texts
