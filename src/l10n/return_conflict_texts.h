#pragma once
// Texts of returns that two PCs made before they synced (a notice, and a line of the data check):
// each names the sale, its credit notes and what to do.

#include "l10n/l10n.h"

#include <QStringList>

namespace vantrel::texts {

namespace detail {
// "A", "A and B", "A, B and C", each number isolated; with `orList`, "A or B", "A, B or C".
inline QString returnNumbers(const L& l, const QStringList& numbers, bool orList = false) {
    QStringList all;
    for (const QString& n : numbers) all << isolate(n);
    if (all.size() < 2) return all.value(0);
    const QString last = all.takeLast();
    return all.join(l.pick(QStringLiteral("، "), QStringLiteral(", "), QStringLiteral(", "))) +
           (orList ? l.pick(QStringLiteral(" أو "), QStringLiteral(" or "), QStringLiteral(" ou "))
                   : l.pick(QStringLiteral(" و"), QStringLiteral(" and "), QStringLiteral(" et "))) +
           last;
}
}  // namespace detail

// A live credit note against a sale cancelled on another PC: "Sale TK-2026-0006 was cancelled on one
// PC while credit note AV-2026-0009 took goods back from it on another. Cancel AV-2026-0009: its
// goods and money came back twice."
inline QString returnOfCancelledSale(const L& l, const QString& sale, const QStringList& notes) {
    const QString s = isolate(sale), n = detail::returnNumbers(l, notes);
    if (notes.size() < 2)
        return l.pick(QStringLiteral("أُلغي البيع %1 على جهاز بينما أعاد المرتجع %2 سلعًا منه على جهاز آخر. "
                                     "ألغِ %2: عادت سلعه وماله مرتين.")
                          .arg(s, n),
                      QStringLiteral("Sale %1 was cancelled on one PC while credit note %2 took goods back from it "
                                     "on another. Cancel %2: its goods and money came back twice.")
                          .arg(s, n),
                      QStringLiteral("La vente %1 a été annulée sur un PC pendant que l'avoir %2 en reprenait des "
                                     "articles sur un autre. Annulez %2 : ses articles et son argent sont revenus "
                                     "deux fois.")
                          .arg(s, n));
    return l.pick(QStringLiteral("أُلغي البيع %1 على جهاز بينما أعادت المرتجعات %2 سلعًا منه على جهاز آخر. "
                                 "ألغِها: عادت سلعها وأموالها مرتين.")
                      .arg(s, n),
                  QStringLiteral("Sale %1 was cancelled on one PC while credit notes %2 took goods back from it on "
                                 "another. Cancel them: their goods and money came back twice.")
                      .arg(s, n),
                  QStringLiteral("La vente %1 a été annulée sur un PC pendant que les avoirs %2 en reprenaient des "
                                 "articles sur un autre. Annulez-les : leurs articles et leur argent sont revenus "
                                 "deux fois.")
                      .arg(s, n));
}

// More of a sold line came back than was sold: "More came back of sale TK-2026-0003 than was sold:
// credit notes AV-2026-0004 and AVB-2026-0001 were made on two PCs before they synced. Cancel the
// one too many and take back from the customer what it paid out."
inline QString returnedTwice(const L& l, const QString& sale, const QStringList& notes) {
    const QString s = isolate(sale), n = detail::returnNumbers(l, notes);
    return l.pick(QStringLiteral("عاد من البيع %1 أكثر مما بيع: أُنشئت المرتجعات %2 على جهازين قبل مزامنتهما. "
                                 "ألغِ المرتجع الزائد واسترجع من الزبون ما دُفع له.")
                      .arg(s, n),
                  QStringLiteral("More came back of sale %1 than was sold: credit notes %2 were made on two PCs "
                                 "before they synced. Cancel the one too many and take back from the customer what "
                                 "it paid out.")
                      .arg(s, n),
                  QStringLiteral("Il est revenu de la vente %1 plus qu'il n'en a été vendu : les avoirs %2 ont été "
                                 "faits sur deux PC avant leur synchronisation. Annulez celui de trop et reprenez au "
                                 "client ce qu'il a remboursé.")
                      .arg(s, n));
}

// The credit notes of a sale pay back more than it can: "Credit notes AV-2026-0004 and AVB-2026-0001
// pay back more than sale TK-2026-0003 brought in. Cancel the one too many and take back from the
// customer what it paid out."
inline QString refundedBeyondSale(const L& l, const QString& sale, const QStringList& notes) {
    const QString s = isolate(sale), n = detail::returnNumbers(l, notes);
    return l.pick(QStringLiteral("تردّ المرتجعات %2 أكثر مما حصّله البيع %1. ألغِ المرتجع الزائد واسترجع من الزبون "
                                 "ما دُفع له.")
                      .arg(s, n),
                  QStringLiteral("Credit notes %2 pay back more than sale %1 brought in. Cancel the one too many and "
                                 "take back from the customer what it paid out.")
                      .arg(s, n),
                  QStringLiteral("Les avoirs %2 remboursent plus que la vente %1 n'a rapporté. Annulez celui de trop "
                                 "et reprenez au client ce qu'il a remboursé.")
                      .arg(s, n));
}

// A credit note of an earlier version that names no sale, which several sales could have brought
// back: "Credit note AV-2026-0004 names no sale and could belong to sale TK-2026-0002 or
// TK-2026-0004: it counts against none of them until it is linked. Link it to the sale it was made
// for." With `sales` the listed sales that can still hold it: when returns made since left only
// one, "… only TK-2026-0002 can still hold it …"; when they left none, that no sale can any more.
inline QString creditNoteOfNoSale(const L& l, const QString& note, const QStringList& sales) {
    const QString n = isolate(note), s = detail::returnNumbers(l, sales, true);
    if (sales.isEmpty())
        return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع، ولم يعد أيٌّ من المبيعات التي قد يعود إليها يتّسع "
                                     "له: عادت سلعها منذ ذلك الحين. لا يُحسب على أي بيع. إن كانت سلعه قد عادت "
                                     "مرتين فألغِه واسترجع من الزبون ما دُفع له.")
                          .arg(n),
                      QStringLiteral("Credit note %1 names no sale, and no sale it could belong to can hold it any "
                                     "more: their goods came back since. It counts against no sale. If its goods "
                                     "came back twice, cancel it and take back from the customer what it paid out.")
                          .arg(n),
                      QStringLiteral("L'avoir %1 ne nomme aucune vente, et aucune des ventes auxquelles il pourrait "
                                     "appartenir ne peut plus le contenir : leurs articles sont revenus depuis. Il ne "
                                     "compte sur aucune vente. Si ses articles sont revenus deux fois, annulez-le et "
                                     "reprenez au client ce qu'il a remboursé.")
                          .arg(n));
    if (sales.size() == 1)
        return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع، ومن المبيعات التي قد يعود إليها لم يبقَ يتّسع له "
                                     "إلا البيع %2: لا يُحسب على أي بيع حتى يُربط. اربطه بـ%2 إن كان قد صدر له.")
                          .arg(n, s),
                      QStringLiteral("Credit note %1 names no sale, and of the sales it could belong to only %2 can "
                                     "still hold it: it counts against no sale until it is linked. Link it to %2 if "
                                     "it was made for that sale.")
                          .arg(n, s),
                      QStringLiteral("L'avoir %1 ne nomme aucune vente, et des ventes auxquelles il pourrait "
                                     "appartenir seule %2 peut encore le contenir : il ne compte sur aucune vente "
                                     "tant qu'il n'y est pas lié. Liez-le à %2 s'il a été fait pour cette vente.")
                          .arg(n, s));
    return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع وقد يعود إلى البيع %2: لا يُحسب على أيٍّ منها حتى "
                                 "يُربط ببيعه. اربطه بالبيع الذي صدر له.")
                      .arg(n, s),
                  QStringLiteral("Credit note %1 names no sale and could belong to sale %2: it counts against none "
                                 "of them until it is linked. Link it to the sale it was made for.")
                      .arg(n, s),
                  QStringLiteral("L'avoir %1 ne nomme aucune vente et pourrait appartenir à la vente %2 : il ne "
                                 "compte sur aucune d'elles tant qu'il n'y est pas lié. Liez-le à la vente pour "
                                 "laquelle il a été fait.")
                      .arg(n, s));
}

// The button that links such a credit note to one of its sales: "Link to TK-2026-0004".
inline QString linkCreditNoteTo(const L& l, const QString& sale) {
    const QString s = isolate(sale);
    return l.pick(QStringLiteral("اربطه بـ%1").arg(s), QStringLiteral("Link to %1").arg(s),
                  QStringLiteral("Lier à %1").arg(s));
}

// Once linked: "Credit note AV-2026-0004 now counts against sale TK-2026-0004."
inline QString creditNoteLinked(const L& l, const QString& note, const QString& sale) {
    const QString n = isolate(note), s = isolate(sale);
    return l.pick(QStringLiteral("يُحسب المرتجع %1 الآن على البيع %2.").arg(n, s),
                  QStringLiteral("Credit note %1 now counts against sale %2.").arg(n, s),
                  QStringLiteral("L'avoir %1 compte désormais sur la vente %2.").arg(n, s));
}

}  // namespace vantrel::texts
