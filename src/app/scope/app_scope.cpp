#include "app/scope/app_scope.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUuid>

#include "app/background/replication.h"
#include "app/platform/platform_services.h"
#include "app/router/module_table.h"
#include "app/scope/local_day_timer.h"
#include "app/theme/ui_language.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/open_jobs.h"
#include "profiles/business_profiles.h"

namespace vantrel {

namespace {

AppScope::OpenersInstaller& openersInstaller() {
    static AppScope::OpenersInstaller install;
    return install;
}

}  // namespace

void AppScope::setOpenersInstaller(OpenersInstaller install) { openersInstaller() = std::move(install); }

AppScope::AppScope(db::AppDatabase& db, PlatformServices& platform, StoreHost* host, QObject* parent)
    : QObject(parent),
      db_(db),
      platform_(platform),
      host_(host),
      userEvents_(std::make_unique<AuditLogUserEvents>(db, [this] { return deviceId(); })),
      rolePerms_(nullptr, defaultRolePermissions()),
      profile_(nullptr, &profileById(std::nullopt)),
      companyName_(nullptr, QStringLiteral("Vantrel")) {
    auto* settingsQuery = db_.watchSettings(this);
    settingsQuery->onValue(this, [this](const SettingsMap& map) { onSettings(map); });

    auto* usersQuery = db_.watch<std::vector<db::User>>(
        {QStringLiteral("users")},
        [](db::Session& s) {
            return s.table<db::UsersTable>().select(QStringLiteral("deleted_at IS NULL AND active = 1"), {},
                                                    QStringLiteral("name ASC"));
        },
        this);
    feedInto(&users_, usersQuery);

    // Heard before the step that follows the replacing work, which may belong to a screen the
    // router takes away once nobody is signed in: the session ends here, not there.
    connect(&db_, &db::AppDatabase::contentsReplaced, this, &AppScope::onContentsReplaced);

    connect(&session_, &ObservableBase::changed, this, &AppScope::recomputeActiveModules);
    connect(&rolePerms_, &ObservableBase::changed, this, &AppScope::recomputeActiveModules);
    connect(&profile_, &ObservableBase::changed, this, &AppScope::recomputeActiveModules);
    recomputeActiveModules();
    // The till's "Create product", the global search and the workshop's invoices open pages of
    // other modules from any screen.
    if (const OpenersInstaller& install = openersInstaller()) install(this);
}

AppScope::~AppScope() = default;

void AppScope::onSettings(const SettingsMap& map) {
    settings_.set(map);
    const std::optional<QString> permsText =
        map.contains(QStringLiteral("role_perms")) ? std::optional(map.value(QStringLiteral("role_perms")))
                                                   : std::nullopt;
    if (!rolePermsText_ || *rolePermsText_ != permsText) {
        rolePermsText_ = permsText;
        rolePerms_.set(rolePermissionsFrom(permsText));
    }
    profile_.set(&profileById(map.contains(QStringLiteral("profile"))
                                  ? std::optional(map.value(QStringLiteral("profile")))
                                  : std::nullopt));
    locale_.set(langFromCode(map.value(QStringLiteral("lang"), QStringLiteral("ar"))));
    companyName_.set(map.value(QStringLiteral("company_name"), QStringLiteral("Vantrel")));
}

QString AppScope::setting(const QString& key, const QString& fallback) const {
    return settings_.value().value(key, fallback);
}

QString AppScope::deviceId() const { return setting(QStringLiteral("device_id")); }

void AppScope::signIn(const db::User& user) {
    // What the sign-in sets off is asked by the user now signed in.
    followSession(user.id);
    session_.set(user);
}

void AppScope::signOut() {
    // What its screens store as they close (a setting typed to its end) is the session's last work;
    // whatever is asked afterwards is asked by nobody.
    session_.set(std::nullopt);
    followSession(std::nullopt);
}

void AppScope::leaveStore() {
    if (session_.value()) followSession(std::nullopt);
}

// The store takes the change in its own queue, after the work already asked: each write runs with the
// session it was asked in, and one asked once the session has ended is refused by its service
// (core/services/signed_in.h). Nothing a person writes can be asked on a scope before its first
// sign-in (only the sign-in page, the first run's setup, a join and a recovery show then), so the
// store is followed from that moment.
void AppScope::followSession(std::optional<QString> userId) { db_.followSignedIn(std::move(userId)); }

void AppScope::onContentsReplaced() {
    // The user row, the PIN and the rights the session was opened with may be gone or changed:
    // whoever sells next signs in against the new data.
    signOut();
    ++contentsReplacements_;
    SyncStatus status = syncStatus_.value();
    status.lastSync.reset();
    syncStatus_.set(status);
    emit dataReplaced();
}

bool AppScope::can(Permission p) const {
    const auto& user = session_.value();
    if (!user) return false;
    return vantrel::can(user->role, p, rolePerms_.value());
}

QString AppScope::appVersion() { return QStringLiteral("0.1.8.2"); }

void AppScope::recomputeActiveModules() {
    activeModules_.set(vantrel::activeModules(*profile_.value(), [this](Permission p) { return can(p); }));
}

void AppScope::setUserEvents(std::unique_ptr<UserEventLog> log) {
    if (log) userEvents_ = std::move(log);
}

// The program's clock, as every screen reads it: what a service stamps (dates, numbers, rows) and
// judges (the booking window, days overdue, days to expiry) follows it, not the computer's.
Clock AppScope::clock() const {
    return [&platform = platform_] { return platform.now(); };
}

ShopService AppScope::shopService() const { return ShopService(db_, deviceId(), clock()); }
DocumentService AppScope::documentService() const { return DocumentService(db_, deviceId(), clock()); }
VoucherService AppScope::voucherService() const { return VoucherService(db_, deviceId(), clock()); }
RestaurantService AppScope::restaurantService() const {
    return RestaurantService(db_, deviceId(), clock(), QStringLiteral("Livraison"));
}
WorkshopService AppScope::workshopService() const { return WorkshopService(db_, deviceId(), clock()); }
PharmacyService AppScope::pharmacyService() const { return PharmacyService(db_, deviceId(), clock()); }
UserService AppScope::userService() const { return UserService(db_, deviceId(), clock()); }

PrintContext AppScope::printContext() {
    PrintContext context;
    // A print under way may outlive the scope (a store switch): it then reads no settings.
    context.settings = [guard = QPointer<AppScope>(this)]() -> std::optional<SettingsMap> {
        if (!guard || !guard->settings().isLoaded()) return std::nullopt;
        return guard->settingsMap();
    };
    context.languageCode = [] { return currentL().code(); };
    context.documents = std::make_shared<DocumentService>(documentService());
    context.printing = platform_.printing();
    context.fileDialogs = platform_.fileDialogs();
    return context;
}

template <class T>
Observable<T>& AppScope::feedInto(Observable<T>* out, db::LiveQuery<T>* live) {
    live->onValue(out, [out](const T& v) { out->set(v); });
    connect(live, &db::LiveQueryBase::failed, out, [out] { out->reset(); });
    return *out;
}

template <class T>
Observable<T>& AppScope::feed(db::LiveQuery<T>* live) {
    auto* out = new Observable<T>(this, T{}, false);
    live->setParent(out);  // the query lives exactly as long as its list
    return feedInto(out, live);
}

Observable<ListedProducts>& AppScope::products() {
    // Without pictures: a busy shop's 100 000 products carry hundreds of megabytes of them, and a
    // screen that shows one reads it by id.
    if (!products_) products_ = &feed(watchListedProducts(db_, this));
    return *products_;
}

Observable<std::vector<db::ProductCategory>>& AppScope::categories() {
    if (!categories_) {
        categories_ = &feed(db_.watch<std::vector<db::ProductCategory>>(
            {QStringLiteral("categories")},
            [](db::Session& s) {
                return s.table<db::CategoriesTable>().select(QStringLiteral("deleted_at IS NULL"), {},
                                                             QStringLiteral("name ASC"));
            },
            this));
    }
    return *categories_;
}

Observable<std::vector<db::Party>>& AppScope::parties(const QString& kind) {
    auto& slot = parties_[kind];
    if (!slot) {
        slot = &feed(db_.watch<std::vector<db::Party>>(
            {QStringLiteral("parties")},
            [kind](db::Session& s) {
                return s.table<db::PartiesTable>().select(QStringLiteral("deleted_at IS NULL AND kind = ?"), {kind},
                                                          QStringLiteral("name ASC"));
            },
            this));
    }
    return *slot;
}

Observable<std::vector<db::Document>>& AppScope::documents(const QStringList& kinds) {
    auto& slot = documents_[kinds];
    if (!slot) {
        QStringList marks;
        std::vector<db::SqlValue> binds;
        for (const QString& k : kinds) {
            marks << QStringLiteral("?");
            binds.emplace_back(k);
        }
        const QString where = kinds.isEmpty() ? QStringLiteral("0")
                                              : QStringLiteral("deleted_at IS NULL AND kind IN (%1)")
                                                    .arg(marks.join(QLatin1Char(',')));
        slot = &feed(db_.watch<std::vector<db::Document>>(
            {QStringLiteral("documents")},
            [where, binds](db::Session& s) {
                return s.table<db::DocumentsTable>().select(where, binds, QStringLiteral("date DESC"), 500);
            },
            this));
    }
    return *slot;
}

Observable<QHash<QString, qint64>>& AppScope::stock() {
    if (!stock_) stock_ = &feed(db_.watchStockLevels(this));
    return *stock_;
}

Observable<QHash<QString, qint64>>& AppScope::balances() {
    if (!balances_) balances_ = &feed(db_.watchBalances(this));
    return *balances_;
}

Observable<std::vector<OpenOrder>>& AppScope::openOrders() {
    if (!openOrders_) openOrders_ = &feed(restaurantService().watchOpenOrders(this));
    return *openOrders_;
}

Observable<std::vector<db::DiningTable>>& AppScope::tables() {
    if (!tables_) tables_ = &feed(restaurantService().watchTables(this));
    return *tables_;
}

Observable<std::vector<db::Reservation>>& AppScope::reservations() {
    if (!reservations_) reservations_ = &feed(restaurantService().watchReservations(this));
    return *reservations_;
}

Observable<std::vector<db::Job>>& AppScope::jobs() {
    if (!jobs_) jobs_ = &feed(workshopService().watchJobs(this));
    return *jobs_;
}

Observable<std::vector<BatchStatus>>& AppScope::batches() {
    if (!batches_) {
        batches_ = new Observable<std::vector<BatchStatus>>(this, {}, false);
        auto watch = [this] {
            auto* live = pharmacyService().watchBatches(batches_);
            feedInto(batches_, live);
            batchesQuery_ = live;
        };
        watch();
        // The days left count from today's date: a new day starts the list over.
        auto* day = new LocalDayTimer(clock(), batches_);
        connect(day, &LocalDayTimer::dayChanged, batches_, [this, watch] {
            delete batchesQuery_;
            watch();
        });
    }
    return *batches_;
}

Observable<std::vector<db::Job>>& AppScope::openJobs() {
    if (!openJobs_) openJobs_ = &feed(watchOpenJobs(db_, this));
    return *openJobs_;
}

Observable<std::vector<Overdue>>& AppScope::overdueInvoices() {
    if (!overdueInvoices_) overdueInvoices_ = &feed(OverdueInvoices(db_, clock()).watchOverdue(this));
    return *overdueInvoices_;
}

QFuture<std::optional<QString>> AppScope::syncNow() {
    using Result = std::optional<QString>;
    if (syncStatus_.value().busy || replicationHeld()) return QtFuture::makeReadyFuture(Result());
    if (!backgroundServices().replicator) return QtFuture::makeReadyFuture(Result());  // not part of this build

    // The sync runs with the settings as the store holds them once every write asked before this
    // call is done, not as settings() shows them: that value follows the store a moment later, so a
    // sync asked right after writing a new address would otherwise go to the old one. Busy from
    // now on, so that a second call and the panels' buttons wait for it.
    const SyncStatus before = syncStatus_.value();
    const quint64 replacements = contentsReplacements_;
    syncStatus_.set(SyncStatus{before.lastSync, std::nullopt, true});
    struct Target {
        bool cloud = false;
        QString host, code, shop, deviceId;
    };
    QFuture<std::optional<Target>> read = db_.transaction([](db::Session& s) -> std::optional<Target> {
        const auto value = [&s](const char* key) { return s.setting(QString::fromLatin1(key)).value_or(QString()); };
        const QString role = value("sync_role");
        Target t;
        t.host = value("sync_host");
        t.code = value("sync_code");
        t.shop = value("sync_shop");
        t.cloud = role == QLatin1String("cloud");
        const bool device = role == QLatin1String("device") && !t.host.isEmpty();
        if (!device && !(t.cloud && !t.shop.isEmpty())) return std::nullopt;
        t.deviceId = value("device_id");
        if (t.deviceId.isEmpty()) {
            t.deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            s.setSetting(QStringLiteral("device_id"), t.deviceId);
        }
        return t;
    });
    // The replicator lives until its exchange has ended; none is made when there is nothing to do.
    auto replicator = std::make_shared<std::unique_ptr<Replicator>>();
    return continueOn(this, std::move(read))
        .then([this, replicator](const std::optional<Target>& t) -> QFuture<int> {
            if (!t) return QtFuture::makeReadyFuture(0);
            *replicator = backgroundServices().replicator(db_);
            (*replicator)->stopWhen([self = QPointer<AppScope>(this)] { return !self || self->replicationHeld(); });
            return t->cloud ? (*replicator)->syncOnline(t->shop, t->deviceId)
                            : (*replicator)->syncWith(t->host, t->code, t->deviceId);
        })
        .then([this, before, replacements, replicator](QFuture<int> done) -> Result {
            const std::optional<QDateTime> kept = lastSyncKept(before, replacements);
            try {
                done.waitForFinished();  // finished already; rethrows its failure
            } catch (...) {
                const QString text = replicationFailureText(std::current_exception());
                syncStatus_.set(SyncStatus{kept, text, false});
                return text;
            }
            if (!*replicator) {
                // Nothing to replicate: the status is as it was.
                syncStatus_.set(SyncStatus{kept, before.error, false});
                return std::nullopt;
            }
            if (replacements != contentsReplacements_) {
                // The store was emptied or replaced while the exchange ran: what it exchanged is
                // not in the store (its answer was dropped), so no sync of it is shown.
                syncStatus_.set(SyncStatus{kept, std::nullopt, false});
                return std::nullopt;
            }
            syncStatus_.set(SyncStatus{platform_.now().toLocalTime(), std::nullopt, false});
            return std::nullopt;
        });
}

Observable<std::optional<AppUpdate>>& AppScope::update() {
    if (!updateAsked_) {
        updateAsked_ = true;
        const auto firstCheck = [this] {
            // Nothing is shown for a failed check: the banner and the notice simply stay away.
            continueOn(this, checkForUpdate()).onFailed([] { return std::optional<AppUpdate>(); });
        };
        if (settings_.isLoaded()) {
            firstCheck();
        } else {
            connect(&settings_, &ObservableBase::changed, this, firstCheck, Qt::SingleShotConnection);
        }
    }
    return update_;
}

bool AppScope::updateFeedConfigured() const {
    const SettingsMap& map = settings_.value();
    const auto setting = map.contains(kUpdateFeedSetting) ? std::optional(map.value(kUpdateFeedSetting)) : std::nullopt;
    return !updateFeedUrl(setting).isEmpty();
}

QFuture<std::optional<AppUpdate>> AppScope::checkForUpdate() {
    using Result = std::optional<AppUpdate>;
    if (!http_) http_ = new QNetworkAccessManager(this);
    const SettingsMap& map = settings_.value();
    const auto setting = map.contains(kUpdateFeedSetting) ? std::optional(map.value(kUpdateFeedSetting)) : std::nullopt;
    QFuture<Result> asked;
    try {
        asked = UpdateService(*http_, updateFeedUrl(setting)).check(appVersion());
    } catch (...) {
        return QtFuture::makeExceptionalFuture<Result>(std::current_exception());
    }
    return continueOn(this, std::move(asked)).then([this](const Result& found) {
        if (found) update_.set(found);
        return found;
    });
}

}  // namespace vantrel
