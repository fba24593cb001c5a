#pragma once
// AppDatabase: the database of one open store. It starts its own worker thread, which owns
// the only connection to <storeId>.sqlite; every statement runs there, one at a time, and
// callers get a QFuture (continue with continueOn(context, …) on the UI thread, core/async/continue_on.h).
//
// States: Created (worker started, file not yet opened) → Open (the first work opened the
// file and set the schema up) → Closed. A failed opening is tried again by the next work; a
// failed schema set-up is sticky (SetupFailed): that work and all later work fail with its error.

#include "core/db/clock.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/signed_in_gate.h"
#include "core/db/table_handle.h"
#include "core/db/tables/all_tables.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace vantrel::db {

class AppDatabase;
class DbWorker;

// The operations of TableHandle, each one unit of work on the worker returning a QFuture.
template <class T>
class AsyncTableHandle {
public:
    using Row = typename T::RowType;
    using Companion = typename T::CompanionType;

    explicit AsyncTableHandle(AppDatabase& db) : db_(db) {}
    const TableSpec& spec() const { return T::spec(); }

    QFuture<void> insert(Companion c);
    QFuture<Row> insertReturning(Companion c);
    QFuture<void> insertOrUpdate(Companion c);
    QFuture<int> update(Companion c, QString where, std::vector<SqlValue> binds = {});
    QFuture<std::vector<Row>> select(QString where = {}, std::vector<SqlValue> binds = {}, QString orderBy = {},
                                     int limit = 0);
    QFuture<std::vector<Row>> selectColumns(QStringList columns, QString where = {}, std::vector<SqlValue> binds = {},
                                            QString orderBy = {}, int limit = 0);
    QFuture<std::optional<Row>> selectOne(QString where, std::vector<SqlValue> binds = {}, QString orderBy = {});
    QFuture<std::optional<Row>> byId(QString id);

private:
    AppDatabase& db_;
};

class AppDatabase : public QObject, public TableGetters<AppDatabase> {
    Q_OBJECT
public:
    // The store file <storeId>.sqlite in the user's Documents folder. A store id is a file
    // name: only [A-Za-z0-9_-]{1,64} is accepted, anything else throws std::invalid_argument.
    explicit AppDatabase(const QString& storeId, Clock clock = systemClock());
    // The same file name in `folder` (tests, other locations).
    AppDatabase(const QString& storeId, const QString& folder, Clock clock = systemClock());
    ~AppDatabase() override;  // closes (if not yet) and waits for the queued work

    static constexpr int schemaVersion = 17;
    static bool isValidStoreId(const QString& storeId);

    // Every table, in store order (users first, bill_items last).
    static const std::vector<const TableSpec*>& allSchemaEntities();
    static const std::vector<const TableSpec*>& allTables();

    const QString& storeId() const { return storeId_; }
    const QString& filePath() const { return path_; }
    DatabaseState state() const;

    // f(Session&) on the worker; the future carries f's result or its exception. Called from the
    // worker itself (from inside a unit of work or a live query) it throws StateException at once:
    // the work must use the Session it was given, so that it joins the running transaction.
    template <class F>
    auto run(F f) -> QFuture<std::invoke_result_t<F&, Session&>>;
    // The same inside a transaction (a savepoint when already in one); a throw rolls it back.
    template <class F>
    auto transaction(F f) -> QFuture<std::invoke_result_t<F&, Session&>>;

    template <class T>
    AsyncTableHandle<T> table() {
        return AsyncTableHandle<T>(*this);
    }

    QFuture<int> execute(QString sql, std::vector<SqlValue> binds = {});
    QFuture<std::vector<ResultRow>> query(QString sql, std::vector<SqlValue> binds = {});
    QFuture<std::optional<ResultRow>> queryOne(QString sql, std::vector<SqlValue> binds = {});

    QFuture<std::optional<QString>> setting(const QString& key);
    QFuture<void> setSetting(const QString& key, const QString& value);
    QFuture<QString> nextNumber(const QString& prefix);

    // Live queries: the result is delivered on the calling thread when first run and after each
    // announced change of a table they read. Owned by `parent`. Every table named must be a
    // store table or a replication table (std::invalid_argument otherwise: a misspelt name would
    // give a list that never refreshes); made from the worker they throw StateException.
    template <class T>
    LiveQuery<T>* watch(QStringList tables, std::function<T(Session&)> query, QObject* parent);
    // The same for a large result kept up to date by changes: `updater` runs on the worker and
    // returns how the value held on the calling thread changes (see LiveQuery::Update).
    template <class T>
    LiveQuery<T>* watchByUpdates(QStringList tables, std::function<typename LiveQuery<T>::Update(Session&)> updater,
                                 QObject* parent);
    // A raw query declaring the tables it reads.
    LiveQuery<std::vector<ResultRow>>* watchQuery(QStringList tables, QString sql, std::vector<SqlValue> binds,
                                                  QObject* parent);
    LiveQuery<QHash<QString, QString>>* watchSettings(QObject* parent);
    LiveQuery<QHash<QString, qint64>>* watchBalances(QObject* parent);
    LiveQuery<QHash<QString, qint64>>* watchStockLevels(QObject* parent);

    // For writers using raw SQL: the tables they changed (held until commit inside a transaction).
    void announce(const QStringList& tables);

    // Ends every live query, then closes the connection once the work already queued has run.
    // Work submitted afterwards fails with StateException. Closing twice returns the same future.
    QFuture<void> close();

    // The tables a live query may name: the store's tables and the replication tables.
    static bool isWatchableTable(const QString& name);

    // Whether the opening of the file is running work that grows with the store (an upgrade of
    // an older file, its sums counted again) that a waiting screen should tell of.
    bool updating() const { return updating_.load(); }
    // The store's "lang" setting as the opening read it just before that work began: the language
    // the program will start in, known while the work runs. None until then, or when the store
    // has none (or it could not be read).
    std::optional<QString> languageAtUpdate() const;

    // Who is signed in on this store, as the services check it for a write a person asks for
    // (core/services/signed_in.h); followed by the program's shared state.
    SignedInGate& signedIn() const { return signedIn_; }
    // `userId` (none: nobody) is signed in for the work asked from now on. Taken in the store's
    // queue, after the work already asked, which keeps the session it was asked in.
    void followSignedIn(std::optional<QString> userId);

signals:
    // That work began. Emitted on the worker, so receivers on other threads get it queued.
    void updateStarted();
    // A unit of work replaced or emptied the store's data as a whole and has committed (a restore,
    // a start afresh, a join put in place: Session::announceContentsReplaced). Emitted on the
    // worker before that work's future finishes, so a receiver on the UI thread hears it before
    // any step after the future, and before the live lists show the new rows.
    void contentsReplaced();

private:
    using Task = std::function<void(Session*, std::exception_ptr)>;
    void refuseOnWorker(const char* what) const;
    static void checkWatchedTables(const QStringList& tables);
    void submit(Task task);
    void registerLive(LiveQueryBase* live);

    template <class R, class F>
    static void fulfil(QPromise<R>& promise, F& f, Session* s, std::exception_ptr error) {
        if (error) {
            promise.setException(error);
        } else {
            try {
                if constexpr (std::is_void_v<R>) {
                    f(*s);
                } else {
                    promise.addResult(f(*s));
                }
            } catch (...) {
                promise.setException(std::current_exception());
            }
        }
        promise.finish();
    }

    QString storeId_;
    QString path_;
    std::unique_ptr<DbWorker> worker_;
    std::optional<QFuture<void>> closed_;
    std::atomic<bool> updating_{false};
    mutable std::mutex updateMutex_;
    std::optional<QString> languageAtUpdate_;
    mutable SignedInGate signedIn_;
};

template <class F>
auto AppDatabase::run(F f) -> QFuture<std::invoke_result_t<F&, Session&>> {
    using R = std::invoke_result_t<F&, Session&>;
    refuseOnWorker("run/transaction");
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    submit([promise, f = std::move(f)](Session* s, std::exception_ptr error) mutable {
        fulfil<R>(*promise, f, s, error);
    });
    return future;
}

template <class F>
auto AppDatabase::transaction(F f) -> QFuture<std::invoke_result_t<F&, Session&>> {
    return run([f = std::move(f)](Session& s) mutable { return s.transaction(f); });
}

template <class T>
LiveQuery<T>* AppDatabase::watch(QStringList tables, std::function<T(Session&)> query, QObject* parent) {
    refuseOnWorker("watch");
    checkWatchedTables(tables);
    auto* live = new LiveQuery<T>(std::move(tables), std::move(query), parent);  // owned by parent
    registerLive(live);
    return live;
}

template <class T>
LiveQuery<T>* AppDatabase::watchByUpdates(QStringList tables,
                                          std::function<typename LiveQuery<T>::Update(Session&)> updater,
                                          QObject* parent) {
    refuseOnWorker("watch");
    checkWatchedTables(tables);
    auto* live = new LiveQuery<T>(std::move(tables), std::move(updater), parent,
                                  typename LiveQuery<T>::ByUpdates{});  // owned by parent
    registerLive(live);
    return live;
}

template <class T>
QFuture<void> AsyncTableHandle<T>::insert(Companion c) {
    return db_.run([c = std::move(c)](Session& s) { s.table<T>().insert(c); });
}
template <class T>
QFuture<typename T::RowType> AsyncTableHandle<T>::insertReturning(Companion c) {
    return db_.run([c = std::move(c)](Session& s) { return s.table<T>().insertReturning(c); });
}
template <class T>
QFuture<void> AsyncTableHandle<T>::insertOrUpdate(Companion c) {
    return db_.run([c = std::move(c)](Session& s) { s.table<T>().insertOrUpdate(c); });
}
template <class T>
QFuture<int> AsyncTableHandle<T>::update(Companion c, QString where, std::vector<SqlValue> binds) {
    return db_.run([c = std::move(c), where = std::move(where), binds = std::move(binds)](Session& s) {
        return s.table<T>().update(c, where, binds);
    });
}
template <class T>
QFuture<std::vector<typename T::RowType>> AsyncTableHandle<T>::select(QString where, std::vector<SqlValue> binds,
                                                                      QString orderBy, int limit) {
    return db_.run([where = std::move(where), binds = std::move(binds), orderBy = std::move(orderBy),
                    limit](Session& s) { return s.table<T>().select(where, binds, orderBy, limit); });
}
template <class T>
QFuture<std::vector<typename T::RowType>> AsyncTableHandle<T>::selectColumns(QStringList columns, QString where,
                                                                             std::vector<SqlValue> binds,
                                                                             QString orderBy, int limit) {
    return db_.run([columns = std::move(columns), where = std::move(where), binds = std::move(binds),
                    orderBy = std::move(orderBy), limit](Session& s) {
        return s.table<T>().selectColumns(columns, where, binds, orderBy, limit);
    });
}
template <class T>
QFuture<std::optional<typename T::RowType>> AsyncTableHandle<T>::selectOne(QString where,
                                                                          std::vector<SqlValue> binds,
                                                                          QString orderBy) {
    return db_.run([where = std::move(where), binds = std::move(binds), orderBy = std::move(orderBy)](Session& s) {
        return s.table<T>().selectOne(where, binds, orderBy);
    });
}
template <class T>
QFuture<std::optional<typename T::RowType>> AsyncTableHandle<T>::byId(QString id) {
    return db_.run([id = std::move(id)](Session& s) { return s.table<T>().byId(id); });
}

}  // namespace vantrel::db
