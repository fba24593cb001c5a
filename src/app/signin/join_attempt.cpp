#include "app/signin/join_attempt.h"

#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QUuid>

#include <algorithm>

#include "app/background/replication.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/stores/join_copy.h"
#include "core/sync/cursor_generation.h"

namespace vantrel {

namespace {

// What says how this PC is used rather than whose business it is (its language, printers, backup
// folder, the guided tour seen here): kept when the shop's data replaces a business of its own.
const QStringList& ownSettingsKeptAtAJoin() {
    static const QStringList keys = {QStringLiteral("device_id"),   QStringLiteral("lang"),
                                     QStringLiteral("receipt_printer"), QStringLiteral("a4_printer"),
                                     QStringLiteral("auto_backup_dir"), QStringLiteral("tour_done")};
    return keys;
}

}  // namespace

std::vector<std::pair<QString, QString>> JoinTarget::settings() const {
    // The letter is asked for, never written: the main PC gives it in the exchange (another one when
    // it is taken), online the first sync with the shop settles it; numbered under at once, it may
    // be another PC's (a main PC that gives no letter leaves this PC waiting for one).
    if (online)
        return {{QString::fromLatin1(db::kLetterAskedKey), letter},
                {QStringLiteral("sync_shop"), shopCode},
                {QStringLiteral("sync_role"), QStringLiteral("cloud")}};
    return {{QStringLiteral("sync_host"), host},
            {QStringLiteral("sync_code"), pairingCode},
            {QString::fromLatin1(db::kLetterAskedKey), letter},
            {QStringLiteral("sync_role"), QStringLiteral("device")}};
}

JoinAttempt::JoinAttempt(AppScope* scope, JoinTarget target, QObject* parent)
    : QObject(parent), scope_(scope), target_(std::move(target)) {}

JoinAttempt::~JoinAttempt() {
    replicator_.reset();
    copy_.reset();  // closed once the work queued on it has run
    // Given up half-way (the dialog or the program closing): the background sync may run again.
    // Once the copy is in place the PC has joined, whatever closed: the status shows that sync (the
    // first-run screen, and the dialog with it, go as soon as the shop's users arrive).
    if (running_ && scope_) scope_->syncStatus().set(joinedAt_ ? SyncStatus{joinedAt_, std::nullopt, false} : asBefore());
}

SyncStatus JoinAttempt::asBefore() const {
    SyncStatus status = before_;
    if (scope_) status.lastSync = scope_->lastSyncKept(before_, replacementsAtStart_);
    return status;
}

void JoinAttempt::finish(const SyncStatus& status) {
    running_ = false;
    if (scope_) scope_->syncStatus().set(status);
}

void JoinAttempt::dropCopy() {
    replicator_.reset();
    copy_.reset();
    folder_.reset();
}

QFuture<void> JoinAttempt::settingsShown() {
    // The letter is left out: the main PC may have given another than the one asked (it is taken),
    // which the copy holds instead; online, the letter asked is settled after the exchange.
    auto settings = target_.settings();
    std::erase_if(settings, [](const auto& kv) {
        return kv.first == QLatin1String("number_suffix") || kv.first == QLatin1String(db::kLetterAskedKey);
    });
    const auto shown = [this, settings] {
        return std::all_of(settings.begin(), settings.end(),
                           [this](const auto& kv) { return scope_->setting(kv.first) == kv.second; });
    };
    if (shown()) return QtFuture::makeReadyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> out = promise->future();
    // Gone with this try, which cancels the future.
    auto* waiter = new QObject(this);
    connect(&scope_->settings(), &ObservableBase::changed, waiter, [shown, promise, waiter] {
        if (!shown()) return;
        promise->finish();
        waiter->deleteLater();
    });
    return out;
}

QFuture<int> JoinAttempt::exchange(const QString& deviceId) {
    const auto& factory = backgroundServices().replicator;
    if (!factory) return QtFuture::makeReadyFuture(-1);  // a build without replication: the settings alone
    replicator_ = factory(*copy_);
    return target_.online ? replicator_->syncOnline(target_.shopCode, deviceId)
                          : replicator_->syncWith(target_.host, target_.pairingCode, deviceId);
}

QFuture<std::optional<QString>> JoinAttempt::start() {
    using Result = std::optional<QString>;
    db::AppDatabase& store = scope_->db();
    before_ = scope_->syncStatus().value();
    replacementsAtStart_ = scope_->contentsReplacements();
    running_ = true;
    scope_->syncStatus().set(SyncStatus{before_.lastSync, std::nullopt, true});

    try {
        folder_ = std::make_shared<JoinCopyFolder>(QFileInfo(store.filePath()).absolutePath(), store.storeId());
    } catch (...) {
        // The folder cannot be had (another running program joins in it): the store is as it was.
        finish(asBefore());
        return QtFuture::makeExceptionalFuture<Result>(std::current_exception());
    }
    // The lock says "in use" to a later try only while this one lives: it is kept fresh meanwhile.
    auto* fresh = new QTimer(this);
    fresh->setInterval(JoinCopyFolder::kKeepFreshMs);
    connect(fresh, &QTimer::timeout, this, [this] {
        if (folder_) folder_->keepFresh();
    });
    fresh->start();
    const QString copyPath = folder_->storeFile();
    return continueOn(this, store.run([copyPath](db::Session& s) { s.saveCopy(copyPath); }))
        .then([this] {
            copy_ = std::make_unique<db::AppDatabase>(scope_->db().storeId(), folder_->path(), scope_->clock());
            return copy_->run([replaces = target_.replacesOwnData, settings = target_.settings()](db::Session& s) {
                // Nothing of this PC's own business is offered to the shop: the copy starts empty.
                if (replaces) BackupService::wipeIn(s, ownSettingsKeptAtAJoin());
                return s.transaction([&settings](db::Session& s) {
                    // Put in place, the copy's cursors replace the store's: a sync of the store
                    // begun before writes none of them back.
                    sync::startEveryCursorOverIn(s);
                    for (const auto& [key, value] : settings) s.setSetting(key, value);
                    QString device = s.setting(QStringLiteral("device_id")).value_or(QString());
                    if (device.isEmpty()) {
                        device = QUuid::createUuid().toString(QUuid::WithoutBraces);
                        s.setSetting(QStringLiteral("device_id"), device);
                    }
                    return device;
                });
            });
        })
        .then([this](const QString& deviceId) { return exchange(deviceId); })
        .then([this, copyPath](QFuture<int> exchanged) -> QFuture<Result> {
            try {
                exchanged.waitForFinished();  // finished already; rethrows its failure
            } catch (...) {
                // Whatever the exchange brought stayed in the copy, which goes.
                const QString text = replicationFailureText(std::current_exception());
                dropCopy();
                finish(SyncStatus{asBefore().lastSync, text, false});
                return QtFuture::makeReadyFuture(Result(text));
            }
            const bool replicated = exchanged.result() >= 0;
            replicator_.reset();
            return continueOn(this, copy_->close())
                .then([this, copyPath] {
                    // The folder stays until the copy is in place, even if this try is gone by then.
                    // This PC's own data is kept right before, holding all the store held; when it
                    // cannot be kept, nothing is replaced.
                    std::shared_ptr<BackupService> keeps;
                    if (target_.replacesOwnData)
                        keeps = std::make_shared<BackupService>(scope_->db(), QString(), backup::SaveFileFactory(),
                                                                [platform = &scope_->platform()] { return platform->now(); });
                    return scope_->db().run([copyPath, folder = folder_, keeps](db::Session& s) {
                        const QString kept = keeps ? keeps->keepCopyBeforeJoinIn(s) : QString();
                        s.replaceContents(copyPath);
                        return kept;
                    });
                })
                .then([this, replicated](const QString& kept) {
                    keptCopy_ = kept;
                    if (replicated) joinedAt_ = scope_->platform().now().toLocalTime();
                    dropCopy();
                    // Busy until the scope shows the join: the background sync, started again by
                    // the new settings, does not repeat at once the exchange just made.
                    return settingsShown();
                })
                .then([this, replicated]() -> Result {
                    joined_ = true;
                    finish(replicated ? SyncStatus{joinedAt_, std::nullopt, false} : asBefore());
                    return std::nullopt;
                });
        })
        .then([this](QFuture<Result> outcome) -> Result {
            // The store refused the copy or its putting in place: it is as it was, and so is the status.
            if (running_) {
                dropCopy();
                finish(asBefore());
            }
            outcome.waitForFinished();  // rethrows that failure
            return outcome.result();
        });
}

}  // namespace vantrel
