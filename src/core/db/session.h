#pragma once
// The synchronous connection API of one store. A Session lives on the store's worker thread
// and owns the only sqlite3 connection to the store file; closures handed to
// AppDatabase::run()/transaction() receive it and use it directly.

#include "core/db/clock.h"
#include "core/db/sql_value.h"
#include "core/db/tables/all_tables.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace vantrel::db {

template <class T>
class TableHandle;

// Where a database object stands; see AppDatabase.
enum class DatabaseState { Created, Open, SetupFailed, Closed };

// The keys (product ids, party ids) whose rows changed since a live total last looked; `all`
// when too many changed to list, or when the tracking had to be set up again.
struct TouchedKeys {
    QSet<QString> keys;
    bool all = false;
};

class Session : public TableGetters<Session> {
public:
    // `announce` receives the tables that changed, once they are visible outside any transaction.
    Session(QString filePath, Clock clock, std::function<void(const QStringList&)> announce);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    template <class T>
    TableHandle<T> table();

    // Runs one statement with bound values; returns the rows it inserted, updated or deleted
    // (0 for statements that change no rows).
    int execute(const QString& sql, const std::vector<SqlValue>& binds = {});
    std::vector<ResultRow> query(const QString& sql, const std::vector<SqlValue>& binds = {});
    std::optional<ResultRow> queryOne(const QString& sql, const std::vector<SqlValue>& binds = {});
    // Row by row: `onRow` sees each row as it is read, and nothing is collected, so exports,
    // replication batches and reports never hold a whole table in memory. `onRow` returns
    // false to stop early. The row is valid only during the call.
    void forEach(const QString& sql, const std::vector<SqlValue>& binds,
                 const std::function<bool(const ResultRow&)>& onRow);

    // Sees the text and values of every statement run through execute, query and forEach (table
    // handles included), as it starts; an empty function stops it. For tests that check what the
    // services ask of SQLite, such as the plans of the till's queries.
    using StatementObserver = std::function<void(const QString& sql, const std::vector<SqlValue>& binds)>;
    void observeStatements(StatementObserver observer);

    // Tables written by raw SQL; inside a transaction held until the outermost commit, dropped on rollback.
    void announce(const QStringList& tables);
    // The store's data was replaced or emptied as a whole (a restore, a start afresh, a join put in
    // place): told as a change is (held until the outermost commit, dropped on rollback), under a
    // name no table has, and heard as AppDatabase::contentsReplaced. Whatever was put together on
    // the old data (who is signed in, a cart) no longer stands.
    void announceContentsReplaced();
    static const QString& contentsReplacedTopic();

    // BEGIN IMMEDIATE … COMMIT TRANSACTION; nested: SAVEPOINT s<n> … RELEASE s<n>.
    // A throw from `f` rolls back (ROLLBACK TRANSACTION / ROLLBACK TO s<n>) and reaches the caller unchanged.
    template <class F>
    auto transaction(F&& f) -> std::invoke_result_t<F&, Session&>;
    bool inTransaction() const { return depth_ > 0; }
    // SQLite rolled the whole transaction back by itself (disk full, I/O error) while a unit of
    // work was still running: every later statement and the commit fail with that first error,
    // so nothing more is written outside any transaction.
    bool transactionBroken() const { return broken_ != nullptr; }
    int transactionDepth() const { return depth_; }

    std::optional<QString> setting(const QString& key);
    void setSetting(const QString& key, const QString& value);
    QHash<QString, QString> settingsMap();
    // "TK" → "TK-2025-0001": series (prefix + number_suffix), local year of now(), counter.
    // LetterWaitException (letter_wait.h) while this PC waits for its letter from the shop.
    QString nextNumber(const QString& prefix);
    QHash<QString, qint64> balances();     // the value of watchBalances, read once
    QHash<QString, qint64> stockLevels();  // the value of watchStockLevels, read once

    // Change tracking for live totals: temporary triggers of this connection (never in the file)
    // call back with the key of every row written, committed or not (a key too many only costs a
    // re-read). `touch` is what they call; `followTouches` gives a set that collects the keys of
    // `topic` from now on, until its holder lets it go.
    std::shared_ptr<TouchedKeys> followTouches(const QString& topic);
    void touch(const QString& topic, const QString& key);
    // Makes the temporary triggers when missing (a dropped table takes its triggers with it);
    // true when they had to be made, so followers must re-read everything.
    bool ensureTouchTriggers();

    QDateTime now() const;  // the database's clock, in UTC

    // --- whole-store copies: a change tried on a copy and kept, or not, in one step ---
    // Writes the whole store, page for page, to a new store file at `path` (one already there is
    // replaced). Outside any transaction.
    void saveCopy(const QString& path);
    // Gives the store the contents of the store file at `path`, in one step: when it fails (a full
    // disk) the store keeps its own. Outside any transaction. Every table is announced changed, and
    // the live totals read everything again.
    void replaceContents(const QString& path);

    // --- lifecycle, driven by the worker ---
    // Opens the file and sets the schema up when not yet done. Opening failures are retried by
    // the next call; a set-up failure is sticky and rethrown by every later call.
    void ensureReady();
    // Told (on the worker) `true` when the opening starts work that grows with the store (an
    // upgrade of an older file, sums counted again: setUpSchema), and `false` once an opening has
    // ended, the store open or not.
    void onLongSetUp(std::function<void(bool running)> notify);
    void close();  // finalizes statements and closes the connection; the session is then Closed
    DatabaseState state() const { return state_; }
    const QString& filePath() const { return path_; }

private:
    struct Impl;

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;
    void requireOpen() const;
    // After a failed statement: when SQLite has left the transaction, mark it broken.
    void noteFailure(std::exception_ptr error);

    QString path_;
    Clock clock_;
    std::function<void(const QStringList&)> deliver_;
    std::function<void(bool)> longSetUp_;
    std::unique_ptr<Impl> d_;
    DatabaseState state_ = DatabaseState::Created;
    std::exception_ptr setupError_;
    std::exception_ptr broken_;  // the error that ended the transaction under our feet
    int depth_ = 0;
    std::vector<QSet<QString>> pending_;  // announcements held per transaction level
    QHash<QString, std::vector<std::weak_ptr<TouchedKeys>>> touchFollowers_;
};

// The raw SQL of the live totals, declared tables alongside.
QString balancesSql();
QStringList balancesTables();
QString stockLevelsSql();
QStringList stockLevelsTables();

template <class F>
auto Session::transaction(F&& f) -> std::invoke_result_t<F&, Session&> {
    using R = std::invoke_result_t<F&, Session&>;
    beginTransaction();
    if constexpr (std::is_void_v<R>) {
        try {
            f(*this);
        } catch (...) {
            rollbackTransaction();
            throw;
        }
        commitTransaction();
    } else {
        R result = [&]() -> R {
            try {
                return f(*this);
            } catch (...) {
                rollbackTransaction();
                throw;
            }
        }();
        commitTransaction();
        return result;
    }
}

// A whole copy of the store file `from`, made page for page at `to`, a path where nothing is yet:
// the copy of a store file the user brings (from a stick, another PC) as a store of this
// installation. `from` is opened for reading only and never changed; `to` appears whole or not
// at all. Returns the business name the copy holds, if any. Throws SqliteException with SQLite's
// cause (no permission, a damaged file…), or FileFaultException when `from` is no store file
// (StorageFault::Damaged) or `to` is taken.
std::optional<QString> copyStoreFile(const QString& from, const QString& to);

}  // namespace vantrel::db

#include "core/db/table_handle.h"

namespace vantrel::db {

template <class T>
TableHandle<T> Session::table() {
    return TableHandle<T>(*this);
}

}  // namespace vantrel::db
