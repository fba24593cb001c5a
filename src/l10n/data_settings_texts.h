/*
 * Gives the data settings their wording in Arabic, English and French, in that order. Fixed
 * wording is a constant; a sentence that carries a value or needs its own punctuation is a
 * function that builds the three versions and hands them to L's pick. Several constants are only
 * pieces: some end in a colon and a space and take a value after them, some begin with a space and
 * follow a number, and some make one message when shown in order. A few quote another label word
 * for word, so label and quote must change together.
 */
#pragma once
// Texts of the "Data & sync" sections: replication (the role, the main PC's and the clients'
// panels, the online panel, the status line), backups and the data care.

#include "l10n/l10n.h"

#include <QStringList>

namespace vantrel::texts {

// --- sync: roles ---
inline constexpr Text syncIntro{
    "تتشارك الهواتف والحواسيب الأخرى في المحل نفس المنتجات والمخزون والمبيعات والزبائن عبر هذا الحاسوب، على شبكة Wi-Fi المحل. لا حاجة للإنترنت.",
    "Phones and other PCs in the shop share the same products, stock, sales and customers through this PC, over the shop's Wi-Fi. No internet needed.",
    "Les téléphones et autres PC du magasin partagent produits, stock, ventes et clients via ce PC, sur le Wi-Fi du magasin. Pas besoin d'Internet."};
inline constexpr Text syncOff{"معطلة", "Off", "Désactivée"};
inline constexpr Text syncOnline{"عبر الإنترنت", "Online", "En ligne"};
// unreachable3 quotes this label word for word in the three languages; rename it in one place only
// and the help names a choice the user cannot find.
inline constexpr Text syncHubRole{"هذا الحاسوب هو الرئيسي", "This PC is the main one", "Ce PC est le principal"};
inline constexpr Text syncDeviceRole{"الاتصال بالحاسوب الرئيسي", "Connect to the main PC", "Se connecter au PC principal"};

// --- sync: main PC ---
inline constexpr Text hubWaiting{"في انتظار الأجهزة على شبكة Wi-Fi", "Waiting for devices on the Wi-Fi",
                                 "En attente des appareils sur le Wi-Fi"};
// Ends in a colon and a space because the cause is put right after it. Keep the trailing space in
// each language, or the two run together.
inline constexpr Text hubCouldNotStart{"تعذر التشغيل: ", "Could not start: ", "Démarrage impossible : "};
inline constexpr Text hubEnterAddress{"على الهاتف، أدخل أحد هذه العناوين والرمز:",
                                      "On the phone, enter one of these addresses and the code:",
                                      "Sur le téléphone, saisissez une de ces adresses et le code :"};
// The words in quotation marks name what to tap on the other device, so they have to stay equal to
// the label shown there.
inline constexpr Text hubScan{
    "على الجهاز الآخر، اضغط «مسح رمز QR» ووجّه الكاميرا هنا: كل شيء يُملأ تلقائيا.",
    "On the other device, tap \"Scan QR code\" and point the camera here: everything fills in by itself.",
    "Sur l'autre appareil, touchez « Scanner le QR code » et visez ici : tout se remplit tout seul."};
// The code of the main PC's own network sync. The online sync has a separate one, cloudShopCode,
// and the texts must not mix them: each is typed in a different place.
inline constexpr Text syncPairingCode{"رمز الربط", "Pairing code", "Code d'appairage"};
// hubCodeHolders quotes this label and tells what pressing it does: holders of the previous code
// are shut out, so devices already paired need the new one.
inline constexpr Text syncNewCode{"رمز جديد", "New code", "Nouveau code"};
inline constexpr Text hubFirewall{"إذا طلب Windows ذلك، اسمح لـ Vantrel على الشبكات الخاصة.",
                                  "If Windows asks, allow Vantrel on private networks.",
                                  "Si Windows le demande, autorisez Vantrel sur les réseaux privés."};
// The port is written out inside the three sentences, so it does not follow a change of the port
// elsewhere: all three have to be edited by hand.
inline constexpr Text hubAway{
    "خارج المحل: في جهاز الإنترنت (الراوتر) الخاص بالمحل، وجّه المنفذ 8765 إلى هذا الحاسوب، ثم اكتب عنوان إنترنت المحل على الهاتف (مثال 105.98.12.40). كل شيء مشفّر برمز الربط.",
    "Away from the shop: on the shop's internet box, forward port 8765 to this PC, then type the shop's internet address on the phone (e.g. 105.98.12.40). Everything is encrypted with the pairing code.",
    "Hors du magasin : sur la box internet du magasin, redirigez le port 8765 vers ce PC, puis saisissez l'adresse internet du magasin sur le téléphone (ex. 105.98.12.40). Tout est chiffré avec le code d'appairage."};
// Tells the owner that the code gives more than reading: its holder can change shared data, user
// rights included. The quoted words are those of syncNewCode in each language.
inline constexpr Text hubCodeHolders{
    "من يملك رمز الربط يمكنه تعديل كل البيانات المشتركة، ومنها المستخدمون وصلاحياتهم. «رمز جديد» يقطع من لديه الرمز القديم.",
    "Whoever holds the pairing code can change all shared data, users and their rights included. \"New code\" shuts out holders of the old one.",
    "Qui détient le code d'appairage peut modifier toutes les données partagées, utilisateurs et droits compris. « Nouveau code » exclut les détenteurs de l'ancien."};

// --- sync: client ---
inline constexpr Text deviceAddress{"عنوان الحاسوب الرئيسي (مثال 192.168.1.10)", "Main PC address (e.g. 192.168.1.10)",
                                    "Adresse du PC principal (ex. 192.168.1.10)"};
// The letter goes into the numbers this device issues. It keeps them apart from another PC's: with
// the same letter, two PCs could both reach the same number, which is what numberClash reports,
// and letterMoved announces a letter that had to be replaced.
inline constexpr Text deviceLetter{"الحرف", "Letter", "Lettre"};
inline constexpr Text deviceLetterHelp{"على وصولات هذا الجهاز", "On this device's receipts", "Sur les tickets de cet appareil"};
inline constexpr Text deviceConnect{"اتصال", "Connect", "Se connecter"};
inline constexpr Text syncNowButton{"مزامنة الآن", "Sync now", "Synchroniser"};
inline constexpr Text letterMovedSeen{"فهمت", "Got it", "Compris"};
// A number that several documents carry (a notice): how many, the number, then the documents'
// amounts as written, the earliest first. "2 documents carry the number TKD-2026-0001: 110 DA and
// 111 DA." They may come from two PCs or more, or from one PC that numbered again after a restore:
// the sentence says only how many there are.
inline QString numberClash(const L& l, const QString& number, const QStringList& amounts) {
    // Each amount is isolated on its own before the joining, so the commas and the "and" stay
    // outside the isolated pieces and belong to the sentence.
    QStringList shown;
    for (const QString& a : amounts) shown << isolate(a);
    // Counted before takeLast() below removes an entry. Taken afterwards, two documents would be
    // announced as one.
    const qsizetype count = shown.size();
    // takeLast() must not be called on an empty list, hence the test. With no amounts, `last` is
    // an empty string and the sentence ends with nothing after its colon.
    const QString last = shown.isEmpty() ? QString() : shown.takeLast();
    // Joins what is left in `shown` with commas and puts `last` after the "and" word. Amounts a,
    // b, c leave a and b in `shown` and give "a, b and c"; two give "a and b"; a single one leaves
    // `shown` empty and comes back alone, without an "and". It changes neither variable, so it can
    // run once for each language.
    const auto list = [&](const QString& comma, const QString& andWord) {
        return shown.isEmpty() ? last : shown.join(comma) + andWord + last;
    };
    const QString n = isolate(number);
    const QString howMany = QString::number(count);
    // Arabic counts two as a dual, three to ten (also as a number's last two digits) with the
    // plural, and every other count with the singular.
    const qsizetype lastTwo = count % 100;
    // The dual word already says "two", so it stands without a figure, and only for exactly 2.
    // Otherwise the last two digits decide: 5 and 103 (last two 03) take the plural, while 1, 11,
    // 100 and 102 take the singular.
    const QString arabicDocuments = count == 2                     ? QStringLiteral("وثيقتان")
                                    : lastTwo >= 3 && lastTwo <= 10 ? howMany + QStringLiteral(" وثائق")
                                                                    : howMany + QStringLiteral(" وثيقة");
    // The placeholders are not in the same order in each language: in Arabic %1 is the number and
    // %2 the count of documents, in English and French the reverse. The values go in through one
    // arg() call, which replaces them in a single pass, so a percent sign inside a document number
    // or an amount is not taken for a placeholder.
    return l.pick(QStringLiteral("الرقم %1 تحمله %2: %3.").arg(n, arabicDocuments, list(QStringLiteral("، "), QStringLiteral(" و"))),
                  QStringLiteral("%1 documents carry the number %2: %3.").arg(howMany, n, list(QStringLiteral(", "), QStringLiteral(" and "))),
                  QStringLiteral("%1 documents portent le numéro %2 : %3.").arg(howMany, n, list(QStringLiteral(", "), QStringLiteral(" et "))));
}
// This PC's letter was already used by another PC of the shop and has been replaced by `to`
// (`from` empty: that PC numbers without a letter). Concatenated: a letter is typed text.
inline QString letterMoved(const L& l, const QString& from, const QString& to) {
    // With no earlier letter there is nothing to name, so the sentence speaks of numbers without a
    // letter instead. The general wording below would leave a gap where `from` belongs.
    if (from.isEmpty())
        return l.pick(QStringLiteral("حاسوب آخر في المحل يصدر أرقاما بدون حرف: أصبحت أرقام هذا الحاسوب تحمل الحرف ") +
                          isolate(to) + QStringLiteral("."),
                      QStringLiteral("Another PC of the shop already issues numbers without a letter: this PC's "
                                     "numbers now carry the letter ") + to + QStringLiteral("."),
                      QStringLiteral("Un autre PC du magasin émet déjà des numéros sans lettre : les numéros de ce "
                                     "PC portent désormais la lettre ") + to + QStringLiteral("."));
    // From "A" to "B" this reads "The letter A is already used by another PC of the shop: this
    // PC's numbers now carry the letter B." Only the Arabic passes the letters through isolate(),
    // since there a Latin letter stands inside right-to-left text. The spaces around the letters
    // belong to the literals and have to be kept when these are edited.
    return l.pick(QStringLiteral("الحرف ") + isolate(from) +
                      QStringLiteral(" يستعمله حاسوب آخر في المحل: أصبحت أرقام هذا الحاسوب تحمل الحرف ") +
                      isolate(to) + QStringLiteral("."),
                  QStringLiteral("The letter ") + from +
                      QStringLiteral(" is already used by another PC of the shop: this PC's numbers now carry the letter ") +
                      to + QStringLiteral("."),
                  QStringLiteral("La lettre ") + from +
                      QStringLiteral(" est déjà utilisée par un autre PC du magasin : les numéros de ce PC portent "
                                     "désormais la lettre ") + to + QStringLiteral("."));
}

// --- sync: online ---
inline constexpr Text cloudIntro{
    "كل أجهزة المحل تتشارك المنتجات والمخزون والمبيعات والزبائن عبر الإنترنت، على أي Wi-Fi أو بيانات الهاتف. لا شيء لضبطه، ولا يلزم بقاء الحاسوب الرئيسي مشغلا. مشفّر برمز المحل.",
    "All the shop's devices share products, stock, sales and customers through the internet, on any Wi-Fi or mobile data. Nothing to set up; the main PC doesn't need to stay on. Encrypted with the shop code.",
    "Tous les appareils du magasin partagent produits, stock, ventes et clients par internet, sur n'importe quel Wi-Fi ou données mobiles. Rien à configurer, le PC principal n'a pas besoin de rester allumé. Chiffré avec le code du magasin."};
inline constexpr Text cloudCreate{"إنشاء رمز المحل", "Create a shop code", "Créer un code magasin"};
inline constexpr Text cloudTypeIt{"جهاز آخر لديه الرمز؟ اكتبه هنا:", "Another device already has the code? Type it here:",
                                  "Un autre appareil a déjà le code ? Saisissez-le ici :"};
// Shared by the shop's devices for the online sync: one device creates it with cloudCreate, and
// the others type it and use cloudJoin. It is not the pairing code of the main PC.
inline constexpr Text cloudShopCode{"رمز المحل", "Shop code", "Code magasin"};
inline constexpr Text cloudJoin{"انضمام", "Join", "Rejoindre"};
inline constexpr Text cloudCopy{"نسخ", "Copy", "Copier"};
inline constexpr Text cloudCopied{"تم النسخ", "Copied", "Copié"};
inline constexpr Text cloudKeepPrivate{"اكتب هذا الرمز على كل جهاز في المحل. احتفظ به سرا.",
                                       "Type this code on each device of the shop. Keep it private.",
                                       "Saisissez ce code sur chaque appareil du magasin. Gardez-le privé."};
inline constexpr Text cloudStop{"إيقاف المزامنة", "Stop syncing", "Arrêter la synchronisation"};
// "Stop syncing?" in the reader's own punctuation.
inline QString cloudStopQuestion(const L& l) {
    // Written out whole rather than by adding a mark to cloudStop: Arabic has its own question
    // mark, and French puts a space before it.
    return l.pick(QStringLiteral("إيقاف المزامنة؟"), QStringLiteral("Stop syncing?"),
                  QStringLiteral("Arrêter la synchronisation ?"));
}

// --- sync: status line ---
inline constexpr Text statusSyncing{"جارٍ المزامنة…", "Syncing…", "Synchronisation…"};
// The time of the last sync follows directly, so the trailing space is part of the text.
inline constexpr Text statusLastSync{"آخر مزامنة: ", "Last sync: ", "Dernière synchro : "};
// A reason follows the colon, as in "Not connected: wrong pairing code". That is why the English
// and French reasons below begin with a small letter and have no full stop.
inline constexpr Text statusNotConnected{"غير متصل: ", "Not connected: ", "Non connecté : "};
inline constexpr Text statusWrongCode{"رمز الربط غير صحيح", "wrong pairing code", "code d'appairage incorrect"};
// This PC's store failed for a cause that cannot be told (never in SQLite's words).
inline constexpr Text statusStoreFailed{"حدث خطأ في بيانات هذا الحاسوب", "something went wrong with this PC's data",
                                        "une erreur est survenue dans les données de ce PC"};
// The cause named here is the build of the program, not the shop's network or the code, so nothing
// the user checks on the connection would change it.
inline constexpr Text statusNoRelay{"لا يوجد خادم مزامنة عبر الإنترنت في هذه النسخة من البرنامج",
                                    "no online sync server is set up in this build of the program",
                                    "aucun serveur de synchronisation en ligne n'est configuré dans cette version du programme"};
// Opens a list that unreachable2 to unreachable5 complete, in that order. The first three points
// end in a comma and the last in a full stop, so moving, dropping or adding a point means
// correcting the punctuation too.
inline constexpr Text unreachable1{"تعذر الوصول إلى الحاسوب الرئيسي. تأكد من أن:", "Can't reach the main PC. Check that:",
                                   "Impossible de joindre le PC principal. Vérifiez que :"};
inline constexpr Text unreachable2{"• الحاسوب وهذا الجهاز على نفس شبكة Wi-Fi (أو كلاهما على Tailscale)،",
                                   "• the PC and this device are on the same Wi-Fi (or both on Tailscale),",
                                   "• le PC et cet appareil sont sur le même Wi-Fi (ou tous deux sur Tailscale),"};
// The quoted choice is syncHubRole, with the same words in each language.
inline constexpr Text unreachable3{"• برنامج Vantrel مفتوح على الحاسوب واختير «هذا الحاسوب هو الرئيسي»،",
                                   "• Vantrel is open on the PC, with \"This PC is the main one\" chosen,",
                                   "• Vantrel est ouvert sur le PC, avec « Ce PC est le principal » choisi,"};
// The path names the settings section as the user sees it. In the Arabic the arrow points left,
// because the steps are read from right to left.
inline constexpr Text unreachable4{"• العنوان هو أحد العناوين الظاهرة على الحاسوب (الإعدادات ← البيانات والمزامنة)،",
                                   "• the address is one shown on the PC (Settings → Data & sync),",
                                   "• l'adresse est l'une de celles affichées sur le PC (Paramètres → Données et synchronisation),"};
inline constexpr Text unreachable5{
    "• جدار حماية Windows يسمح لـ Vantrel (أعد تثبيت آخر إصدار، أو اسمح له في أمان Windows).",
    "• Windows Firewall allows Vantrel (reinstall the latest version, or allow it in Windows Security).",
    "• le pare-feu Windows autorise Vantrel (réinstallez la dernière version, ou autorisez-le dans Sécurité Windows)."};

// --- backup ---
inline constexpr Text backupNote{
    "احفظ نسخة بانتظام على فلاشة أو في Google Drive. الاسترجاع يستبدل كل البيانات الحالية.",
    "Save a backup regularly to a USB stick or Google Drive. Restoring replaces all current data.",
    "Enregistrez une sauvegarde régulièrement sur une clé USB ou Google Drive. La restauration remplace toutes les données actuelles."};
inline constexpr Text backupSave{"حفظ نسخة احتياطية", "Save a backup", "Enregistrer une sauvegarde"};
inline constexpr Text backupRestore{"استرجاع نسخة", "Restore a backup", "Restaurer une sauvegarde"};
// For a backup being made, where leaving the field empty is allowed. A file that is already
// protected asks with backupPasswordOfFile instead, since there the password is needed.
inline constexpr Text backupPassword{"كلمة المرور (اختيارية)", "Password (optional)", "Mot de passe (facultatif)"};
// A password the file already has: asked once, and never "optional".
inline constexpr Text backupPasswordOfFile{"كلمة المرور", "Password", "Mot de passe"};
// A second entry catches a typing slip while it can still be put right: once the backup is written
// with a mistyped password, nobody could open it. backupPasswordsDiffer answers when the two
// entries are not equal.
inline constexpr Text backupPasswordAgain{"أعد كتابة كلمة المرور", "Type the password again", "Retapez le mot de passe"};
inline constexpr Text backupPasswordsDiffer{"كلمتا المرور غير متطابقتين", "The passwords don’t match",
                                            "Les mots de passe ne correspondent pas"};
inline constexpr Text backupPasswordNote{
    "مع كلمة مرور، لا يمكن لأحد فتح النسخة بدونها. لا تضيّعها: لا يمكن استرجاعها.",
    "With a password, nobody can open the backup without it. Don't lose it: it can't be recovered.",
    "Avec un mot de passe, personne ne peut ouvrir la sauvegarde sans lui. Ne le perdez pas : il est irrécupérable."};
inline constexpr Text backupSaved{"تم حفظ النسخة الاحتياطية", "Backup saved", "Sauvegarde enregistrée"};
inline constexpr Text backupWrongPassword{"كلمة مرور خاطئة", "Wrong password", "Mot de passe incorrect"};
// Asked before the restore, because it replaces the current data as a whole and does not merge the
// backup into it.
inline constexpr Text backupReplaceQuestion{"استبدال كل البيانات الحالية بهذه النسخة؟",
                                            "Replace all current data with this backup?",
                                            "Remplacer toutes les données actuelles par cette sauvegarde ?"};
// Begins with a space because a number stands before it: 250 gives "250 rows".
inline constexpr Text backupRows{" سطر", " rows", " lignes"};
// Explains a result that would otherwise look like a failed restore. A product added after the
// backup was made is removed by the restore, but the other devices still hold it, so the next sync
// brings it back. To be shown only where this PC syncs.
inline constexpr Text backupReplicatedNote{
    "هذا الحاسوب يزامن مع أجهزة أخرى: بعد الاسترجاع يأخذ منها كل بيانات المتجر من جديد، فتعود الأسطر التي يحذفها الاسترجاع.",
    "This PC syncs with other devices: after the restore it takes every row of the shop from them again, so rows the restore removes come back.",
    "Ce PC se synchronise avec d'autres appareils : après la restauration, il reprend d'eux toutes les données de la boutique, donc les lignes supprimées par la restauration reviennent."};
inline constexpr Text backupRestored{"تم استرجاع البيانات", "Data restored", "Données restaurées"};
// The place where the earlier data was put follows the colon, so that the user can find it again
// after a restore.
inline constexpr Text backupOldDataKept{"البيانات السابقة محفوظة في: ", "The previous data was kept in: ",
                                        "Les données précédentes sont gardées dans : "};
// One of three different refusals: here the file is something else altogether, with
// backupWrongPassword another password may work, and with backupProtectedDamaged no password
// helps.
inline constexpr Text backupNotOurs{"هذا الملف ليس نسخة احتياطية من Vantrel", "This file is not a Vantrel backup",
                                    "Ce fichier n’est pas une sauvegarde Vantrel"};
// It promises that nothing was changed, so it may be shown only for a failure met before the
// current data is touched.
inline constexpr Text backupProtectedDamaged{"هذا الملف المحمي تالف ولا يمكن فتحه. لم يتغير شيء.",
                                             "This protected file is damaged and cannot be opened. Nothing was changed.",
                                             "Ce fichier protégé est endommagé et ne peut pas être ouvert. Rien n'a changé."};
inline constexpr Text backupFiles{"نسخ احتياطية", "Backups", "Sauvegardes"};
inline constexpr Text backupWorking{"جارٍ العمل…", "Working…", "En cours…"};
inline constexpr Text autoBackupTitle{"النسخ الاحتياطي التلقائي", "Automatic backup", "Sauvegarde automatique"};
// The daily rhythm and the 30 copies kept are plain words in the three sentences. A change to
// either in the backup's behaviour has to be written here by hand.
inline constexpr Text autoBackupNote{
    "تُحفظ نسخة كل يوم في هذا المجلد ويُحتفظ بآخر 30 نسخة. اختر مفتاح USB أو مجلد Google Drive للاحتفاظ بنسخة خارج الحاسوب.",
    "A copy is saved every day in this folder; the last 30 are kept. Choose a USB stick or your Google Drive folder to keep a copy outside the PC.",
    "Une copie est enregistrée chaque jour dans ce dossier ; les 30 dernières sont gardées. Choisissez une clé USB ou votre dossier Google Drive pour garder une copie hors du PC."};
inline constexpr Text autoBackupLast{"آخر نسخة احتياطية", "Last backup", "Dernière sauvegarde"};
inline constexpr Text autoBackupNever{"أبدا", "Never", "Jamais"};
inline constexpr Text autoBackupChoose{"اختيار مجلد", "Choose a folder", "Choisir un dossier"};
inline constexpr Text autoBackupNow{"نسخ الآن", "Back up now", "Sauvegarder maintenant"};
inline constexpr Text autoBackupOff{"إيقاف", "Turn off", "Désactiver"};
// The removed stick is put as a question because it is only the likely cause: a folder can refuse
// a file for other reasons too.
inline constexpr Text autoBackupNoFolder{"تعذرت كتابة نسخة في المجلد المختار (هل أُزيل المفتاح؟).",
                                         "No copy could be written to the chosen folder (was the stick removed?).",
                                         "Aucune copie n'a pu être écrite dans le dossier choisi (clé retirée ?)."};

// --- data care ---
inline constexpr Text dataCheck{"فحص البيانات", "Check the data", "Vérifier les données"};
inline constexpr Text dataStartFresh{"البدء من جديد (حذف كل البيانات)", "Start fresh (delete all data)",
                                     "Repartir de zéro (tout supprimer)"};
// Names users as well as the shop's records, because after the deletion the accounts are gone too.
inline constexpr Text dataWipeWarning{"سيتم حذف كل المبيعات والمنتجات والزبائن والمستخدمين.",
                                      "All sales, products, customers and users will be deleted.",
                                      "Toutes les ventes, produits, clients et utilisateurs seront supprimés."};
inline constexpr Text dataBackupFirst{"أنجز نسخة احتياطية أولا.", "Make a backup first.", "Faites d'abord une sauvegarde."};
// The word to type is the same Latin word in the three languages, unlike the translated
// dataDelete, so one comparison can serve whatever language is shown.
inline constexpr Text dataTypeDelete{"اكتب DELETE للتأكيد.", "Type DELETE to confirm.", "Tapez DELETE pour confirmer."};
inline constexpr Text dataDelete{"حذف", "Delete", "Supprimer"};
inline constexpr Text dataConsistent{"كل شيء سليم.", "Everything is consistent.", "Tout est cohérent."};
// While the whole store is read, under the cases already known.
inline constexpr Text dataChecking{"جارٍ فحص كل البيانات…", "Checking all the data…", "Vérification de toutes les données…"};
// Follows a number, hence the leading space: 3 gives "3 lines without their document".
inline constexpr Text dataOrphanLines{" سطر بدون وثيقته", " lines without their document", " lignes sans leur document"};
inline constexpr Text dataNegativeStock{"مخزون سالب", "Negative stock", "Stock négatif"};
// Names customer and supplier together, so one line can cover sales and purchases alike.
inline constexpr Text dataNoParty{"وثائق بدون زبون / مورد", "Documents without their customer / supplier",
                                  "Documents sans client / fournisseur"};
inline constexpr Text dataRepair{"إصلاح", "Repair", "Réparer"};

// --- stores ---
inline constexpr Text storeAdd{"إضافة محل", "Add a store", "Ajouter un magasin"};
inline constexpr Text storeMain{"المحل الرئيسي", "Main store", "Magasin principal"};
inline constexpr Text storeInUse{"قيد الاستعمال", "In use", "En cours"};
inline constexpr Text storeChange{"تغيير المحل", "Change store", "Changer de magasin"};
inline constexpr Text storeRename{"إعادة التسمية", "Rename", "Renommer"};
inline constexpr Text storeDelete{"حذف نشاط", "Delete a business", "Supprimer une entreprise"};
inline constexpr Text storeName{"اسم المحل", "Store name", "Nom du magasin"};
inline constexpr Text storeSave{"حفظ", "Save", "Enregistrer"};
// Says how to get past the refusal: the open business cannot be deleted, so another has to be
// opened first, which means signing in again, as storeOpenQuestion warns.
inline constexpr Text storeOpenOtherFirst{"افتح نشاطا آخر أولا: لا يمكن حذف النشاط المفتوح.",
                                          "Open another business first: the one in use can't be deleted.",
                                          "Ouvrez d'abord une autre entreprise : celle en cours ne peut pas être supprimée."};
// The warning is limited to this device: it makes no statement about copies held on others.
inline constexpr Text storeEraseWarning{
    "سيتم مسح كل بياناته (المنتجات، المبيعات، الزبائن…) من هذا الجهاز. احفظ نسخة احتياطية قبل ذلك إن كنت قد تحتاجها.",
    "All its data (products, sales, customers…) will be erased from this device. Make a backup first if you may need it.",
    "Toutes ses données (produits, ventes, clients…) seront effacées de cet appareil. Faites une sauvegarde avant si vous pourriez en avoir besoin."};
inline constexpr Text storeList{"المحلات", "Stores", "Magasins"};
inline constexpr Text storeOwnerPin{"رمز PIN للمالك", "Owner's PIN", "Code PIN du propriétaire"};
inline constexpr Text storeWrongPin{"رمز سري خاطئ", "Wrong PIN", "Code PIN incorrect"};
// Goes with storeTypeToConfirm, for when the typed name is not the one asked for.
inline constexpr Text storeNameMismatch{"الاسم غير مطابق", "The name doesn't match", "Le nom ne correspond pas"};
// "Open <label>? You will sign in again."
inline QString storeOpenQuestion(const L& l, const QString& label) {
    // The label is joined in exactly as passed, so a percent sign in a store's name stays plain
    // text. "Kiosk" gives "Open Kiosk? You will sign in again."
    return l.pick(QStringLiteral("فتح ") + label + QStringLiteral("؟ ستحتاج إلى تسجيل الدخول من جديد."),
                  QStringLiteral("Open ") + label + QStringLiteral("? You will sign in again."),
                  QStringLiteral("Ouvrir ") + label + QStringLiteral(" ? Vous devrez vous reconnecter."));
}
// Type "<label>" to confirm
inline QString storeTypeToConfirm(const L& l, const QString& label) {
    // The label stands between the quotation marks of each language, which show the user where the
    // name to type begins and ends. The marks are not part of it: for "Kiosk" the user types the
    // five letters alone. The French form also has a space inside each mark.
    return l.pick(QStringLiteral("اكتب «") + label + QStringLiteral("» للتأكيد"),
                  QStringLiteral("Type \"") + label + QStringLiteral("\" to confirm"),
                  QStringLiteral("Tapez « ") + label + QStringLiteral(" » pour confirmer"));
}

}  // namespace vantrel::texts
