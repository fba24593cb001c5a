/*
 * Reduces the users, the session and the active modules to the one location shown. The free
 * functions hold the rules and work on plain values; Router listens to the scope and sends every
 * change, like every go(), through settle(), which follows redirects on one snapshot of the state.
 */
#include "app/router/router.h"

#include "app/scope/app_scope.h"
#include "core/module/vantrel_module.h"

namespace vantrel {

QString homeRoute(const std::vector<const VantrelModule*>& modules) {
    for (const char* wanted : {"/pos", "/tables"}) {
        for (const VantrelModule* m : modules) {
            if (m->route == QLatin1String(wanted)) return m->route;
        }
    }
    return modules.empty() ? QStringLiteral("/settings") : modules.front()->route;
}

const VantrelModule* moduleAt(const QString& location, const std::vector<const VantrelModule*>& modules) {
    for (const VantrelModule* m : modules) {
        // "/pos" covers "/pos" and "/pos/…", not "/posters".
        if (location == m->route || location.startsWith(m->route + QLatin1Char('/'))) return m;
    }
    return nullptr;
}

std::optional<QString> redirectFor(const QString& location, const RouteState& state) {
    // A rule that points at the current location means stay. With no active module, home is
    // "/settings", so "/settings" settles there although moduleAt finds nothing.
    const auto goTo = [&](const QString& path) -> std::optional<QString> {
        if (path == location) return std::nullopt;
        return path;
    };
    if (!state.usersLoaded) return std::nullopt;
    if (!state.hasUsers) return goTo(QStringLiteral("/setup"));
    if (state.signedIn) {
        if (location == QLatin1String("/") || location == QLatin1String("/login") ||
            location == QLatin1String("/setup"))
            return goTo(homeRoute(state.modules));
        if (moduleAt(location, state.modules)) return std::nullopt;
        return goTo(homeRoute(state.modules));
    }
    return goTo(QStringLiteral("/login"));
}

// Only connects: the location stays "/" until a change in the scope or a call of go() or
// refresh().
Router::Router(AppScope* scope, QObject* parent) : QObject(parent), scope_(scope) {
    connect(&scope_->session(), &ObservableBase::changed, this, &Router::refresh);
    connect(&scope_->users(), &ObservableBase::changed, this, &Router::refresh);
    // New active modules mean a new set of routes: start again from "/" as a fresh router does.
    connect(&scope_->activeModules(), &ObservableBase::changed, this,
            [this] { settle(QStringLiteral("/"), true); });
}

RouteState Router::state() const {
    RouteState s;
    s.usersLoaded = scope_->users().isLoaded();
    s.hasUsers = !scope_->users().value().empty();
    s.signedIn = scope_->session().value().has_value();
    s.modules = scope_->activeModules().value();
    return s;
}

void Router::go(const QString& path) {
    // The redirect works on the path alone.
    QString p = path.section(QLatin1Char('?'), 0, 0);
    // A query alone, such as "?a=1", leaves an empty path, which counts as "/".
    if (p.isEmpty()) p = QStringLiteral("/");
    settle(p, false);
}

void Router::refresh() { settle(location_, false); }

// A signed-in user going to "/login" is sent to, say, "/pos", where the next round finds a module
// and stops. `force` emits even for an unchanged location, so that the page is built again.
void Router::settle(QString path, bool force) {
    const RouteState s = state();
    // The limit ends the loop should the rules ever send a path round in a circle; the last path
    // reached is then kept.
    for (int i = 0; i < kMaxRedirects; ++i) {
        const std::optional<QString> next = redirectFor(path, s);
        if (!next) break;
        path = *next;
    }
    if (path == location_ && !force) return;
    location_ = path;
    emit locationChanged(location_);
}

}  // namespace vantrel
