#pragma once
// Texts of the list of return cases (the credit notes that name no sale, and the other cases of
// returns): the notice that counts them, the list's own words, its rows' goods and buttons.

#include "l10n/l10n.h"

#include <cstdint>

namespace vantrel::texts {

namespace cases {

// "4 003": a count with its thousands apart (U+00A0), kept left to right inside a sentence.
inline QString count(int64_t n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
    return isolate(n < 0 ? QStringLiteral("-") + digits : digits);
}

// The Arabic counted noun after a count written in digits: the plural for 3 to 10 (of each
// hundred), the singular (in the accusative from 11 to 99) otherwise.
inline QString arabicCounted(int64_t n, const QString& singular, const QString& accusative, const QString& plural) {
    const int64_t rest = n % 100;
    if (rest >= 3 && rest <= 10) return plural;
    if (rest >= 11 && rest <= 99) return accusative;
    return singular;
}

}  // namespace cases

// The one notice for every credit note that names no sale: "7 credit notes name no sale: choose the
// sale of each".
inline QString undecidedCreditNotesNotice(const L& l, int64_t n) {
    const QString c = cases::count(n);
    if (n == 1)
        return l.pick(QStringLiteral("مرتجع واحد لا يذكر أي بيع: اختر بيعه"),
                      QStringLiteral("1 credit note names no sale: choose its sale"),
                      QStringLiteral("1 avoir ne nomme aucune vente : choisissez sa vente"));
    if (n == 2 && l.lang() == Lang::Ar) return QStringLiteral("مرتجعان لا يذكران أي بيع: اختر بيع كلٍّ منهما");
    return l.pick(QStringLiteral("%1 %2 لا تذكر أي بيع: اختر بيع كلٍّ منها")
                      .arg(c, cases::arabicCounted(n, QStringLiteral("مرتجع"), QStringLiteral("مرتجعًا"),
                                                   QStringLiteral("مرتجعات"))),
                  QStringLiteral("%1 credit notes name no sale: choose the sale of each").arg(c),
                  QStringLiteral("%1 avoirs ne nomment aucune vente : choisissez la vente de chacun").arg(c));
}

// The one notice for the other cases of returns when there are more than a few: "12 return cases
// need your attention: see the list".
inline QString otherReturnCasesNotice(const L& l, int64_t n) {
    const QString c = cases::count(n);
    if (n == 1)
        return l.pick(QStringLiteral("حالة إرجاع واحدة تحتاج انتباهك: راجع القائمة"),
                      QStringLiteral("1 return case needs your attention: see the list"),
                      QStringLiteral("1 cas de retour demande votre attention : voyez la liste"));
    if (n == 2 && l.lang() == Lang::Ar) return QStringLiteral("حالتا إرجاع تحتاجان انتباهك: راجع القائمة");
    return l.pick(QStringLiteral("%1 %2 تحتاج انتباهك: راجع القائمة")
                      .arg(c, cases::arabicCounted(n, QStringLiteral("حالة إرجاع"), QStringLiteral("حالة إرجاع"),
                                                   QStringLiteral("حالات إرجاع"))),
                  QStringLiteral("%1 return cases need your attention: see the list").arg(c),
                  QStringLiteral("%1 cas de retour demandent votre attention : voyez la liste").arg(c));
}

// The notice's button that opens the list.
inline constexpr Text openCaseList{"عرض القائمة", "See the list", "Voir la liste"};

// The lists' titles.
inline constexpr Text undecidedCreditNotesTitle{"مرتجعات لا تذكر أي بيع", "Credit notes that name no sale",
                                                "Avoirs qui ne nomment aucune vente"};
inline constexpr Text otherReturnCasesTitle{"حالات إرجاع تحتاج المراجعة", "Return cases to check",
                                            "Cas de retour à vérifier"};
// The data check's part of the list.
inline constexpr Text returnCasesInCheck{"المرتجعات والإرجاعات", "Credit notes and returns", "Avoirs et retours"};

inline constexpr Text caseSearchHint{"ابحث برقم المرتجع أو البيع، أو باسم الزبون أو المنتج",
                                     "Search by credit note or sale number, customer or product",
                                     "Rechercher par n° d'avoir ou de vente, client ou produit"};
inline constexpr Text readingCases{"جارٍ قراءة الحالات…", "Reading the cases…", "Lecture des cas…"};
inline constexpr Text noCaseLeft{"لم يبقَ شيء لتقرّره.", "Nothing is left to decide.", "Il ne reste rien à décider."};
inline QString noCaseMatches(const L& l, const QString& typed) {
    const QString t = isolate(typed);
    return l.pick(QStringLiteral("لا شيء يطابق «%1».").arg(t), QStringLiteral("Nothing matches “%1”.").arg(t),
                  QStringLiteral("Rien ne correspond à « %1 ».").arg(t));
}

// Above the list: how many it holds, or how many of them the search shows.
inline QString casesInAll(const L& l, int64_t n) {
    const QString c = cases::count(n);
    return l.pick(QStringLiteral("%1 في المجموع").arg(c), QStringLiteral("%1 in all").arg(c),
                  QStringLiteral("%1 en tout").arg(c));
}
inline QString casesShown(const L& l, int64_t shown, int64_t all) {
    const QString s = cases::count(shown), a = cases::count(all);
    return l.pick(QStringLiteral("%1 من %2").arg(s, a), QStringLiteral("%1 of %2").arg(s, a),
                  QStringLiteral("%1 sur %2").arg(s, a));
}

// One line of a credit note's goods, its amount and quantity already written: "Coffee × 1 at 480 DA".
inline QString goodsLine(const L& l, const QString& name, const QString& qty, const QString& price) {
    return l.pick(QStringLiteral("%1 × %2 بسعر %3").arg(name, qty, price),
                  QStringLiteral("%1 × %2 at %3").arg(name, qty, price),
                  QStringLiteral("%1 × %2 à %3").arg(name, qty, price));
}

// The button of a row whose sales do not all fit as buttons: "Other sales (12)…".
inline QString otherSales(const L& l, int64_t n) {
    const QString c = cases::count(n);
    return l.pick(QStringLiteral("مبيعات أخرى (%1)…").arg(c), QStringLiteral("Other sales (%1)…").arg(c),
                  QStringLiteral("Autres ventes (%1)…").arg(c));
}

// The chooser of every sale a credit note could belong to.
inline QString chooseSaleOf(const L& l, const QString& note) {
    const QString n = isolate(note);
    return l.pick(QStringLiteral("اختر بيع المرتجع %1").arg(n), QStringLiteral("Choose the sale of credit note %1").arg(n),
                  QStringLiteral("Choisir la vente de l'avoir %1").arg(n));
}
inline constexpr Text linkChosenSale{"اربطه بالبيع المختار", "Link to the chosen sale", "Lier à la vente choisie"};
inline constexpr Text saleSearchHint{"ابحث برقم البيع أو باسم الزبون", "Search by sale number or customer",
                                     "Rechercher par n° de vente ou client"};

// While a choice is being written, and when the credit note was settled elsewhere meanwhile.
inline constexpr Text linkingCreditNote{"جارٍ الربط…", "Linking…", "Liaison…"};
// A case marked handled from its row, which stays in its place saying so.
inline constexpr Text caseMarkedHandled{"عُلِّمت هذه الحالة كمعالَجة على هذا الحاسوب.", "Marked handled on this PC.",
                                        "Marqué comme traité sur ce PC."};
inline QString creditNoteSettledMeanwhile(const L& l, const QString& note) {
    const QString n = isolate(note);
    return l.pick(QStringLiteral("لم يعد المرتجع %1 ينتظر بيعًا: رُبط أو أُلغي في الأثناء.").arg(n),
                  QStringLiteral("Credit note %1 no longer waits for a sale: it was linked or cancelled meanwhile.").arg(n),
                  QStringLiteral("L'avoir %1 n'attend plus de vente : il a été lié ou annulé entre-temps.").arg(n));
}

}  // namespace vantrel::texts
