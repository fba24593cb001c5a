#pragma once
// The one line said where a user sells or counts the cash while this PC waits for its number
// letter from its shop (core/db/letter_wait.h), and the words of the refusal itself.

#include "l10n/l10n.h"

namespace vantrel::texts {

// A copy of a store file that a PC of a shop wrote, not joined yet.
inline constexpr Text waitsAsShopCopy{
    "هذا المحل نسخة من حاسوب في محل: انضم إلى المحل (البيانات والمزامنة) لتبيع وتعدّ الخزينة هنا.",
    "This store is a copy of a shop's PC: join the shop (Data & sync) to sell and count the cash here.",
    "Ce magasin est la copie d'un PC d'un magasin : rejoignez le magasin (Données et synchronisation) pour vendre "
    "et compter la caisse ici."};
// A PC that connects to the main PC without a letter, before the main PC gave it one.
inline constexpr Text waitsForMainPcLetter{
    "ينتظر هذا الحاسوب حرفه من الحاسوب الرئيسي: اتصل به لتبيع وتعدّ الخزينة هنا.",
    "This PC waits for its letter from the main PC: connect to it to sell and count the cash here.",
    "Ce PC attend sa lettre du PC principal : connectez-le pour vendre et compter la caisse ici."};
// A PC that joined a shop online without a letter, before its first sync with the shop settled it.
inline constexpr Text waitsForOnlineLetter{
    "ينتظر هذا الحاسوب حرفه من المحل: زامنه عبر الإنترنت (البيانات والمزامنة) لتبيع وتعدّ الخزينة هنا.",
    "This PC waits for its letter from the shop: sync it online (Data & sync) to sell and count the cash here.",
    "Ce PC attend sa lettre du magasin : synchronisez-le en ligne (Données et synchronisation) pour vendre et "
    "compter la caisse ici."};

}  // namespace vantrel::texts
