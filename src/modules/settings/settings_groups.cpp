/*
 * Builds the fixed table behind the settings screen: six groups, each a list of sections with a
 * title, a factory and a condition. Nothing is created or checked while the table is built; it
 * only stores functions that the screen calls later with its AppScope. The small helpers below
 * turn one line of the table into one entry, so the order of the lines is the order on the screen.
 * Rights sit at two levels, and a section appears only when its group's condition and its own both
 * hold.
 */
#include "modules/settings/settings_groups.h"

#include "app/scope/app_scope.h"
#include "app/shortcuts/shortcuts_editor.h"
#include "app/signin/language_switch.h"
#include "app/stores/store_flows.h"
#include "l10n/settings_texts.h"
#include "modules/settings/about_section.h"
#include "modules/settings/appearance/appearance_section.h"
#include "modules/settings/backup_section.h"
#include "modules/settings/business_sections.h"
#include "modules/settings/checkout_sections.h"
#include "modules/settings/printing_section.h"
#include "modules/settings/security_section.h"
#include "modules/settings/sound_section.h"
#include "modules/settings/stores_section.h"
#include "modules/settings/sync_section.h"
#include "modules/settings/users/roles_section.h"
#include "modules/settings/users/users_section.h"

namespace vantrel {

namespace {

// Naming make<T> in the table instantiates this for T and stores it as the factory; no widget
// exists until the screen calls it. The parent passed in then owns the widget.
template <class T>
QWidget* make(AppScope* scope, QWidget* parent) {
    return new T(scope, parent);
}

// Captures the permission but asks the scope at each call, so the answer follows the current user
// instead of being fixed when the table is built.
SettingsShownWhen needs(Permission p) {
    return [p](AppScope* scope) { return scope->can(p); };
}

SettingsSectionEntry section(const Text& title, SettingsSectionFactory factory, SettingsShownWhen shown = {},
                            int gapAbove = 10) {
    // Only the address of the title is kept, so it must be a Text that outlives the table; a
    // temporary would bind to the parameter and leave a dangling pointer.
    return {&title, std::move(factory), std::move(shown), gapAbove};
}

// For a section that continues the one above it: the null title tells the screen to give its card
// no title text.
SettingsSectionEntry untitled(SettingsSectionFactory factory, SettingsShownWhen shown = {}) {
    return {nullptr, std::move(factory), std::move(shown), 10};
}

SettingsGroupEntry group(const char* id, const char* icon, const Text& title, SettingsShownWhen shown,
                        std::vector<SettingsSectionEntry> sections) {
    SettingsGroupEntry g;
    g.id = QString::fromLatin1(id);
    g.icon = QString::fromLatin1(icon);
    g.title = &title;
    g.shown = std::move(shown);
    g.sections = std::move(sections);
    // Of the groups in the table only "look" starts open, so it is the only one whose sections are
    // built along with the screen; the others wait for their first opening.
    g.startsExpanded = g.id == QLatin1String("look");
    return g;
}

}  // namespace

// The table is built once, at the first call, and never changes afterwards. The screen keeps
// pointers to its entries, which stay valid because the vector is static and is handed out by
// const reference.
const std::vector<SettingsGroupEntry>& settingsGroups() {
    using namespace texts;
    using P = Permission;
    // An empty condition shows a group to everyone. "users" has none although three of its
    // sections need manageUsers, because the PIN button must stay within reach of every user; a
    // condition on the group would hide it.
    static const std::vector<SettingsGroupEntry> all{
        group("look", "palette", settingsGroupLook, {},
              {
                  section(settingsLanguage, make<LanguageSwitch>),
                  section(settingsAppearance, make<AppearanceSection>),
                  section(settingsSounds, make<SoundSection>),
                  untitled(make<FullScreenSetting>),
              }),
        group("business", "storefront", settingsBusiness, needs(P::manageSettings),
              {
                  section(settingsBusiness, make<CompanyForm>),
                  section(settingsInvoicing, make<StampField>),
                  untitled(make<CurrencyRow>),
                  section(settingsBusinessType, make<ProfileChoice>),
                  // Without a store host there is nothing to list: no title over an empty card.
                  section(settingsStores, make<StoresSection>,
                          [](AppScope* scope) { return storesShown(scope->storeHost()); }),
              }),
        group("checkout", "point_of_sale", settingsGroupCheckout, needs(P::manageSettings),
              {
                  section(settingsCheckout, make<AutoReceiptSwitch>),
                  untitled(make<DiscountLimitRow>),
                  untitled(make<CheckoutOptions>),
                  section(settingsPrinting, make<PrintingSection>),
                  section(settingsShortcuts, make<ShortcutsEditor>, {}, 12),
              }),
        group("users", "lock", settingsGroupUsers, {},
              {
                  section(settingsUsers, make<UsersSection>, needs(P::manageUsers)),
                  section(settingsRoles, make<RolesSection>, needs(P::manageUsers)),
                  untitled(make<SecuritySection>, needs(P::manageUsers)),
                  untitled(make<ChangeMyPinButton>),
              }),
        group("data", "storage", settingsGroupData, needs(P::manageSettings),
              {
                  section(settingsBackup, make<_BackupSection>),
                  section(settingsSync, make<SyncSection>),
                  section(settingsData, make<_DataCare>),
                  section(settingsIntegrations, make<IntegrationsList>),
              }),
        group("about", "info", settingsAbout, {},
              {
                  section(settingsAbout, make<AboutSection>),
                  untitled(make<TourButton>),
              }),
    };
    return all;
}

}  // namespace vantrel
