#pragma once
// Which page the application view shows: "/" while the users load, "/setup" while the store has
// no active user, "/login" while nobody is signed in, otherwise the shell around the module of the
// location. Every change of location, and every change of the session or the users, passes
// through the redirect rules.

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

class AppScope;
struct VantrelModule;

// What the redirect rules read.
struct RouteState {
    bool usersLoaded = false;
    bool hasUsers = false;
    bool signedIn = false;
    std::vector<const VantrelModule*> modules;  // active, in menu order
};

// The home module's route: the first "/pos", else the first "/tables", else the first module.
QString homeRoute(const std::vector<const VantrelModule*>& modules);
// Where `location` must go instead, or none to stay.
std::optional<QString> redirectFor(const QString& location, const RouteState& state);
// The active module whose route begins `location`, or nullptr.
const VantrelModule* moduleAt(const QString& location, const std::vector<const VantrelModule*>& modules);

class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(AppScope* scope, QObject* parent = nullptr);

    static constexpr int kMaxRedirects = 5;

    const QString& location() const { return location_; }
    // Goes to `path` through the redirect rules.
    void go(const QString& path);
    // Evaluates the rules again for the current location.
    void refresh();

signals:
    // The location shown changed (or the page must be built again: the active modules changed).
    void locationChanged(const QString& location);

private:
    RouteState state() const;
    void settle(QString path, bool force);

    AppScope* scope_;
    QString location_ = QStringLiteral("/");
};

}  // namespace vantrel
