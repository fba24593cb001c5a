#include "app/background/service_factories.h"

#include <QHostAddress>
#include <QObject>
#include <QRegularExpression>

#include "app/background/replication.h"
#include "core/async/continue_on.h"
#include "core/services/auto_backup.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"

namespace vantrel {

namespace {

class ServiceReplicator : public Replicator {
public:
    explicit ServiceReplicator(db::AppDatabase& db) : service_(db) {}

    QFuture<int> syncOnline(const QString& shopCode, const QString& deviceId) override {
        sync::RelaySyncOptions options;
        options.stopAsked = stop_;
        return service_.syncOnline(shopCode, deviceId, std::move(options));
    }
    // The LAN exchange needs no device id: the main PC knows its clients by address.
    QFuture<int> syncWith(const QString& host, const QString& code, const QString&) override {
        sync::LanSyncOptions options;
        options.stopAsked = stop_;
        return service_.syncWith(withLanPort(host), code, std::move(options));
    }
    void stopWhen(std::function<bool()> asked) override { stop_ = std::move(asked); }

private:
    // A sync under way keeps only a guarded pointer to the store: once the store is closed (a
    // switch), its next step fails instead of touching it, and it never reaches another store.
    sync::SyncService service_;
    std::function<bool()> stop_;
};

// Serves while it lives; destroying it stops listening and releases the port at once.
class LanHub : public HubServer {
public:
    LanHub(db::AppDatabase& db, const QString& code)
        : service_(db), server_(service_, code, options()) {}
    ~LanHub() override { server_.stop(); }

    QFuture<void> start() override { return server_.start(); }

private:
    static sync::SyncServer::Options options() {
        sync::SyncServer::Options o;
        o.port = lanSyncPort();
        return o;
    }

    sync::SyncService service_;  // declared first: the server uses it until it is gone
    sync::SyncServer server_;
};

class StoreAutoBackup : public AutoBackupJob {
public:
    StoreAutoBackup(db::AppDatabase& db, const std::optional<QString>& storeId, Clock clock)
        : backup_(db, storeId, std::move(clock)) {}

    QFuture<void> runIfDue() override {
        return continueOn(&context_, backup_.runIfDue()).then([](QFuture<std::optional<QString>> done) {
            done.waitForFinished();  // passes its failure on
        });
    }

private:
    AutoBackup backup_;
    QObject context_;
};

}  // namespace

quint16 lanSyncPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("VANTREL_SYNC_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : sync::kLanSyncPort;
}

QString withLanPort(const QString& address) {
    if (lanSyncPort() == sync::kLanSyncPort) return address;
    // Only an address typed without a port takes the overridden one, read as hostWithPort does.
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z]+://"));
    QString text = address.trimmed();
    text.remove(scheme);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) text.truncate(slash);
    if (text.contains(QLatin1Char(':'))) return address;
    return text + QLatin1Char(':') + QString::number(lanSyncPort());
}

void installBackgroundServices() {
    BackgroundServices& s = backgroundServices();
    s.replicator = [](db::AppDatabase& db) -> std::unique_ptr<Replicator> {
        return std::make_unique<ServiceReplicator>(db);
    };
    s.hubServer = [](db::AppDatabase& db, const QString& code) -> std::unique_ptr<HubServer> {
        return std::make_unique<LanHub>(db, code);
    };
    s.autoBackup = [](db::AppDatabase& db, const std::optional<QString>& storeId,
                      Clock clock) -> std::unique_ptr<AutoBackupJob> {
        return std::make_unique<StoreAutoBackup>(db, storeId, std::move(clock));
    };
}

}  // namespace vantrel
