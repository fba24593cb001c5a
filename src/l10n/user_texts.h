/*
 * Supplies the wording for accounts, roles, PINs and joining a main PC as compile-time constants,
 * each holding its Arabic, English and French in that order. Nothing here checks anything: the
 * code that shows a text picks the language and has to apply the rule the sentence states. Some
 * texts lean on another, as resetPin does on newPin and recoveryExplain on recoveryTitle, so their
 * wording has to change together. The names share vantrel::texts with the other text headers,
 * where a repeated name would not compile once both headers are included.
 */
#pragma once
// Texts of users, sign-in, first-run setup, approvals and the users and roles settings.

#include "l10n/common_texts.h"
#include "l10n/l10n.h"

namespace vantrel::texts {

// --- rights and approvals ---
inline constexpr Text notAllowed{"ليست لديك صلاحية لهذا.", "You are not allowed to do this.", "Vous n'avez pas l'autorisation."};
// Arabic and French speak of a person in charge, not of the role in roleManager; only the English
// uses one word for both.
inline constexpr Text approvalTitle{"تلزم موافقة المسؤول", "A manager's approval is needed", "Accord d'un responsable nécessaire"};
inline constexpr Text approvedBy{"الموافقة من", "Approved by", "Accordé par"};
inline constexpr Text enterPin{"أدخل الرمز السري", "Enter the PIN", "Entrez le code PIN"};
// till_texts.h has save, with the same words, in this namespace, so using that name here would
// clash wherever both headers are included.
inline constexpr Text saveButton{"حفظ", "Save", "Enregistrer"};
inline constexpr Text savedNotice{"تم الحفظ", "Saved", "Enregistré"};

// --- roles ---
inline constexpr Text roleOwner{"المالك", "Owner", "Propriétaire"};
inline constexpr Text roleManager{"مسيّر", "Manager", "Gérant"};
inline constexpr Text roleCashier{"أمين الصندوق", "Cashier", "Caissier"};

// --- sign-in ---
inline constexpr Text chooseUser{"اختر المستخدم", "Choose the user", "Choisissez l’utilisateur"};
inline constexpr Text forgotPin{"نسيت الرمز؟", "Forgot the PIN?", "Code oublié ?"};
// Has to use the same term as recoveryTitle and recoveryExplain, since the user looks for the code
// they were told to write down.
inline constexpr Text typeRecoveryCode{"اكتب رمز الاسترجاع الذي ظهر عند التثبيت", "Type the recovery code given at setup",
                                       "Saisissez le code de secours reçu à l'installation"};
inline constexpr Text recoveryCodeField{"رمز الاسترجاع", "Recovery code", "Code de secours"};
inline constexpr Text newPin{"الرمز الجديد", "New PIN", "Nouveau code"};
inline constexpr Text pinTooShort{"الرمز السري قصير جدًا", "PIN is too short", "Code PIN trop court"};
inline constexpr Text pinChanged{"تم تغيير الرمز", "PIN changed", "Code modifié"};
// Names no kind of code, so it reads correctly for a recovery, shop or pairing code alike.
inline constexpr Text codeNotValid{"هذا الرمز غير صالح.", "This code is not valid.", "Ce code n'est pas valide."};

// --- first-run setup ---
inline constexpr Text welcomeTitle{"مرحبًا بك في Vantrel", "Welcome to Vantrel", "Bienvenue dans Vantrel"};
inline constexpr Text welcomeLine{"لنبدأ بإعداد مؤسستك وحساب المالك.", "Let’s set up your business and the owner account.",
                                  "Commençons par votre entreprise et le compte du propriétaire."};
inline constexpr Text businessName{"اسم المؤسسة", "Business name", "Nom de l’entreprise"};
inline constexpr Text readyMadeProducts{"البدء بمنتجات جاهزة (أسعار للمثال، قابلة للتعديل)",
                                        "Start with ready-made products (example prices, all editable)",
                                        "Commencer avec des produits prêts (prix d'exemple, modifiables)"};
inline constexpr Text ownerName{"اسم المالك", "Owner name", "Nom du propriétaire"};
// The figure 4 is typed into each language and pinTooShort gives none, so this label is where the
// user learns the minimum. A new minimum means three edits.
inline constexpr Text pinFourOrMore{"الرمز السري (4 أرقام أو أكثر)", "PIN (4 digits or more)", "Code PIN (4 chiffres ou plus)"};
inline constexpr Text repeatPin{"أعد كتابة الرمز السري", "Repeat the PIN", "Confirmez le code PIN"};
inline constexpr Text pinsDontMatch{"الرمزان غير متطابقين", "The PINs don’t match", "Les codes ne correspondent pas"};
inline constexpr Text start{"ابدأ", "Start", "Commencer"};
inline constexpr Text fieldRequired{"هذا الحقل مطلوب", "This field is required", "Ce champ est obligatoire"};
inline constexpr Text setupFailed{"تعذر إعداد المحل.", "The store could not be set up.", "Le magasin n'a pas pu être configuré."};

// --- joining ---
inline constexpr Text joinMainPc{"الانضمام إلى حاسوب المحل الرئيسي", "Join the shop's main PC", "Rejoindre le PC principal du magasin"};
inline constexpr Text withShopCode{"برمز المحل", "With the shop code", "Avec le code magasin"};
inline constexpr Text sameWifi{"نفس شبكة Wi-Fi", "Same Wi-Fi", "Même Wi-Fi"};
inline constexpr Text shopCode{"رمز المحل", "Shop code", "Code magasin"};
// The menu path quotes screen titles, so renaming those means editing this text too. The Arabic
// arrow points left because the line is read from right to left.
inline constexpr Text wifiExplain{
    "يستقبل هذا الجهاز المستخدمين والمنتجات والإعدادات من الحاسوب الرئيسي (الإعدادات ← البيانات والمزامنة).",
    "This device gets the shop's users, products and settings from the main PC (Settings → Data & sync).",
    "Cet appareil reçoit les utilisateurs, produits et paramètres du PC principal (Paramètres → Données et synchronisation)."};
inline constexpr Text mainPcAddress{"عنوان الحاسوب الرئيسي (مثال 192.168.1.10)", "Main PC address (e.g. 192.168.1.10)",
                                    "Adresse du PC principal (ex. 192.168.1.10)"};
inline constexpr Text pairingCode{"رمز الربط", "Pairing code", "Code d'appairage"};
inline constexpr Text letter{"الحرف", "Letter", "Lettre"};
inline constexpr Text connect{"اتصال", "Connect", "Se connecter"};
// This prompt and the next two go with the fields shopCode, mainPcAddress and pairingCode, and use
// the same noun as each field.
inline constexpr Text joinEnterShopCode{"أدخل رمز المحل", "Enter the shop code", "Saisissez le code magasin"};
inline constexpr Text joinEnterAddress{"أدخل عنوان الحاسوب الرئيسي", "Enter the main PC's address",
                                       "Saisissez l'adresse du PC principal"};
inline constexpr Text joinEnterPairingCode{"أدخل رمز الربط", "Enter the pairing code", "Saisissez le code d'appairage"};
inline constexpr Text syncRunning{"جارٍ المزامنة…", "Syncing…", "Synchronisation…"};
// Says that sync itself is not there yet, unlike syncUnreachable, where trying again may help.
inline constexpr Text syncNotAvailable{"المزامنة غير متوفرة بعد.", "Sync is not available yet.", "La synchronisation n'est pas encore disponible."};
inline constexpr Text syncUnreachable{"تعذر الوصول إلى الحاسوب الرئيسي.", "The main PC cannot be reached.", "Le PC principal est injoignable."};

// --- users and roles settings ---
inline constexpr Text usersSection{"المستخدمون", "Users", "Utilisateurs"};
inline constexpr Text rolesSection{"الأدوار", "Roles", "Rôles"};
inline constexpr Text newUser{"مستخدم جديد", "New user", "Nouvel utilisateur"};
inline constexpr Text editUser{"تعديل المستخدم", "Edit user", "Modifier l'utilisateur"};
inline constexpr Text nameField{"الاسم", "Name", "Nom"};
inline constexpr Text roleField{"الدور", "Role", "Rôle"};
// The words in brackets repeat newPin in each language, so a change to one has to be made in the
// other.
inline constexpr Text resetPin{"إعادة تعيين الرمز (الرمز الجديد)", "Reset the PIN (New PIN)", "Réinitialiser le code (Nouveau code)"};
// The note on letters matters because pinFourOrMore speaks of digits only.
inline constexpr Text usePassword{"استعمال كلمة مرور (يُسمح بالحروف)", "Use a password (letters allowed)",
                                  "Utiliser un mot de passe (lettres permises)"};
inline constexpr Text activeSwitch{"نشط", "Active", "Actif"};
// Counts active owners, not owners: with two of them, one switched off, the count is 1, and
// switching off the other or changing its role would leave 0.
inline constexpr Text lastOwner{"يجب أن يبقى مالك نشط واحد على الأقل.", "There must always be at least one active owner.",
                                "Il faut toujours au moins un propriétaire actif."};
// Covers both directions: giving someone the owner role, and altering a user who already has it.
inline constexpr Text ownerOnly{"وحده المالك يمكنه تغيير مالك أو تعيينه.", "Only an owner can make or change an owner.",
                                "Seul un propriétaire peut nommer ou modifier un propriétaire."};
inline constexpr Text newRole{"دور جديد", "New role", "Nouveau rôle"};
inline constexpr Text roleNameField{"اسم الدور (مثال: نادل)", "Role name (e.g. waiter)", "Nom du rôle (ex. serveur)"};
inline constexpr Text changeMyPin{"تغيير رمزي", "Change my PIN", "Changer mon code"};
inline constexpr Text currentPin{"الرمز الحالي", "Current PIN", "Code actuel"};
inline constexpr Text newRecoveryCode{"رمز استرجاع جديد", "New recovery code", "Nouveau code de secours"};
inline constexpr Text recoveryTitle{"دوّن رمز الاسترجاع", "Write down your recovery code", "Notez votre code de secours"};
// The code stands in for a forgotten PIN, which is why the text asks to keep it away from the
// place where that PIN is typed.
inline constexpr Text recoveryExplain{
    "إذا نسي المالك رمزه، يسمح هذا الرمز بتعيين رمز جديد. احتفظ به في مكان آمن بعيدا عن الصندوق.",
    "If the owner forgets the PIN, this code lets you set a new one. Keep it somewhere safe, away from the till.",
    "Si le propriétaire oublie son code, ce code permet d'en choisir un nouveau. Gardez-le en lieu sûr, loin de la caisse."};
inline constexpr Text copyButton{"نسخ", "Copy", "Copier"};
// A statement by the user rather than a plain OK: pressing it answers what recoveryTitle asks.
inline constexpr Text wroteItDown{"دوّنته", "I wrote it down", "Je l'ai noté"};

}  // namespace vantrel::texts
