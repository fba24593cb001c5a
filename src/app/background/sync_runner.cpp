#include "app/background/sync_runner.h"

#include "app/assist/notices_model.h"
#include "app/background/replication.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "core/async/continue_on.h"
#include "core/services/backup_exception.h"
#include "core/services/device_letter.h"
#include "core/stores/store_host.h"

#include <QPromise>

#include <utility>

namespace vantrel {

SyncRunner::SyncRunner(AppScope* scope) : QObject(scope), scope_(scope) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { scope_->syncNow(); });
    connect(&scope_->settings(), &ObservableBase::changed, this, &SyncRunner::onSettings);
    connect(&scope_->syncStatus(), &ObservableBase::changed, this, &SyncRunner::onSyncStatus);
    syncing_ = scope_->syncStatus().value().busy;
    onSettings();
}

SyncRunner::~SyncRunner() { stop(); }

void SyncRunner::onSettings() {
    const std::array<QString, 4> keys{scope_->setting(QStringLiteral("sync_role")),
                                      scope_->setting(QStringLiteral("sync_code")),
                                      scope_->setting(QStringLiteral("sync_host")),
                                      scope_->setting(QStringLiteral("sync_shop"))};
    if (keys_ && *keys_ == keys) return;
    keys_ = keys;
    stop();
    start();
}

void SyncRunner::onSyncStatus() {
    const SyncStatus& status = scope_->syncStatus().value();
    const bool ended = syncing_ && !status.busy;
    syncing_ = status.busy;
    if (!ended || status.error) return;
    // The sync has brought the other devices' documents: before this PC's first number, a letter
    // one of them numbers with is replaced (the service decides; it does nothing on the main PC).
    continueOn(this, DeviceLetterService(scope_->db()).keepApart())
        .then([this](const std::optional<LetterChange>& change) {
            if (change) emit letterChanged(change->from, change->to);
        })
        .onFailed([] {});  // a store busy or closing: the next sync looks again
}

void SyncRunner::start() {
    ++starts_;
    const auto& [role, code, host, shop] = *keys_;
    if (role == QLatin1String("hub") && !code.isEmpty()) {
        const auto& factory = backgroundServices().hubServer;
        if (!factory) return;  // the LAN server is not part of this build
        server_ = factory(scope_->db(), code);
        hubState().set(std::nullopt);
        HubServer* started = server_.get();
        continueOn(this, server_->start()).then([this, started](QFuture<void> f) {
            if (server_.get() != started) return;  // stopped meanwhile
            try {
                f.waitForFinished();
                hubState().set(QStringLiteral("ok"));
            } catch (const std::exception& e) {
                hubState().set(QString::fromUtf8(e.what()));
            } catch (...) {
                hubState().set(QStringLiteral("failed"));
            }
        });
        return;
    }
    const bool device = role == QLatin1String("device") && !host.isEmpty();
    const bool cloud = role == QLatin1String("cloud") && !shop.isEmpty();
    if (device || cloud) {
        QTimer::singleShot(0, this, [this] { scope_->syncNow(); });
        timer_.start();
    }
}

void SyncRunner::stop() {
    timer_.stop();
    if (server_) {
        server_.reset();
        hubState().set(std::nullopt);
    }
}

QFuture<std::optional<QString>> syncWithStoredSettings(AppScope* scope) {
    using Result = std::optional<QString>;
    if (!scope->syncStatus().value().busy) return scope->syncNow();
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> out = promise->future();
    // Until the running sync ends; gone with the scope, which cancels the caller's future.
    auto* waiter = new QObject(scope);
    auto asked = std::make_shared<bool>(false);
    QObject::connect(&scope->syncStatus(), &ObservableBase::changed, waiter, [scope, waiter, promise, asked] {
        if (scope->syncStatus().value().busy || *asked) return;
        *asked = true;
        continueOn(waiter, scope->syncNow()).then([waiter, promise](QFuture<Result> done) {
            try {
                promise->addResult(done.result());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
            waiter->deleteLater();
        });
    });
    return out;
}

ReplicationHold::ReplicationHold(AppScope* scope) : scope_(scope) { scope->holdReplication(); }

ReplicationHold::~ReplicationHold() { release(); }

QObject* ReplicationHold::scope() const { return scope_.data(); }

QFuture<void> ReplicationHold::idle() {
    AppScope* scope = scope_;
    if (!scope || !scope->syncStatus().value().busy) return QtFuture::makeReadyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> out = promise->future();
    // Gone with the scope, which cancels the future.
    auto* waiter = new QObject(scope);
    QObject::connect(&scope->syncStatus(), &ObservableBase::changed, waiter, [scope, waiter, promise] {
        if (scope->syncStatus().value().busy) return;
        promise->finish();
        waiter->deleteLater();
    });
    return out;
}

void ReplicationHold::release() {
    if (!std::exchange(held_, false) || !scope_) return;
    scope_->releaseReplication();
    // The store's rows were replaced: they come back from the others now, not at the next tick.
    if (!scope_->replicationHeld()) (void)scope_->syncNow();
}

AutoBackupRunner::AutoBackupRunner(AppScope* scope) : QObject(scope), scope_(scope) {
    first_.setSingleShot(true);
    first_.setInterval(kFirstMs);
    hourly_.setInterval(kEveryMs);
    connect(&first_, &QTimer::timeout, this, &AutoBackupRunner::tick);
    connect(&hourly_, &QTimer::timeout, this, &AutoBackupRunner::tick);
    first_.start();
    hourly_.start();
}

void AutoBackupRunner::tick() {
    const auto& factory = backgroundServices().autoBackup;
    if (!factory) return;  // automatic backup is not part of this build
    try {
        std::optional<QString> storeId;
        if (StoreHost* host = scope_->storeHost()) storeId = host->registry().current;
        PlatformServices* platform = &scope_->platform();
        std::shared_ptr<AutoBackupJob> job =
            factory(scope_->db(), storeId, [platform] { return platform->now(); });
        // The next tick tries again. A value no backup can carry will fail every attempt until it
        // is corrected: that one is told among the notices, and taken away once a run goes through.
        continueOn(this, job->runIfDue()).then([this, job](QFuture<void> f) {
            NoticesModel& notices = NoticesModel::of(scope_);
            try {
                f.waitForFinished();
                notices.setAutoBackupSaved();
            } catch (const BackupDataException& e) {
                notices.setAutoBackupRefused({e.table(), e.row(), e.column()});
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

}  // namespace vantrel
