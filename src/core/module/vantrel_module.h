#pragma once
// A module: one function of the program with its screen, its place in the menu and, for some, a
// tile on the dashboard. The fixed table of modules is `moduleRegistry` (runner/module_registry.h).

#include <QString>

#include <functional>
#include <optional>

#include "core/auth/permission.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;  // the shared state of the open store

// Builds a module's screen or dashboard tile as a child of `parent`. `scope` is the open store's
// shared state; the program always passes one.
using ModuleViewFactory = std::function<QWidget*(AppScope* scope, QWidget* parent)>;

struct VantrelModule {
    QString id;                             // key in the registry and in the profiles' lists
    QString route;                          // "/" + id
    Text title{"", "", ""};                 // the title, chosen by the active L
    QString icon;                           // a Material Icons name
    bool iconFilled = false;                // the filled style instead of the outlined one
    ModuleViewFactory screen;               // the whole page, built fresh each time it is shown
    std::optional<Permission> permission;   // the right needed to see the module; none: everyone
    int order = 0;                          // menu sort key, lower first; not unique
    ModuleViewFactory dashboardTile;        // empty when the module has no tile

    QString titleIn(const L& l) const { return l(title); }
    bool hasDashboardTile() const { return static_cast<bool>(dashboardTile); }
};

}  // namespace vantrel
