#pragma once
// Texts of returns that two PCs made before they synced (a notice, and a line of the data check):
// each names the sale, its credit notes and what to do.

#include "l10n/credit_note_list_texts.h"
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

// The same, the credit notes made on one PC: "More came back of sale TK-2026-0003 than was sold:
// credit notes AV-2026-0004 and AV-2026-0007 were made for the same goods. Cancel …"
inline QString returnedTwiceOnOnePc(const L& l, const QString& sale, const QStringList& notes) {
    const QString s = isolate(sale), n = detail::returnNumbers(l, notes);
    return l.pick(QStringLiteral("عاد من البيع %1 أكثر مما بيع: أُنشئت المرتجعات %2 لنفس السلع. "
                                 "ألغِ المرتجع الزائد واسترجع من الزبون ما دُفع له.")
                      .arg(s, n),
                  QStringLiteral("More came back of sale %1 than was sold: credit notes %2 were made for the same "
                                 "goods. Cancel the one too many and take back from the customer what it paid out.")
                      .arg(s, n),
                  QStringLiteral("Il est revenu de la vente %1 plus qu'il n'en a été vendu : les avoirs %2 ont été "
                                 "faits pour les mêmes articles. Annulez celui de trop et reprenez au client ce qu'il "
                                 "a remboursé.")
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

// A credit note of no sale that may have been made for a sale whose goods came back through
// another credit note (`spent`) or that was cancelled after it (`cancelled`): its money may have been
// paid twice. `open`: the sales that can still hold it. "Credit note AV-2026-0003 names no sale and
// may have been made for sale TK-2026-0002, which was cancelled since: if so, its goods and money
// came back twice. It could also belong to sale TK-2026-0001, which can still hold it: link it
// there if it was made for that sale; otherwise cancel it and take back from the customer what it
// paid out."
inline QString creditNoteOfNoSaleMaybeTwice(const L& l, const QString& note, const QStringList& spent,
                                            const QStringList& cancelled, const QStringList& open) {
    const QString n = isolate(note), sp = detail::returnNumbers(l, spent, true),
                  ca = detail::returnNumbers(l, cancelled, true), op = detail::returnNumbers(l, open, true);
    QString first;
    if (cancelled.isEmpty())
        first = l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع وقد يكون صدر للبيع %2، وقد عادت سلعه من قبل بمرتجع "
                                      "آخر: إن كان كذلك فقد رُدّ ثمنها مرتين.")
                           .arg(n, sp),
                       QStringLiteral("Credit note %1 names no sale and may have been made for sale %2, whose goods "
                                      "already came back through another credit note: if so, they were paid back "
                                      "twice.")
                           .arg(n, sp),
                       QStringLiteral("L'avoir %1 ne nomme aucune vente et a pu être fait pour la vente %2, dont les "
                                      "articles sont déjà revenus par un autre avoir : si c'est le cas, ils ont été "
                                      "remboursés deux fois.")
                           .arg(n, sp));
    else if (spent.isEmpty())
        first = l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع وقد يكون صدر للبيع %2، وقد أُلغي ذلك البيع منذ ذلك "
                                      "الحين: إن كان كذلك فقد عادت سلعه وماله مرتين.")
                           .arg(n, ca),
                       QStringLiteral("Credit note %1 names no sale and may have been made for sale %2, which was "
                                      "cancelled since: if so, its goods and money came back twice.")
                           .arg(n, ca),
                       QStringLiteral("L'avoir %1 ne nomme aucune vente et a pu être fait pour la vente %2, annulée "
                                      "depuis : si c'est le cas, ses articles et son argent sont revenus deux fois.")
                           .arg(n, ca));
    else
        first = l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع وقد يكون صدر للبيع %2، وقد عادت سلعه من قبل بمرتجع "
                                      "آخر، أو للبيع %3 الذي أُلغي منذ ذلك الحين: إن كان كذلك فقد عادت سلعه وماله "
                                      "مرتين.")
                           .arg(n, sp, ca),
                       QStringLiteral("Credit note %1 names no sale and may have been made for sale %2, whose goods "
                                      "already came back through another credit note, or for sale %3, which was "
                                      "cancelled since: if so, its goods and money came back twice.")
                           .arg(n, sp, ca),
                       QStringLiteral("L'avoir %1 ne nomme aucune vente et a pu être fait pour la vente %2, dont les "
                                      "articles sont déjà revenus par un autre avoir, ou pour la vente %3, annulée "
                                      "depuis : si c'est le cas, ses articles et son argent sont revenus deux fois.")
                           .arg(n, sp, ca));
    if (open.isEmpty())
        return first + QLatin1Char(' ') +
               l.pick(QStringLiteral("لا يتّسع له أي بيع آخر، ولا يُحسب على أي بيع. إن كان قد رُدّ مرتين فألغِه "
                                     "واسترجع من الزبون ما دُفع له."),
                      QStringLiteral("No other sale can hold it, and it counts against no sale. If it was paid back "
                                     "twice, cancel it and take back from the customer what it paid out."),
                      QStringLiteral("Aucune autre vente ne peut le contenir, et il ne compte sur aucune vente. S'il a "
                                     "été remboursé deux fois, annulez-le et reprenez au client ce qu'il a remboursé."));
    return first + QLatin1Char(' ') +
           l.pick(QStringLiteral("وقد يعود أيضًا إلى البيع %1 الذي ما زال يتّسع له: اربطه به إن كان قد صدر له، وإلا "
                                 "فألغِه واسترجع من الزبون ما دُفع له.")
                      .arg(op),
                  QStringLiteral("It could also belong to sale %1, which can still hold it: link it there if it was "
                                 "made for that sale; otherwise cancel it and take back from the customer what it "
                                 "paid out.")
                      .arg(op),
                  QStringLiteral("Il pourrait aussi appartenir à la vente %1, qui peut encore le contenir : liez-le à "
                                 "elle s'il a été fait pour cette vente ; sinon annulez-le et reprenez au client ce "
                                 "qu'il a remboursé.")
                      .arg(op));
}

// How many more sales could hold a credit note of no sale than are named: "3 more sales could
// hold it too."
inline QString moreSalesCouldHoldIt(const L& l, int more) {
    const QString m = cases::count(more);
    return l.pick(QStringLiteral("ويمكن أن يتّسع له أيضًا مبيعات أخرى عددها %1.").arg(m),
                  more == 1 ? QStringLiteral("One more sale could hold it too.")
                            : QStringLiteral("%1 more sales could hold it too.").arg(m),
                  more == 1 ? QStringLiteral("Une autre vente pourrait aussi le contenir.")
                            : QStringLiteral("%1 autres ventes pourraient aussi le contenir.").arg(m));
}

// The same once the count reached its bound: "At least 5 more sales could hold it too."
inline QString atLeastMoreSalesCouldHoldIt(const L& l, int more) {
    const QString m = cases::count(more);
    return l.pick(QStringLiteral("ويمكن أن يتّسع له أيضًا %1 مبيعات أخرى على الأقل.").arg(m),
                  QStringLiteral("At least %1 more sales could hold it too.").arg(m),
                  QStringLiteral("Au moins %1 autres ventes pourraient aussi le contenir.").arg(m));
}

// A credit note of no sale whose goods only one sale ever held, and that sale had already given
// them back through `earlier` (or, with `cancelled`, was cancelled since): "Credit note AV-2026-0006
// names no sale, and the only sale that held its goods, TK-2026-0005, had already given them back
// (AV-2026-0001): it is a second credit note for goods already paid back. …"
inline QString secondCreditNoteForGoodsPaidBack(const L& l, const QString& note, const QString& sale,
                                                const QStringList& earlier, bool cancelled) {
    const QString n = isolate(note), s = isolate(sale), e = detail::returnNumbers(l, earlier);
    if (cancelled)
        return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع، والبيع الوحيد الذي احتوى سلعه، %2، أُلغي منذ ذلك "
                                     "الحين: عادت سلعه وماله مرتين. لا يُحسب على أي بيع. ألغِه واسترجع من الزبون ما "
                                     "دُفع له.")
                          .arg(n, s),
                      QStringLiteral("Credit note %1 names no sale, and the only sale that held its goods, %2, was "
                                     "cancelled since: its goods and money came back twice. It counts against no "
                                     "sale. Cancel it and take back from the customer what it paid out.")
                          .arg(n, s),
                      QStringLiteral("L'avoir %1 ne nomme aucune vente, et la seule vente qui contenait ses articles, "
                                     "%2, a été annulée depuis : ses articles et son argent sont revenus deux fois. Il "
                                     "ne compte sur aucune vente. Annulez-le et reprenez au client ce qu'il a "
                                     "remboursé.")
                          .arg(n, s));
    const QString by = earlier.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e);
    return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع، والبيع الوحيد الذي احتوى سلعه، %2، كانت سلعه قد عادت "
                                 "من قبل%3: إنه مرتجع ثانٍ لسلع رُدّ ثمنها من قبل. لا يُحسب على أي بيع. إن لم يكن "
                                 "تعويضًا عن طيب خاطر فألغِه واسترجع من الزبون ما دُفع له.")
                      .arg(n, s, by),
                  QStringLiteral("Credit note %1 names no sale, and the only sale that held its goods, %2, had "
                                 "already given them back%3: it is a second credit note for goods already paid back. "
                                 "It counts against no sale. Unless it was a goodwill credit, cancel it and take back "
                                 "from the customer what it paid out.")
                      .arg(n, s, by),
                  QStringLiteral("L'avoir %1 ne nomme aucune vente, et la seule vente qui contenait ses articles, %2, "
                                 "les avait déjà rendus%3 : c'est un second avoir pour des articles déjà remboursés. "
                                 "Il ne compte sur aucune vente. S'il ne s'agit pas d'un geste commercial, annulez-le "
                                 "et reprenez au client ce qu'il a remboursé.")
                      .arg(n, s, by));
}

// A credit note of no sale that users said, at each sale's door, was made for none of the sales
// that could hold it: "Credit note AV-2026-0003 names no sale, and it was made for none of the
// sales that held its goods, as was answered for TK-2026-0002 and TK-2026-0001: it is a second
// credit note for goods already paid back. …"
inline QString secondCreditNoteByAnswers(const L& l, const QString& note, const QStringList& answered) {
    const QString n = isolate(note), a = detail::returnNumbers(l, answered);
    return l.pick(QStringLiteral("المرتجع %1 لا يذكر أي بيع، ولم يصدر لأيٍّ من المبيعات التي احتوت سلعه، كما أُجيب عن "
                                 "%2: إنه مرتجع ثانٍ لسلع رُدّ ثمنها من قبل. لا يُحسب على أي بيع. إن لم يكن تعويضًا عن "
                                 "طيب خاطر فألغِه واسترجع من الزبون ما دُفع له.")
                      .arg(n, a),
                  QStringLiteral("Credit note %1 names no sale, and it was made for none of the sales that held its "
                                 "goods, as was answered for %2: it is a second credit note for goods already paid "
                                 "back. It counts against no sale. Unless it was a goodwill credit, cancel it and take "
                                 "back from the customer what it paid out.")
                      .arg(n, a),
                  QStringLiteral("L'avoir %1 ne nomme aucune vente, et il n'a été fait pour aucune des ventes qui "
                                 "contenaient ses articles, comme il a été répondu pour %2 : c'est un second avoir pour "
                                 "des articles déjà remboursés. Il ne compte sur aucune vente. S'il ne s'agit pas d'un "
                                 "geste commercial, annulez-le et reprenez au client ce qu'il a remboursé.")
                      .arg(n, a));
}

// The owner's choice for every credit note of no sale at once, and what it did: "Tie each to its
// own customer's sale"; "3 credit notes tied to their customer's sale."
inline QString tieEachToOwnCustomersSale(const L& l) {
    return l.pick(QStringLiteral("اربط كل مرتجع ببيع زبونه"), QStringLiteral("Tie each to its own customer's sale"),
                  QStringLiteral("Lier chacun à la vente de son client"));
}
inline QString tieEachToOwnCustomersSaleHint(const L& l) {
    return l.pick(QStringLiteral("يُربط كل مرتجع لا يذكر أي بيع بالبيع الوحيد لزبونه الذي يتّسع له، إن وُجد بيع واحد "
                                 "فقط. تبقى المرتجعات الأخرى كما هي."),
                  QStringLiteral("Each credit note that names no sale is tied to the one sale of its own customer "
                                 "that can hold it, where there is exactly one. The others stay as they are."),
                  QStringLiteral("Chaque avoir qui ne nomme aucune vente est lié à la seule vente de son propre client "
                                 "qui peut le contenir, quand il n'y en a qu'une. Les autres restent tels quels."));
}
inline QString tiedToOwnCustomersSale(const L& l, int tied) {
    // Written as the list writes its counts: "5 002".
    const QString t = cases::count(tied);
    if (tied == 0)
        return l.pick(QStringLiteral("لا يوجد مرتجع لزبونه بيع واحد فقط يتّسع له: لم يُربط شيء."),
                      QStringLiteral("No credit note has exactly one sale of its own customer that can hold it: "
                                     "nothing was tied."),
                      QStringLiteral("Aucun avoir n'a une seule vente de son propre client qui puisse le contenir : "
                                     "rien n'a été lié."));
    return l.pick(QStringLiteral("رُبط من المرتجعات %1 ببيع زبونها.").arg(t),
                  tied == 1 ? QStringLiteral("1 credit note tied to its customer's sale.")
                            : QStringLiteral("%1 credit notes tied to their customer's sale.").arg(t),
                  tied == 1 ? QStringLiteral("1 avoir lié à la vente de son client.")
                            : QStringLiteral("%1 avoirs liés à la vente de leur client.").arg(t));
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
