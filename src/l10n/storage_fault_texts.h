#pragma once
// Why the store or a file could not be written or read (core/storage/storage_fault.h), in the
// user's language: the cause in words that follow a colon, and the sentences that tell it. An
// unknown cause is left out, so a sentence never carries the English words of SQLite or of the
// system.

#include "core/storage/storage_fault.h"
#include "l10n/l10n.h"

namespace vantrel::texts {

// The cause, to follow a colon: "the disk is full". Empty for an unknown cause.
inline QString storageFaultWords(const L& l, StorageFault fault) {
    switch (fault) {
    case StorageFault::DiskFull: return l.pick("القرص ممتلئ", "the disk is full", "le disque est plein");
    case StorageFault::NotAllowed:
        return l.pick("الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط)",
                      "access is not allowed (no permission, or a read-only disk or file)",
                      "l'accès n'est pas autorisé (pas de permission, ou disque ou fichier en lecture seule)");
    case StorageFault::InUse:
        return l.pick("الملف مقفل أو يستخدمه برنامج آخر", "the file is locked or in use by another program",
                      "le fichier est verrouillé ou utilisé par un autre programme");
    case StorageFault::Damaged:
        return l.pick("القرص أو الملف تالف أو تتعذر قراءته", "the disk or the file is damaged or cannot be read",
                      "le disque ou le fichier est endommagé ou illisible");
    case StorageFault::OutOfMemory:
        return l.pick("لا تتوفر ذاكرة كافية على هذا الحاسوب", "this PC does not have enough memory",
                      "ce PC n'a pas assez de mémoire");
    case StorageFault::Unknown: break;
    }
    return {};
}

// The cause after the colon each language writes (": …", " : …"), or nothing for an unknown one.
inline QString becauseOf(const L& l, StorageFault fault) {
    const QString words = storageFaultWords(l, fault);
    if (words.isEmpty()) return {};
    return l.pick(QStringLiteral(": ") + words, QStringLiteral(": ") + words, QStringLiteral(" : ") + words);
}

// A failure of the store with a known cause, where "Something went wrong. Nothing was saved." is said
// otherwise: "Something went wrong: the disk is full. Nothing was saved."
inline QString failedBecause(const L& l, StorageFault fault) {
    const QString why = becauseOf(l, fault);
    return l.pick(QStringLiteral("حدث خطأ%1. لم يُحفظ شيء.").arg(why),
                  QStringLiteral("Something went wrong%1. Nothing was saved.").arg(why),
                  QStringLiteral("Une erreur est survenue%1. Rien n'a été enregistré.").arg(why));
}

// A file that could not be written (a backup, an export, a saved PDF).
inline QString fileNotWritten(const L& l, StorageFault fault) {
    const QString why = becauseOf(l, fault);
    return l.pick(QStringLiteral("تعذرت كتابة الملف%1. لم يُحفظ شيء.").arg(why),
                  QStringLiteral("The file could not be written%1. Nothing was saved.").arg(why),
                  QStringLiteral("Le fichier n'a pas pu être écrit%1. Rien n'a été enregistré.").arg(why));
}

// A join whose sync went through but whose rows this PC's store could not take (a full disk): the
// store is as it was, and Connect tries again.
inline QString joinNotKept(const L& l, StorageFault fault) {
    const QString why = becauseOf(l, fault);
    return l.pick(QStringLiteral("تعذّر حفظ بيانات المحل على هذا الحاسوب%1. لم يتغيّر شيء، أعد المحاولة.").arg(why),
                  QStringLiteral("The shop's data could not be saved on this PC%1. Nothing was changed; try again.").arg(why),
                  QStringLiteral("Les données du magasin n'ont pas pu être enregistrées sur ce PC%1. Rien n'a été "
                                 "modifié ; réessayez.").arg(why));
}

// A PIN that could not be checked because the store could not record the try (a full or
// read-only disk): nobody is signed in, and the cause is told when known.
inline QString signInNotRecorded(const L& l, StorageFault fault) {
    const QString why = becauseOf(l, fault);
    return l.pick(QStringLiteral("تعذّر تسجيل الدخول%1. لم يُسجَّل دخول أحد.").arg(why),
                  QStringLiteral("Could not sign in%1. Nobody was signed in.").arg(why),
                  QStringLiteral("Connexion impossible%1. Personne n'a été connecté.").arg(why));
}

// A store file the user chose to open that could not be copied in as a store (not a store file,
// unreadable): the list of stores is as it was.
inline QString storeFileNotAdded(const L& l, StorageFault fault) {
    const QString why = becauseOf(l, fault);
    return l.pick(QStringLiteral("تعذّر فتح ملف المحل%1. لم يُضَف شيء.").arg(why),
                  QStringLiteral("The store file could not be opened%1. Nothing was added.").arg(why),
                  QStringLiteral("Le fichier de magasin n'a pas pu être ouvert%1. Rien n'a été ajouté.").arg(why));
}

// Under "The store could not be opened", when the cause is known.
inline QString storeOpenCause(const L& l, StorageFault fault) {
    const QString words = storageFaultWords(l, fault);
    return l.pick(QStringLiteral("السبب: %1.").arg(words), QStringLiteral("Cause: %1.").arg(words),
                  QStringLiteral("Cause : %1.").arg(words));
}

}  // namespace vantrel::texts
