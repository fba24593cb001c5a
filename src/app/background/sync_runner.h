#pragma once
// Replication in the background of the open store: the main PC serves the others over the LAN,
// a client replicates now and every 20 s. Restarted only when one of `sync_role`, `sync_code`,
// `sync_host`, `sync_shop` changes; other settings writes leave it running. After each successful
// sync of a client, this PC's number letter is kept apart from the other devices' letters.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

#include "core/async/continue_on.h"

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

signals:
    // This PC's letter was taken by another device of the shop and has been replaced.
    void letterChanged(const QString& from, const QString& to);

private:
    void onSettings();
    void onSyncStatus();
    void start();
    void stop();

    AppScope* scope_;
    std::optional<std::array<QString, 4>> keys_;  // role, code, host, shop as last started
    std::unique_ptr<HubServer> server_;
    QTimer timer_;
    int starts_ = 0;
    bool syncing_ = false;
};

// A sync with the settings as the store holds them now, for a panel that has just written them:
// one already running may have read them before that write, so its end is awaited and a sync of
// the caller's own is asked then. Resolves as AppScope::syncNow does.
QFuture<std::optional<QString>> syncWithStoredSettings(AppScope* scope);

// Replication held back for as long as this lives or until release(): syncNow starts nothing and
// a sync under way stops before its next exchange. The last release starts a sync at once.
class ReplicationHold {
public:
    explicit ReplicationHold(AppScope* scope);
    ~ReplicationHold();
    ReplicationHold(const ReplicationHold&) = delete;
    ReplicationHold& operator=(const ReplicationHold&) = delete;

    // Resolves once no sync is under way: at once, or when the one running has ended.
    QFuture<void> idle();
    void release();
    QObject* scope() const;  // none once it is gone

private:
    QPointer<AppScope> scope_;
    bool held_ = true;
};

// Runs `work` (giving a QFuture) with replication paused, for what replaces the store's rows (a
// restore, a wipe): they remove the cursors so that every row of the shop comes back, and a sync
// that had read them before would write them back after, the lost rows never to return. No sync
// starts meanwhile, the one under way is waited for (it stops before its next exchange), and once
// `work` has ended, done or failed, replication resumes with a sync at once.
template <class Work>
auto whileReplicationPaused(AppScope* scope, Work work) -> decltype(work()) {
    using T = typename async_detail::Unwrap<decltype(work())>::type;
    auto hold = std::make_shared<ReplicationHold>(scope);
    return continueOn(hold->scope(), hold->idle())
        .then([hold, work = std::move(work)]() mutable { return work(); })
        .then([hold](QFuture<T> done) {
            hold->release();
            return done;
        });
}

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
