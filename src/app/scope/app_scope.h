#pragma once
// The shared state of the open store: one AppScope per open store, rebuilt on a store switch and
// kept on a rename. Screens take it in their constructor, read its observable values and live
// lists, build services from it, and reach the world outside the process through platform().
//
//   scope->settings().follow(this, [this](const auto& map) { … });        // value now and on change
//   connect(&scope->products(), &ObservableBase::changed, this, …);       // a live list
//   continueOn(this, scope->shopService().checkout(sale)).then(…);        // a service, built fresh
//
// Values still loading, and lists whose query failed, read as empty.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/background/sync_status.h"
#include "app/scope/observable.h"
#include "app/scope/user_event_log.h"
#include "core/auth/permission.h"
#include "core/db/tables/all_tables.h"
#include "core/print/printer_dispatch.h"
#include "core/profile/business_profile.h"
#include "core/services/already_paid.h"
#include "core/services/doc_line.h"
#include "core/services/document_service.h"
#include "core/services/listed_products.h"
#include "core/services/open_order.h"
#include "core/services/overdue_invoices.h"
#include "core/services/pharmacy_service.h"
#include "core/services/restaurant_service.h"
#include "core/services/saved_step.h"
#include "core/services/shop_service.h"
#include "core/services/update_check.h"
#include "core/services/user_service.h"
#include "core/services/voucher_service.h"
#include "core/services/workshop_service.h"
#include "l10n/l10n.h"

class QNetworkAccessManager;
class QWidget;

namespace vantrel {

namespace db {
class AppDatabase;
class LiveQueryBase;
}

class PlatformServices;
class StoreHost;
struct VantrelModule;

using SettingsMap = QHash<QString, QString>;

class AppScope : public QObject {
    Q_OBJECT
public:
    // `host` may be null (a scope outside the root view, as in screen tests).
    AppScope(db::AppDatabase& db, PlatformServices& platform, StoreHost* host = nullptr, QObject* parent = nullptr);
    ~AppScope() override;

    db::AppDatabase& db() const { return db_; }
    StoreHost* storeHost() const { return host_; }
    PlatformServices& platform() const { return platform_; }

    // --- settings and user state ---
    Observable<SettingsMap>& settings() { return settings_; }
    const SettingsMap& settingsMap() const { return settings_.value(); }
    QString setting(const QString& key, const QString& fallback = {}) const;
    // `device_id`, or the empty text while absent.
    QString deviceId() const;

    // The signed-in user, or none.
    Observable<std::optional<db::User>>& session() { return session_; }
    void signIn(const db::User& user);
    void signOut();  // clears the session only; callers wanting an audit row log it first
    // The scope goes while its store stays open a moment longer (another store was opened): the
    // store counts nobody signed in from now, so nothing reaching it afterwards writes as the user
    // who was signed in here.
    void leaveStore();

    // Active, non-deleted users by name; not loaded until the first result.
    Observable<std::vector<db::User>>& users() { return users_; }
    // Recomputed only when the text of `role_perms` changes.
    Observable<RolePermissions>& rolePerms() { return rolePerms_; }
    // Whether the signed-in user holds `p` (false with nobody signed in). Changes with session()
    // and rolePerms().
    bool can(Permission p) const;
    Observable<const BusinessProfile*>& profile() { return profile_; }
    Observable<Lang>& locale() { return locale_; }
    Observable<QString>& companyName() { return companyName_; }
    static QString appVersion();
    // The modules the signed-in user may open, in menu order (never empty: settings is always there).
    Observable<std::vector<const VantrelModule*>>& activeModules() { return activeModules_; }

    // Where the frame's own user events go (the automatic lock, the shell's sign-out).
    UserEventLog& userEvents() { return *userEvents_; }
    void setUserEvents(std::unique_ptr<UserEventLog> log);

    // --- services, built for each use with the current device id, on platform().now() ---
    // The program's clock (platform().now()), for services a screen builds itself. The services
    // read it on the store's worker, so platform().now() is called from that thread too.
    Clock clock() const;
    ShopService shopService() const;
    DocumentService documentService() const;
    VoucherService voucherService() const;
    RestaurantService restaurantService() const;  // delivery label "Livraison"
    WorkshopService workshopService() const;
    PharmacyService pharmacyService() const;
    UserService userService() const;

    // What every screen prints, saves and shares documents and slips with: the current settings
    // and interface language, the documents, and the platform's printing and file dialogs.
    PrintContext printContext();

    // --- live lists, created at first use and kept for the life of the scope ---
    // Without the delivery item, as light records; the one list the till and every screen share.
    Observable<ListedProducts>& products();
    Observable<std::vector<db::ProductCategory>>& categories();
    Observable<std::vector<db::Party>>& parties(const QString& kind);
    Observable<std::vector<db::Document>>& documents(const QStringList& kinds);  // newest 500
    Observable<QHash<QString, qint64>>& stock();
    Observable<QHash<QString, qint64>>& balances();
    Observable<std::vector<OpenOrder>>& openOrders();
    Observable<std::vector<db::DiningTable>>& tables();
    Observable<std::vector<db::Reservation>>& reservations();
    Observable<std::vector<db::Job>>& jobs();
    // Batches that still hold stock, earliest expiry first (the expiry screen and its tile); run
    // again at each local midnight, so the days left stay right on a screen left open.
    Observable<std::vector<BatchStatus>>& batches();
    // Every job received, in progress, waiting for parts or ready, whatever its age, newest first.
    Observable<std::vector<db::Job>>& openJobs();
    // Invoices past due and not fully paid, most overdue first; follows documents and payments
    // (the notices and the overdue tile share it: one run after each sale).
    Observable<std::vector<Overdue>>& overdueInvoices();

    // --- pages of modules, opened from the frame or from another module ---
    // The frame and a module never name another module: the runner gives every scope these
    // openers as it is made (setOpenersInstaller), each empty until then.
    using OpenersInstaller = std::function<void(AppScope* scope)>;
    // Process-wide; scopes made afterwards get their openers through it.
    static void setOpenersInstaller(OpenersInstaller install);

    // Opens the product form for a new product with the given barcode (the till's "Create
    // product"); empty: the till offers none.
    std::function<void(QWidget* context, const QString& barcode)> productFormOpener;
    // Opens the product form on a product by id (the global search's product hits).
    std::function<void(QWidget* context, const QString& productId)> productOpener;
    // Opens the view of a document by id over `context` (the global search's document hits).
    std::function<void(QWidget* context, const QString& documentId)> documentOpener;
    // Opens the document editor on a new document of `kind` for the party with `lines` (a repair
    // job's invoice); gives the saved document, or none when left without saving. `alsoInSave`
    // runs inside the document's own transaction (the job delivered with its invoice);
    // `alreadyPaid` is shown as paid toward it (the job's deposit).
    std::function<QFuture<std::optional<db::Document>>(QWidget* context, const QString& kind,
                                                       std::optional<QString> partyId, std::vector<DocLine> lines,
                                                       SavedStep alsoInSave, std::optional<AlreadyPaid> alreadyPaid)>
        documentEditorOpener;
    // Opens the party form of a customer or supplier by id (kind "customer" or "supplier"), over
    // any screen: the search finds customers for a seller who cannot open the customers' screen.
    std::function<void(QWidget* context, const QString& kind, const QString& partyId)> partyFormOpener;
    // Opens the return of goods on the sale with this id (the sale's own "Credit note" button):
    // every credit note made against a sale goes through the returns' one rule.
    std::function<void(QWidget* context, const QString& saleId)> returnOpener;

    // --- replication status ---
    // The last sync goes when the store's data is replaced or emptied as a whole (a restore, Start
    // fresh, a join put in place): the store holds no rows of that exchange any more. An exchange
    // under way then, whenever it ends, stamps none on it; only a sync begun afterwards does.
    Observable<SyncStatus>& syncStatus() { return syncStatus_; }
    // The last sync to show once a try begun with `before` has ended without one of its own:
    // `before`'s, unless the store's data was replaced since the try began (`replacementsAtStart`).
    std::optional<QDateTime> lastSyncKept(const SyncStatus& before, quint64 replacementsAtStart) const {
        return replacementsAtStart == contentsReplacements_ ? before.lastSync : syncStatus_.value().lastSync;
    }
    quint64 contentsReplacements() const { return contentsReplacements_; }
    // One client replication now, unless one is running or the settings name none. Resolves
    // with none on success or when nothing was done, else the status text.
    QFuture<std::optional<QString>> syncNow();
    // While held (a restore or a wipe replacing the store's rows: whileReplicationPaused in
    // app/background/sync_runner.h), syncNow starts nothing and a sync under way stops before its
    // next exchange.
    void holdReplication() { ++replicationHolds_; }
    void releaseReplication() { --replicationHolds_; }
    bool replicationHeld() const { return replicationHolds_ > 0; }

    // --- the update check ---
    // The newer version the update feed announces, or none (not checked yet, none newer, or a
    // failed check: failures are silent here). The first read starts one check, as soon as the
    // settings are loaded (the feed address may be the setting `update_feed_url`).
    Observable<std::optional<AppUpdate>>& update();
    // Whether this build or the store's `update_feed_url` names an update feed to check.
    bool updateFeedConfigured() const;
    // A fresh check of the feed; a newer version found replaces update(). Fails as
    // UpdateService::check does (the caller words the failure).
    QFuture<std::optional<AppUpdate>> checkForUpdate();

signals:
    // The store's data was replaced or emptied as a whole (a restore, Start fresh, a join put in
    // place), whichever door did it and whatever screen is shown: the session has already ended
    // (so the next screen that sells asks for a PIN), and what the scope keeps of the old data (the
    // till's cart, its customer, discount and voucher) goes on hearing this.
    void dataReplaced();

private:
    void onContentsReplaced();
    void followSession(std::optional<QString> userId);
    void onSettings(const SettingsMap& map);
    void recomputeActiveModules();
    template <class T>
    Observable<T>& feed(db::LiveQuery<T>* live);
    template <class T>
    Observable<T>& feedInto(Observable<T>* out, db::LiveQuery<T>* live);

    db::AppDatabase& db_;
    PlatformServices& platform_;
    StoreHost* host_;
    std::unique_ptr<UserEventLog> userEvents_;

    Observable<SettingsMap> settings_{nullptr, {}, false};
    Observable<std::optional<db::User>> session_{nullptr};
    Observable<std::vector<db::User>> users_{nullptr, {}, false};
    Observable<RolePermissions> rolePerms_;
    std::optional<std::optional<QString>> rolePermsText_;  // the text the map was read from
    Observable<const BusinessProfile*> profile_;
    Observable<Lang> locale_{nullptr, Lang::Ar};
    Observable<QString> companyName_;
    Observable<std::vector<const VantrelModule*>> activeModules_{nullptr};
    Observable<SyncStatus> syncStatus_{nullptr};
    int replicationHolds_ = 0;
    // How many times the store's data was replaced or emptied as a whole: an exchange begun before
    // the last of them says nothing of the store as it is now.
    quint64 contentsReplacements_ = 0;

    Observable<ListedProducts>* products_ = nullptr;
    Observable<std::vector<db::ProductCategory>>* categories_ = nullptr;
    std::map<QString, Observable<std::vector<db::Party>>*> parties_;
    std::map<QStringList, Observable<std::vector<db::Document>>*> documents_;
    Observable<QHash<QString, qint64>>* stock_ = nullptr;
    Observable<QHash<QString, qint64>>* balances_ = nullptr;
    Observable<std::vector<OpenOrder>>* openOrders_ = nullptr;
    Observable<std::vector<db::DiningTable>>* tables_ = nullptr;
    Observable<std::vector<db::Reservation>>* reservations_ = nullptr;
    Observable<std::vector<db::Job>>* jobs_ = nullptr;
    Observable<std::vector<BatchStatus>>* batches_ = nullptr;
    db::LiveQueryBase* batchesQuery_ = nullptr;
    Observable<std::vector<db::Job>>* openJobs_ = nullptr;
    Observable<std::vector<Overdue>>* overdueInvoices_ = nullptr;
    Observable<std::optional<AppUpdate>> update_{nullptr, std::nullopt, false};
    bool updateAsked_ = false;
    QNetworkAccessManager* http_ = nullptr;
};

}  // namespace vantrel
