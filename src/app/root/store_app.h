#pragma once
// The root of the view tree. StoreApp holds the one StoreHost of the run and rebuilds the whole
// shared state (a new AppScope and VantrelApp) when the open store changes; a rename or a removal
// keeps them. VantrelApp starts the background runners, applies the store's language, look and
// currency, and shows the router's page inside the key-consuming layer and the idle lock.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QStackedLayout;

namespace vantrel {

class AppScope;
class AppShell;
class AutoBackupRunner;
class IdleLock;
class PlatformServices;
class Router;
class StoreHost;
class SyncRunner;

class VantrelApp : public QWidget {
    Q_OBJECT
public:
    VantrelApp(AppScope* scope, QWidget* parent = nullptr);
    ~VantrelApp() override;

    Router* router() const { return router_; }
    AppShell* shell() const { return shell_; }
    QWidget* currentPage() const { return page_; }
    IdleLock* idleLock() const { return idleLock_; }
    SyncRunner* syncRunner() const { return syncRunner_; }

    // A change of look (not of language) is applied this long after the last settings change.
    static constexpr int kRestyleSettleMs = 40;

private:
    void applySettings();
    void restyle();
    void showLocation(const QString& location);
    void setPage(QWidget* page);

    AppScope* scope_;
    Router* router_;
    IdleLock* idleLock_;
    SyncRunner* syncRunner_;
    AutoBackupRunner* backupRunner_;
    QStackedLayout* stack_;
    QPointer<QWidget> page_;
    QPointer<QWidget> pageLayer_;  // the ConsumeHandledKeys around page_
    AppShell* shell_ = nullptr;
    QString appliedLook_;
    QTimer restyle_;
};

class StoreApp : public QWidget {
    Q_OBJECT
public:
    StoreApp(StoreHost& host, PlatformServices& platform, QWidget* parent = nullptr);

    StoreHost& host() const { return host_; }
    AppScope* scope() const { return scope_; }
    VantrelApp* app() const { return app_; }

signals:
    // A new scope was built (after the store's file opened).
    void scopeReady(AppScope* scope);

private:
    void rebuild();
    // "Try again" on the page of a store that could not be opened.
    void retry();
    void showWidget(QWidget* w);

    StoreHost& host_;
    PlatformServices& platform_;
    QStackedLayout* stack_;
    QString scopeKey_;
    AppScope* scope_ = nullptr;
    VantrelApp* app_ = nullptr;
    int generation_ = 0;
    bool retrying_ = false;  // the store in use is being opened again ("Try again")
};

}  // namespace vantrel
