#include "app/assist/notices_model.h"

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "core/db/live_query.h"
#include "core/module/vantrel_module.h"
#include "core/services/overdue_invoices.h"
#include "core/services/pharmacy_service.h"
#include "core/services/restaurant_service.h"

namespace vantrel {

namespace {

QStringList moduleIds(const std::vector<const VantrelModule*>& modules) {
    QStringList ids;
    for (const VantrelModule* m : modules) ids << m->id;
    return ids;
}

NoticesModel::HeldSalesSource& heldSalesSource() {
    static NoticesModel::HeldSalesSource source;
    return source;
}

}  // namespace

void NoticesModel::setHeldSalesSource(HeldSalesSource source) { heldSalesSource() = std::move(source); }

NoticesModel& NoticesModel::of(AppScope* scope) {
    auto* model = scope->findChild<NoticesModel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!model) model = new NoticesModel(scope);
    return *model;
}

NoticesModel::NoticesModel(AppScope* scope) : QObject(scope), scope_(scope), notices_(this) {
    const auto again = [this] { recompute(); };
    connect(&scope_->activeModules(), &ObservableBase::changed, this, [this] {
        watchBatches();
        watchPaidTwice();
        recompute();
    });
    connect(&scope_->products(), &ObservableBase::changed, this, again);
    connect(&scope_->stock(), &ObservableBase::changed, this, again);
    connect(&scope_->settings(), &ObservableBase::changed, this, again);

    // Overdue invoices: the list follows documents and payments by itself.
    scope_->overdueInvoices().follow(this, [this](const std::vector<Overdue>& list) {
        overdue_ = int64_t(list.size());
        recompute();
    });
    // Cheques counted against the moment each new list arrives; time alone does not recount.
    auto* cheques = scope_->shopService().cheques().watchPendingCheques(this);
    cheques->onValue(this, [this](const std::vector<db::Payment>& list) {
        cheques_ = chequesSoonCount(list, scope_->platform().now());
        recompute();
    });
    watchBatches();
    watchPaidTwice();
    // Returns made on two PCs before they synced: whatever the modules, a sale and its returns exist
    // wherever documents do.
    watchReturnConflicts(scope_->db(), scope_->clock(), this)
        ->onValue(this, [this](const std::vector<ReturnConflict>& list) {
            if (list == returnConflicts_) return;
            returnConflicts_ = list;
            recompute();
        });
    if (const HeldSalesSource& held = heldSalesSource()) {
        held(scope_, this, [this](int64_t count) {
            if (held_ == count) return;
            held_ = count;
            recompute();
        });
    }
    recompute();
    // The update notice only for a version that can be downloaded.
    scope_->update().follow(this, [this](const std::optional<AppUpdate>& update) {
        setUpdateVersion(update && update->windows ? std::optional(update->version) : std::nullopt);
    });
}

void NoticesModel::setUpdateVersion(const std::optional<QString>& version) {
    if (version == updateVersion_) return;
    updateVersion_ = version;
    recompute();
}

namespace {
std::optional<QString> lastBackupOf(const SettingsMap& settings) {
    const auto it = settings.constFind(QStringLiteral("last_backup"));
    return it == settings.constEnd() ? std::nullopt : std::optional<QString>(*it);
}
}  // namespace

void NoticesModel::setAutoBackupRefused(const BackupRefusal& place) {
    if (backupRefused_ == place) return;
    backupRefused_ = place;
    lastBackupAtRefusal_ = lastBackupOf(scope_->settingsMap());
    recompute();
}

void NoticesModel::setAutoBackupSaved() {
    if (!backupRefused_) return;
    backupRefused_.reset();
    recompute();
}

void NoticesModel::markHandled(const Notice& notice) {
    if (const QString clash = QStringLiteral("numberClash:"); notice.key.startsWith(clash)) {
        markNumberClashHandled(scope_->db(), notice.key.mid(clash.size()));
        return;
    }
    for (const PaidTwice& p : paidTwice_) {
        if (notice.key != QStringLiteral("paidTwice:") + p.receipts.join(QLatin1Char(','))) continue;
        scope_->restaurantService().markPaidTwiceHandled(p);
        return;
    }
    if (const auto r = returnConflictOf(notice)) markReturnConflictHandled(scope_->db(), scope_->clock(), *r);
}

std::optional<ReturnConflict> NoticesModel::returnConflictOf(const Notice& notice) const {
    for (const ReturnConflict& r : returnConflicts_)
        if (notice.key == QStringLiteral("returnConflict:") + returnConflictKey(r)) return r;
    return std::nullopt;
}

void NoticesModel::watchBatches() {
    // Batches are only read while the expiry module is active for the user.
    const bool wanted = moduleIds(scope_->activeModules().value()).contains(QStringLiteral("expiry"));
    if (wanted == (batchWatch_ != nullptr)) return;
    if (!wanted) {
        delete batchWatch_;
        batchWatch_ = nullptr;
        expiring_ = 0;
        return;
    }
    auto* live = scope_->pharmacyService().watchBatches(this);
    live->onValue(this, [this](const std::vector<BatchStatus>& list) {
        expiring_ = expiringCount(list);
        recompute();
    });
    batchWatch_ = live;
}

void NoticesModel::watchPaidTwice() {
    // The orders paid on two PCs at once, read while the restaurant's floor is there to serve.
    const bool wanted = moduleIds(scope_->activeModules().value()).contains(QStringLiteral("tables"));
    if (wanted == (paidTwiceWatch_ != nullptr)) return;
    if (!wanted) {
        delete paidTwiceWatch_;
        paidTwiceWatch_ = nullptr;
        paidTwice_.clear();
        return;
    }
    auto* live = scope_->restaurantService().watchPaidTwice(this);
    live->onValue(this, [this](const std::vector<PaidTwice>& list) {
        if (list == paidTwice_) return;
        paidTwice_ = list;
        recompute();
    });
    paidTwiceWatch_ = live;
}

void NoticesModel::recompute() {
    NoticeCounts c;
    const auto& products = scope_->products().value();
    c.hasProducts = !products.empty();
    c.lowStock = lowStockCount(products, scope_->stock().value());
    c.expiring = batchWatch_ ? expiring_ : 0;
    c.overdue = overdue_;
    c.cheques = cheques_;
    c.held = held_;
    const SettingsMap& settings = scope_->settingsMap();
    const std::optional<QString> lastBackup = lastBackupOf(settings);
    c.backupAgeDays = backupAgeDays(lastBackup, scope_->platform().now());
    // A backup saved since the refusal (the manual one, "Back up now"): the value is gone.
    if (backupRefused_ && lastBackup != lastBackupAtRefusal_) backupRefused_.reset();
    c.backupRefused = backupRefused_;
    c.updateVersion = updateVersion_;
    // Those marked handled on this PC are left out (the setting is this PC's own).
    const auto stored = [&settings](const char* key) -> std::optional<QString> {
        const auto it = settings.constFind(QString::fromLatin1(key));
        return it == settings.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    if (paidTwiceWatch_) c.paidTwice = unhandledPaidTwice(paidTwice_, stored(paidTwiceHandledKey));
    c.returnConflicts = unhandledReturnConflicts(returnConflicts_, stored(returnConflictsHandledKey));
    if (auto it = settings.constFind(QStringLiteral("number_clashes")); it != settings.constEnd())
        c.numberClashes = numberClashesFrom(*it);
    notices_.set(buildNotices(moduleIds(scope_->activeModules().value()), c));
}

}  // namespace vantrel
