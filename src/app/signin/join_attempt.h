#pragma once
// One try at joining the shop's main PC or the relay, made on a copy of the store: the copy takes
// the join's settings and the rows the exchange brings, and only a sync that went through puts it
// in place of the store, in one step. So the store changes when the PC has joined and never
// before: an exchange that failed at once or part-way, Cancel, the program closing or dying in the
// middle all leave it as it was, joined to nothing.
//
// A PC that joins from the settings while it holds a business of its own joins the same way: the
// copy is emptied first (only this PC's identity, language, printers, backup folder and the tour
// seen stay), so that nothing of its own is sent, and a backup of the store is kept right before
// the shop's data takes its place.
//
// A first join brings the shop's whole store; the copy lives on disk beside the store (a folder
// "<store id>.joining", core/stores/join_copy.h: taken away when the try ends, and one a program
// that died left behind at the next start or the next try), never in memory.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/background/sync_status.h"

namespace vantrel {

namespace db {
class AppDatabase;
}

class AppScope;
class JoinCopyFolder;
class Replicator;

struct JoinTarget {
    bool online = false;  // through the relay with `shopCode`, else the main PC at `host`
    QString shopCode;
    QString host;
    QString pairingCode;
    QString letter;
    // This PC holds a business of its own (core/services/own_business.h): the shop's data takes
    // the place of all of it, none of it reaching the shop, and a backup of it is kept first.
    bool replacesOwnData = false;

    // The settings the join keeps, in the order in which the other PCs expect them written.
    std::vector<std::pair<QString, QString>> settings() const;
};

class JoinAttempt : public QObject {
    Q_OBJECT
public:
    JoinAttempt(AppScope* scope, JoinTarget target, QObject* parent = nullptr);
    // An exchange still under way is given up; the copy goes.
    ~JoinAttempt() override;

    // Runs the try (once). Resolves with the status text of a failed exchange (as AppScope::syncNow
    // does), none once joined. Copying the store, writing the copy or putting it in place fails the
    // future with the store's error. Either way but joined, the store is as it was. The scope's
    // sync status shows the try: busy while it runs (the background sync waits), then its outcome.
    QFuture<std::optional<QString>> start();
    // From start() until its outcome is on the sync status; then whether the PC has joined.
    bool running() const { return running_; }
    bool joined() const { return joined_; }
    // Once joined replacing this PC's own data: the backup kept of it.
    const QString& keptCopy() const { return keptCopy_; }

private:
    // The exchange on the copy; -1 at once in a build without replication.
    QFuture<int> exchange(const QString& deviceId);
    void finish(const SyncStatus& status);
    // The status as it was when the try began, without its last sync if the store's data was
    // replaced since (another door emptied it, or this try's own copy went in place).
    SyncStatus asBefore() const;
    // The copy, its replicator and its folder go (the folder once the store's worker lets it go).
    void dropCopy();
    // Resolves once the scope's settings show the join's (a change of the store reaches them a
    // moment after it).
    QFuture<void> settingsShown();

    // Guarded: when the program closes, the scope may go before the dialog that holds this try.
    QPointer<AppScope> scope_;
    JoinTarget target_;
    SyncStatus before_;  // the scope's sync status when the try began
    quint64 replacementsAtStart_ = 0;
    std::optional<QDateTime> joinedAt_;  // when the copy went in place after an exchange
    bool running_ = false;
    bool joined_ = false;
    QString keptCopy_;
    // Taken away once neither the try nor the store's worker, putting the copy in place, holds it.
    std::shared_ptr<JoinCopyFolder> folder_;
    std::unique_ptr<db::AppDatabase> copy_;
    std::unique_ptr<Replicator> replicator_;
};

}  // namespace vantrel
