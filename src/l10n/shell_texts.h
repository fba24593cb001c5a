#pragma once
// Texts of the application frame: the shell around the module screens and the frame's own pages.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text searchEverything{"البحث في كل شيء (Ctrl+K)", "Search everything (Ctrl+K)",
                                       "Tout rechercher (Ctrl+K)"};
inline constexpr Text fullScreenF11{"ملء الشاشة (F11)", "Full screen (F11)", "Plein écran (F11)"};
inline constexpr Text switchUser{"تغيير المستخدم", "Switch user", "Changer d'utilisateur"};
inline constexpr Text notifications{"الإشعارات", "Notifications", "Notifications"};
inline constexpr Text signOut{"تسجيل الخروج", "Sign out", "Se déconnecter"};
inline constexpr Text moreModules{"المزيد", "More", "Plus"};
inline constexpr Text download{"تحميل", "Download", "Télécharger"};
inline constexpr Text newVersionPrefix{"إصدار جديد ", "New version ", "Nouvelle version "};
inline constexpr Text newVersionSuffix{" متوفر", " available", " disponible"};

// The frame's pages while the sign-in and first-run screens are not part of this build.
inline constexpr Text setupPageTitle{"الإعداد الأول", "First-run setup", "Première configuration"};
inline constexpr Text loginPageTitle{"تسجيل الدخول", "Sign in", "Connexion"};

// A store whose file cannot be opened.
inline constexpr Text storeOpenFailedTitle{"تعذر فتح المحل", "The store could not be opened",
                                           "Impossible d'ouvrir le magasin"};
inline constexpr Text storeOpenFailedHelp{
    "لم يتم تغيير أي شيء في هذا الملف. تحقق من المساحة المتوفرة على القرص، أو استرجع نسخة احتياطية، أو "
    "حدّث البرنامج إذا كان الملف من إصدار أحدث.",
    "Nothing was written to this file. Check the free space on the disk, restore a backup, or update "
    "the program if the file comes from a newer version.",
    "Rien n'a été écrit dans ce fichier. Vérifiez la place libre sur le disque, restaurez une "
    "sauvegarde, ou mettez le programme à jour si le fichier vient d'une version plus récente."};
inline constexpr Text storeFileLabel{"الملف:", "File:", "Fichier :"};
// What the user can do from there.
inline constexpr Text storeOpenRetry{"إعادة المحاولة", "Try again", "Réessayer"};
inline constexpr Text storeStillNotOpened{"ما زال فتح المحل متعذرًا.", "The store still cannot be opened.",
                                          "Le magasin ne peut toujours pas être ouvert."};
inline constexpr Text storeOpenOthers{"المحلات الأخرى", "Other stores", "Autres magasins"};
inline constexpr Text storeOpenFile{"فتح ملف محل…", "Open a store file…", "Ouvrir un fichier de magasin…"};
inline constexpr Text storeFiles{"ملفات المحلات", "Store files", "Fichiers de magasin"};
// Beside "Open a store file…": the copy never takes the place of the PC that wrote it.
inline constexpr Text storeOpenFileNote{
    "تُفتح النسخة كمحل خاص بهذا الحاسوب؛ للعمل مع حواسيب المحل الأخرى، انضم إلى المحل.",
    "The copy opens as this PC's own store; to work with the shop's other PCs, join the shop.",
    "La copie s'ouvre comme le magasin de ce PC ; pour travailler avec les autres PC du magasin, "
    "rejoignez le magasin."};

// A store being brought up to this version when it opens (an upgrade, sums counted again).
inline constexpr Text storeUpdating{"جارٍ تحديث المحل…", "Updating the store…", "Mise à jour du magasin…"};
inline constexpr Text storeUpdatingHelp{
    "قد يستغرق ذلك بعض الوقت في محل كبير. لا تغلق البرنامج.",
    "This can take a while on a large store. Do not close the program.",
    "Cela peut prendre un moment sur un grand magasin. Ne fermez pas le programme."};

}  // namespace vantrel::texts
