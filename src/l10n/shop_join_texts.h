#pragma once
// What a PC is told before it joins a shop while it holds a business of its own (its data is
// replaced by the shop's, a backup kept first), and before a PC holding a shop's data is made the
// shop's main PC in place of the old one.

#include "l10n/l10n.h"
#include "l10n/storage_fault_texts.h"

#include <cstdint>

namespace vantrel::texts {

// Before "This PC is the main one" on a PC holding a shop's data (a copy of a shop's PC, or a
// client): two main PCs in one shop issue the same numbers.
inline constexpr Text makeMainReplacesOldQuestion{
    "يحمل هذا الحاسوب بيانات محل حاسوبه الرئيسي حاسوب آخر. لا تجعله الحاسوب الرئيسي إلا إذا كان يحلّ محلّ ذلك "
    "الحاسوب ولم يعد الحاسوب الرئيسي القديم مستعملا (تعطّل قرصه، أو استُبدل): حاسوبان رئيسيان في محل واحد يُصدران "
    "الأرقام نفسها. يواصل هذا الحاسوب الترقيم بعد آخر رقم يحمله.\n\nهل توقّف استعمال الحاسوب الرئيسي القديم؟",
    "This PC holds the data of a shop whose main PC is another PC. Make it the main PC only if it replaces that PC "
    "and the old main PC is no longer used (its disk died, it was replaced): two main PCs in one shop issue the same "
    "numbers. This PC then numbers on from the last number it holds.\n\nIs the old main PC no longer used?",
    "Ce PC détient les données d'un magasin dont le PC principal est un autre PC. N'en faites le PC principal que "
    "s'il remplace ce PC et que l'ancien PC principal n'est plus utilisé (disque en panne, PC remplacé) : deux PC "
    "principaux dans un même magasin émettent les mêmes numéros. Ce PC numérote ensuite à la suite du dernier numéro "
    "qu'il détient.\n\nL'ancien PC principal n'est-il plus utilisé ?"};

// Before a PC that holds a business of its own joins a shop: what it holds, and what happens to it.
inline QString joinReplacesOwnBusinessQuestion(const L& l, const QString& company, int64_t users, int64_t products,
                                               int64_t documents) {
    const auto name = [&company](const char* open, const char* close) {
        return company.isEmpty() ? QString()
                                 : QString::fromUtf8(open) + isolate(company) + QString::fromUtf8(close) + QLatin1Char(' ');
    };
    const auto n = [](int64_t count) { return isolate(QString::number(count)); };
    return l.pick(
        QStringLiteral("يحمل هذا الحاسوب نشاطا تجاريا خاصا به: %1(المستخدمون: %2، المنتجات: %3، المستندات: %4). "
                       "ينضم الحاسوب إلى المحل ببيانات المحل: تحلّ بيانات المحل محلّ بيانات هذا الحاسوب، ولا يصل شيء "
                       "منها إلى المحل (لا اسمه ولا مستخدموه ولا رمز الاسترجاع ولا منتجاته ولا مبيعاته). تُحفظ نسخة "
                       "احتياطية من بيانات هذا الحاسوب أولا.\n\nهل تستبدل بيانات هذا الحاسوب ببيانات المحل؟")
            .arg(name("«", "»"), n(users), n(products), n(documents)),
        QStringLiteral("This PC holds a business of its own: %1(users: %2, products: %3, documents: %4). A PC joins a "
                       "shop with the shop's data: the shop's data takes the place of this PC's, and none of this PC's "
                       "data goes to the shop (not its name, users, recovery code, products or sales). A backup of "
                       "this PC's data is kept first.\n\nReplace this PC's data with the shop's?")
            .arg(name("“", "”"), n(users), n(products), n(documents)),
        QStringLiteral("Ce PC détient une entreprise à lui : %1(utilisateurs : %2, produits : %3, documents : %4). Un "
                       "PC rejoint un magasin avec les données du magasin : elles remplacent celles de ce PC, et rien "
                       "des données de ce PC ne va au magasin (ni son nom, ni ses utilisateurs, ni son code de "
                       "secours, ni ses produits, ni ses ventes). Une sauvegarde des données de ce PC est gardée "
                       "d'abord.\n\nRemplacer les données de ce PC par celles du magasin ?")
            .arg(name("« ", " »"), n(users), n(products), n(documents)));
}

// Once joined that way: where this PC's own data was kept (the path follows on a line of its own).
inline constexpr Text joinedOwnDataTitle{"انضم هذا الحاسوب إلى المحل", "This PC joined the shop", "Ce PC a rejoint le magasin"};
inline constexpr Text joinedOwnDataKept{
    "يحمل هذا الحاسوب الآن بيانات المحل. بياناته السابقة محفوظة في هذه النسخة الاحتياطية، ويمكن استرجاعها على حاسوب آخر:",
    "This PC now holds the shop's data. Its previous data was kept in this backup, which can be restored on another PC:",
    "Ce PC détient maintenant les données du magasin. Ses données précédentes sont gardées dans cette sauvegarde, qui "
    "peut être restaurée sur un autre PC :"};

// The backup of this PC's own data could not be written (with its cause and its path): its data
// was not replaced, and it did not join.
inline QString joinOwnCopyNotWritten(const L& l, StorageFault fault, const QString& path) {
    const QString why = becauseOf(l, fault);
    const QString where = isolate(path);
    return l.pick(QStringLiteral("تعذّرت كتابة النسخة الاحتياطية من بيانات هذا الحاسوب%1 (%2). لم تُستبدل بياناته ولم "
                                 "ينضم إلى المحل.").arg(why, where),
                  QStringLiteral("The backup of this PC's data could not be written%1 (%2). Its data was not "
                                 "replaced and it did not join the shop.").arg(why, where),
                  QStringLiteral("La sauvegarde des données de ce PC n'a pas pu être écrite%1 (%2). Ses données "
                                 "n'ont pas été remplacées et il n'a pas rejoint le magasin.").arg(why, where));
}

// The connection refused because this PC holds a business of its own (it appeared meanwhile).
inline constexpr Text connectRefusedOwnBusiness{
    "يحمل هذا الحاسوب نشاطا تجاريا خاصا به: ربطه كما هو يرسل بياناته إلى المحل. لم يتغيّر شيء؛ اضغط «اتصال» مرة أخرى.",
    "This PC holds a business of its own: connecting it as it is would send its data into the shop. Nothing was "
    "changed; press Connect again.",
    "Ce PC détient une entreprise à lui : le connecter tel quel enverrait ses données dans le magasin. Rien n'a été "
    "modifié ; appuyez à nouveau sur Se connecter."};

}  // namespace vantrel::texts
