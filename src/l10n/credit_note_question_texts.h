#pragma once
// Texts of the question a return or a cancel asks about a credit note of an earlier version that
// names no sale and may belong to the sale (credit_note_question.h), and of a cancelled sale's
// return.

#include "l10n/credit_note_list_texts.h"
#include "l10n/l10n.h"

#include <QStringList>

#include <cstdint>

namespace vantrel::texts {

// The question's title: "A credit note may belong to this sale".
inline QString creditNoteQuestionTitle(const L& l) {
    return l.pick(QStringLiteral("قد يعود مرتجع إلى هذا البيع"), QStringLiteral("A credit note may belong to this sale"),
                  QStringLiteral("Un avoir peut appartenir à cette vente"));
}

// "Credit note AV-2026-0003 (05/03/2026, Nadia) brought back 1 × Coffee and paid back 480,00 DA. It
// names no sale and may have been made for sale TK-2026-0002: if it was, those goods already came
// back, and giving them back again would pay them twice." `who`: the customer's name, or the words
// for a walk-in customer; `goods`: "1 × Coffee, 2 × Jam"; `paid`: the amount as shown.
inline QString creditNoteQuestion(const L& l, const QString& note, const QString& day, const QString& who,
                                  const QString& goods, const QString& paid, const QString& sale) {
    const QString n = isolate(note), d = isolate(day), s = isolate(sale), p = isolate(paid);
    return l.pick(QStringLiteral("المرتجع %1 (%2، %3) أعاد %4 وردّ %5. لا يذكر أي بيع وقد يكون صدر للبيع %6: إن كان "
                                 "كذلك فقد عادت هذه السلع من قبل، وإرجاعها مرة أخرى يردّ ثمنها مرتين.")
                      .arg(n, d, who, goods, p, s),
                  QStringLiteral("Credit note %1 (%2, %3) brought back %4 and paid back %5. It names no sale and may "
                                 "have been made for sale %6: if it was, those goods already came back, and giving "
                                 "them back again would pay them twice.")
                      .arg(n, d, who, goods, p, s),
                  QStringLiteral("L'avoir %1 (%2, %3) a repris %4 et remboursé %5. Il ne nomme aucune vente et a pu "
                                 "être fait pour la vente %6 : si c'est le cas, ces articles sont déjà revenus, et les "
                                 "rendre encore les rembourserait deux fois.")
                      .arg(n, d, who, goods, p, s));
}

// Before the answers, when the sale asked about is the last one that can still hold the credit
// notes named: "TK-2026-0001 is the last sale that can still hold AV-2026-0003: if it was not made
// for this sale, its goods and money came back twice." Several: "… that can still hold AV-2026-0003
// and AV-2026-0007: if one of them was not made for this sale, …".
// Past five credit notes, the first five are named and the others counted ("… AV-2026-0005 and 7
// more").
inline QString lastSaleThatCanHold(const L& l, const QString& sale, const QStringList& notes) {
    constexpr qsizetype kNamed = 5;
    QStringList isolated;
    for (qsizetype i = 0; i < notes.size() && i < kNamed; ++i) isolated << isolate(notes[i]);
    const qsizetype more = notes.size() - isolated.size();
    if (more > 0)
        isolated << l.pick(QStringLiteral("%1 غيرها"), QStringLiteral("%1 more"), QStringLiteral("%1 autres"))
                        .arg(cases::count(more));
    const QString s = isolate(sale);
    const auto joined = [&isolated](const QString& comma, const QString& andWord) {
        if (isolated.size() < 2) return isolated.value(0);
        QStringList first = isolated;
        const QString last = first.takeLast();
        return first.join(comma) + andWord + last;
    };
    if (notes.size() < 2)
        return l.pick(QStringLiteral("البيع %1 هو آخر بيع ما زال يتّسع للمرتجع %2: إن لم يكن قد صدر لهذا البيع فقد "
                                     "عادت سلعه وماله مرتين.")
                          .arg(s, isolated.value(0)),
                      QStringLiteral("%1 is the last sale that can still hold %2: if it was not made for this sale, its "
                                     "goods and money came back twice.")
                          .arg(s, isolated.value(0)),
                      QStringLiteral("%1 est la dernière vente qui puisse encore contenir %2 : s'il n'a pas été fait "
                                     "pour cette vente, ses articles et son argent sont revenus deux fois.")
                          .arg(s, isolated.value(0)));
    return l.pick(QStringLiteral("البيع %1 هو آخر بيع ما زال يتّسع للمرتجعات %2: إن لم يكن أحدها قد صدر لهذا البيع "
                                 "فقد عادت سلعه وماله مرتين.")
                      .arg(s, joined(QStringLiteral("، "), QStringLiteral(" و"))),
                  QStringLiteral("%1 is the last sale that can still hold %2: if one of them was not made for this "
                                 "sale, its goods and money came back twice.")
                      .arg(s, joined(QStringLiteral(", "), QStringLiteral(" and "))),
                  QStringLiteral("%1 est la dernière vente qui puisse encore contenir %2 : si l'un d'eux n'a pas été "
                                 "fait pour cette vente, ses articles et son argent sont revenus deux fois.")
                      .arg(s, joined(QStringLiteral(", "), QStringLiteral(" et "))));
}

// The two answers: "It was made for TK-2026-0002", "It was made for another sale".
inline QString creditNoteMadeForThisSale(const L& l, const QString& sale) {
    const QString s = isolate(sale);
    return l.pick(QStringLiteral("صدر للبيع %1").arg(s), QStringLiteral("It was made for %1").arg(s),
                  QStringLiteral("Il a été fait pour %1").arg(s));
}
inline QString creditNoteMadeForAnotherSale(const L& l) {
    return l.pick(QStringLiteral("صدر لبيع آخر"), QStringLiteral("It was made for another sale"),
                  QStringLiteral("Il a été fait pour une autre vente"));
}

// The question about several credit notes at once: its title, its sentence, and the answers: "The
// selected one was made for TK-2026-0004", "None of them was made for this sale".
inline constexpr Text creditNotesQuestionTitle{"قد يعود أحد هذه المرتجعات إلى هذا البيع",
                                               "One of these credit notes may belong to this sale",
                                               "Un de ces avoirs peut appartenir à cette vente"};
inline QString creditNotesQuestion(const L& l, const QString& sale) {
    const QString s = isolate(sale);
    return l.pick(QStringLiteral("هذه المرتجعات لا تذكر أي بيع، وقد يكون كلٌّ منها صدر للبيع %1: إن صدر أحدها له فقد "
                                 "عادت سلعه من قبل، وإرجاعها مرة أخرى يردّ ثمنها مرتين. اختر المرتجع الذي صدر لهذا "
                                 "البيع، أو قل إنه لم يصدر أي منها له.")
                      .arg(s),
                  QStringLiteral("These credit notes name no sale, and each may have been made for sale %1: if one "
                                 "was, its goods already came back, and giving them back again would pay them twice. "
                                 "Select the one made for this sale, or say that none of them was.")
                      .arg(s),
                  QStringLiteral("Ces avoirs ne nomment aucune vente, et chacun a pu être fait pour la vente %1 : si "
                                 "l'un l'a été, ses articles sont déjà revenus, et les rendre encore les rembourserait "
                                 "deux fois. Choisissez celui qui a été fait pour cette vente, ou dites qu'aucun ne "
                                 "l'a été.")
                      .arg(s));
}
inline QString selectedCreditNoteMadeFor(const L& l, const QString& sale) {
    const QString s = isolate(sale);
    return l.pick(QStringLiteral("المرتجع المحدد صدر للبيع %1").arg(s), QStringLiteral("The selected one was made for %1").arg(s),
                  QStringLiteral("L'avoir choisi a été fait pour %1").arg(s));
}
inline constexpr Text noneOfThemMadeForThisSale{"لم يصدر أي منها لهذا البيع", "None of them was made for this sale",
                                                "Aucun n'a été fait pour cette vente"};

// Above the list: "751 credit notes".
inline QString creditNotesCounted(const L& l, int64_t n) {
    if (n == 1) return l.pick(QStringLiteral("مرتجع واحد"), QStringLiteral("1 credit note"), QStringLiteral("1 avoir"));
    if (n == 2 && l.lang() == Lang::Ar) return QStringLiteral("مرتجعان");
    const QString c = cases::count(n);
    return l.pick(QStringLiteral("%1 %2").arg(c, cases::arabicCounted(n, QStringLiteral("مرتجع"), QStringLiteral("مرتجعًا"),
                                                                      QStringLiteral("مرتجعات"))),
                  QStringLiteral("%1 credit notes").arg(c), QStringLiteral("%1 avoirs").arg(c));
}
inline constexpr Text creditNoteSearchHint{"ابحث برقم المرتجع أو باسم الزبون أو المنتج",
                                           "Search by credit note number, customer or product",
                                           "Rechercher par n° d'avoir, client ou produit"};

// The return dialog of a cancelled sale: "Sale TK-2026-0002 was cancelled: nothing is left to return."
inline QString returnOfCancelledSaleShown(const L& l, const QString& sale) {
    const QString s = isolate(sale);
    return l.pick(QStringLiteral("أُلغي البيع %1: لم يبقَ منه شيء لإرجاعه.").arg(s),
                  QStringLiteral("Sale %1 was cancelled: nothing is left to return.").arg(s),
                  QStringLiteral("La vente %1 a été annulée : il ne reste rien à retourner.").arg(s));
}

}  // namespace vantrel::texts
