#pragma once
// Replication in the background of the open store: the main PC serves the others over the LAN,
// a client replicates now and every 20 s. Restarted only when one of `sync_role`, `sync_code`,
// `sync_host`, `sync_shop` changes; other settings writes leave it running.

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

namespace vantrel {

class AppScope;
class HubServer;

class SyncRunner : public QObject {
    Q_OBJECT
public:
    explicit SyncRunner(AppScope* scope);
    ~SyncRunner() override;

    static constexpr int kIntervalMs = 20000;
    // How many times the runner has (re)started its work; for tests and diagnostics.
    int starts() const { return starts_; }
    bool serving() const { return server_ != nullptr; }
    bool replicating() const { return timer_.isActive(); }

private:
    void onSettings();
    void start();
    void stop();

    AppScope* scope_;
    std::optional<std::array<QString, 4>> keys_;  // role, code, host, shop as last started
    std::unique_ptr<HubServer> server_;
    QTimer timer_;
    int starts_ = 0;
};

// The automatic backup: a tick 20 s after the store opens, then every hour from then on.
class AutoBackupRunner : public QObject {
    Q_OBJECT
public:
    explicit AutoBackupRunner(AppScope* scope);

    static constexpr int kFirstMs = 20000;
    static constexpr int kEveryMs = 3600 * 1000;
    void tick();

private:
    AppScope* scope_;
    QTimer first_;
    QTimer hourly_;
};

}  // namespace vantrel
