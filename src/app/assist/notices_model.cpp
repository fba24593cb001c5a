#include "app/assist/notices_model.h"

#include "app/lists/sliced_release.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/live_query.h"
#include "core/module/vantrel_module.h"
#include "core/services/overdue_invoices.h"
#include "core/services/pharmacy_service.h"
#include "core/services/restaurant_service.h"
#include "l10n/credit_note_list_texts.h"

#include <algorithm>
#include <iterator>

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

bool inReturnCaseGroup(const ReturnCase& c, ReturnCaseGroup group) {
    // A credit note that names no sale, with or without sales left to choose from; any other case
    // that offers sales to choose from is one to decide too.
    const bool undecided = c.kind == ReturnCase::Kind::UndecidedCreditNote || !c.candidateSaleIds.isEmpty();
    return undecided == (group == ReturnCaseGroup::Undecided);
}

namespace {

const QString returnCasesKey = QStringLiteral("returnCases:");

// "returnCases:undecided:7": the group and the count, so that a new count is a new notice.
Notice returnCasesNotice(ReturnCaseGroup group, int64_t count, const QString& route) {
    const QString name = group == ReturnCaseGroup::Undecided ? QStringLiteral("undecided") : QStringLiteral("others");
    return {QStringLiteral("receipt_long"), returnCasesKey + name + QLatin1Char(':') + QString::number(count), route,
            true, QStringList{name, QString::number(count)}, false};
}

}  // namespace

std::optional<ReturnCaseGroup> returnCaseGroupOf(const Notice& notice) {
    if (!notice.key.startsWith(returnCasesKey) || notice.args.size() != 2) return std::nullopt;
    return notice.args[0] == QLatin1String("undecided") ? ReturnCaseGroup::Undecided : ReturnCaseGroup::Others;
}

QString noticeText(const Notice& notice, const L& l) {
    if (const auto group = returnCaseGroupOf(notice)) {
        const int64_t count = notice.args[1].toLongLong();
        return *group == ReturnCaseGroup::Undecided ? texts::undecidedCreditNotesNotice(l, count)
                                                    : texts::otherReturnCasesNotice(l, count);
    }
    return noticeSentence(notice, l);
}

NoticesModel::NoticesModel(AppScope* scope) : QObject(scope), scope_(scope), notices_(this), returnCases_(this) {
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
    watchReturnCases(scope_->db(), scope_->clock(), this)
        ->onValue(this, [this](const ReturnCases& list) {
            if (list == foundCases_) return;
            // The lists they replace are let go of here, last, once every holder took the new ones:
            // fifty thousand cases are freed a slice at a time, not at once in whichever holder
            // happens to let go last.
            ReturnCases found = std::exchange(foundCases_, list), unhandled = unhandled_;
            unhandledStale_ = true;
            recompute();
            releaseInSlices(std::move(unhandled));
            releaseInSlices(std::move(found));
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

QFuture<void> NoticesModel::markHandled(const Notice& notice) {
    if (const QString clash = QStringLiteral("numberClash:"); notice.key.startsWith(clash))
        return markNumberClashHandled(scope_->db(), notice.key.mid(clash.size()));
    for (const PaidTwice& p : paidTwice_) {
        if (notice.key != QStringLiteral("paidTwice:") + p.receipts.join(QLatin1Char(','))) continue;
        return scope_->restaurantService().markPaidTwiceHandled(p);
    }
    if (const auto r = returnCaseOf(notice)) return settleHere(*r, markReturnCaseHandled(scope_->db(), scope_->clock(), *r));
    return QtFuture::makeReadyFuture();
}

namespace {

// What finds a case settled here among thousands before its key is made.
const QString& settledProbe(const ReturnCase& c) { return c.creditNoteIds.isEmpty() ? c.saleId : c.creditNoteIds.front(); }

}  // namespace

NoticesModel::Unhandled NoticesModel::unhandledOf(const ReturnCases& found, const std::optional<QString>& marks,
                                                  QHash<QString, QString> settledHere, const ReturnCases& shown) {
    ReturnCases cases = unhandledReturnCases(found, marks);
    if (!settledHere.isEmpty()) {
        QSet<QString> probes, stillListed;
        for (const QString& probe : std::as_const(settledHere)) probes.insert(probe);
        const auto settled = [&](const ReturnCase& r) {
            return probes.contains(settledProbe(r)) && settledHere.contains(returnCaseKey(r));
        };
        for (const ReturnCase& r : cases)
            if (settled(r)) stillListed.insert(returnCaseKey(r));
        if (!stillListed.isEmpty()) {
            ReturnCases left;
            left.reserve(cases.size() - stillListed.size());
            std::copy_if(cases.cbegin(), cases.cend(), std::back_inserter(left),
                         [&](const ReturnCase& r) { return !settled(r); });
            cases = std::move(left);
        }
        // Those the store no longer lists are its own to tell from now on: listed again (a link undone
        // on another PC, a sale cancelled under it), they are cases again.
        for (auto it = settledHere.begin(); it != settledHere.end();)
            it = stillListed.contains(it.key()) ? std::next(it) : settledHere.erase(it);
    }
    // The same cases as those shown: the list shown stays, and those who hold it see no change.
    if (cases == shown) cases = shown;
    return {std::move(cases), std::move(settledHere)};
}

void NoticesModel::leaveOutSettledHere() {
    // The list it replaces is let go of a slice at a time, as the store's own are.
    ReturnCases before = unhandled_;
    unhandledStale_ = true;
    recompute();
    releaseInSlices(std::move(before));
}

QFuture<void> NoticesModel::settleHere(const ReturnCase& c, QFuture<void> write) {
    return continueOn(this, std::move(write))
        .then([this, key = returnCaseKey(c), probe = settledProbe(c)] {
            settledHere_.insert(key, probe);
            leaveOutSettledHere();
        })
        .future();
}

QFuture<QStringList> NoticesModel::settleTiedHere(QFuture<QStringList> write) {
    return continueOn(this, std::move(write)).then([this](QStringList tied) -> QFuture<QStringList> {
        if (tied.isEmpty()) return QtFuture::makeReadyFuture(tied);
        // Thousands tied at once: their cases are keyed off the screen's thread.
        return continueOn(this, offThread([found = foundCases_, tied] {
                   const QSet<QString> ids(tied.cbegin(), tied.cend());
                   QHash<QString, QString> settled;
                   for (const ReturnCase& c : found)
                       if (c.kind == ReturnCase::Kind::UndecidedCreditNote && c.creditNoteIds.size() == 1 &&
                           ids.contains(c.creditNoteIds.front()))
                           settled.insert(returnCaseKey(c), settledProbe(c));
                   return settled;
               }))
            .then([this, tied](QHash<QString, QString> settled) {
                if (settledHere_.isEmpty()) settledHere_ = std::move(settled);
                else settledHere_.insert(settled);
                leaveOutSettledHere();
                return tied;
            });
    });
}

std::optional<ReturnCase> NoticesModel::returnCaseOf(const Notice& notice) const {
    for (const ReturnCase& r : foundCases_)
        if (notice.key == QStringLiteral("returnCase:") + returnCaseKey(r)) return r;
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

void NoticesModel::readUnhandled(const std::optional<QString>& marks) {
    const int run = ++unhandledRun_;
    continueOn(this, offThread([found = foundCases_, marks, settled = settledHere_, shown = unhandled_] {
        return unhandledOf(found, marks, settled, shown);
    })).then([this, run](Unhandled made) {
        // A later list, later marks or a case settled since asked again meanwhile: that answer counts.
        if (run != unhandledRun_) return;
        ReturnCases before = std::exchange(unhandled_, std::move(made.cases));
        settledHere_ = std::move(made.settledHere);
        recompute();
        releaseInSlices(std::move(before));
    });
}

void NoticesModel::recompute() {
    NoticeCounts c;
    const auto& products = scope_->products().value();
    c.hasProducts = !products.empty();
    // Products read before their stock would all count as out of stock for a moment.
    c.lowStock = scope_->stock().isLoaded() ? lowStockCount(products, scope_->stock().value()) : 0;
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
    if (const std::optional<QString> marks = stored(returnCasesHandledKey); unhandledStale_ || marks != unhandledMarks_) {
        unhandledMarks_ = marks;
        unhandledStale_ = false;
        // Tens of thousands of cases are gone through off the screen's thread (their keys made, those
        // settled here left out, the new list compared with the one shown); the notices are counted
        // again once it is back.
        // (Those settled here count: thousands tied at once are gone through as the store's list
        // that no longer holds them comes.)
        if (foundCases_.size() + settledHere_.size() >= kUnhandledOffThread) {
            readUnhandled(marks);
        } else {
            ++unhandledRun_;
            Unhandled made = unhandledOf(foundCases_, marks, settledHere_, unhandled_);
            unhandled_ = std::move(made.cases);
            settledHere_ = std::move(made.settledHere);
        }
    }
    const ReturnCases& cases = unhandled_;
    // However many credit notes wait for their sale, and however many other cases there are, the
    // notices stay a short list: the cases go to the list their notice opens.
    int64_t undecided = 0, others = 0;
    for (const ReturnCase& r : cases) {
        if (inReturnCaseGroup(r, ReturnCaseGroup::Undecided)) ++undecided;
        else ++others;
    }
    if (others <= ownReturnCaseNotices)
        std::copy_if(cases.begin(), cases.end(), std::back_inserter(c.returnCases),
                     [](const ReturnCase& r) { return inReturnCaseGroup(r, ReturnCaseGroup::Others); });
    if (auto it = settings.constFind(QStringLiteral("number_clashes")); it != settings.constEnd())
        c.numberClashes = numberClashesFrom(*it);
    const QStringList modules = moduleIds(scope_->activeModules().value());
    std::vector<Notice> list = buildNotices(modules, c);
    // Beside the other notices of returns, after those of numbers and orders told twice.
    const auto first = std::find_if(list.begin(), list.end(), [](const Notice& n) {
        return !n.key.startsWith(QLatin1String("numberClash:")) && !n.key.startsWith(QLatin1String("paidTwice:")) &&
               !n.key.startsWith(QLatin1String("returnCase:"));
    });
    const QString route = modules.contains(QLatin1String("sales")) ? QStringLiteral("/sales") : QStringLiteral("/pos");
    std::vector<Notice> gathered;
    if (undecided > 0) gathered.push_back(returnCasesNotice(ReturnCaseGroup::Undecided, undecided, route));
    if (others > ownReturnCaseNotices) gathered.push_back(returnCasesNotice(ReturnCaseGroup::Others, others, route));
    list.insert(first, gathered.begin(), gathered.end());
    returnCases_.set(cases);
    notices_.set(std::move(list));
}

}  // namespace vantrel
