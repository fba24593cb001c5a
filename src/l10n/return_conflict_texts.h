#pragma once
// Texts of returns that two PCs made before they synced (a notice, and a line of the data check):
// each names the sale, its credit notes and what to do.

#include "l10n/l10n.h"

#include <QStringList>

namespace vantrel::texts {

namespace detail {
// "A", "A and B", "A, B and C", each number isolated.
inline QString returnNumbers(const L& l, const QStringList& numbers) {
    QStringList all;
    for (const QString& n : numbers) all << isolate(n);
    if (all.size() < 2) return all.value(0);
    const QString last = all.takeLast();
    return all.join(l.pick(QStringLiteral("، "), QStringLiteral(", "), QStringLiteral(", "))) +
           l.pick(QStringLiteral(" و"), QStringLiteral(" and "), QStringLiteral(" et ")) + last;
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

}  // namespace vantrel::texts
