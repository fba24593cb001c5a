#pragma once
// What the settings screen shows: its groups in order, each with its sections in order, and who
// sees them. The screen builds a section's content the first time its group is open while the
// section is shown, then keeps it (what was typed stays) until the screen goes.
//
// Adding a section is one line in its group's list in settings_groups.cpp:
//
//   section(texts::settingsBackup, make<BackupSection>, needs(Permission::manageSettings)),
//
// where BackupSection is a QWidget with the constructor (AppScope*, QWidget* parent). A new
// group is one more group(...) entry in the same table.

#include <QString>

#include <functional>
#include <vector>

#include "core/auth/permission.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;

using SettingsSectionFactory = std::function<QWidget*(AppScope* scope, QWidget* parent)>;
// Whether the signed-in user sees a group or a section now; empty: always.
using SettingsShownWhen = std::function<bool(AppScope* scope)>;

struct SettingsSectionEntry {
    const Text* title = nullptr;  // nullptr: a section without a title
    SettingsSectionFactory make;
    SettingsShownWhen shown;
    int gapAbove = 10;
};

struct SettingsGroupEntry {
    QString id;    // the group's key: "settings-<id>"
    QString icon;  // a Material icon name
    const Text* title = nullptr;
    SettingsShownWhen shown;
    std::vector<SettingsSectionEntry> sections;
    bool startsExpanded = false;
};

// The groups in screen order.
const std::vector<SettingsGroupEntry>& settingsGroups();

}  // namespace vantrel
