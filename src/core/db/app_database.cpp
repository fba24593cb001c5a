#include "core/db/app_database.h"

#include "core/db/db_errors.h"
#include "core/db/session_clock.h"
#include "core/db/db_worker.h"
#include "core/db/live_totals.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <mutex>
#include <stdexcept>

namespace vantrel::db {
namespace {

// SQLite's temporary files (large sorts, temporary tables) go to a folder of its choosing.
// On Unix SQLite already picks the system temporary folder (SQLITE_TMPDIR, TMPDIR, /var/tmp,
// /usr/tmp, /tmp), and assigning the global sqlite3_temp_directory is not thread-safe while
// any connection of the process is in use (another store's worker may be). So on this
// platform the once-per-process step deliberately changes nothing; it stays a single place
// for a platform whose library offers a safe setter.
void prepareSqliteTempDirectoryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {});
}

QString checkedStoreId(const QString& storeId) {
    if (!AppDatabase::isValidStoreId(storeId))
        throw std::invalid_argument(
            "invalid store id \"" + storeId.left(80).toStdString() +
            "\": a store id is 1 to 64 letters A-Z or a-z, digits, '-' or '_', since it names the store file");
    return storeId;
}

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

bool AppDatabase::isValidStoreId(const QString& storeId) {
    // Anchored to the whole text: a plain "$" would also accept a trailing line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    return pattern.match(storeId).hasMatch();
}

AppDatabase::AppDatabase(const QString& storeId, Clock clock)
    : AppDatabase(checkedStoreId(storeId), documentsFolder(), std::move(clock)) {}

AppDatabase::AppDatabase(const QString& storeId, const QString& folder, Clock clock)
    : storeId_(checkedStoreId(storeId)) {
    // An unresolvable folder leaves the path empty: every statement then fails with that error.
    if (!folder.isEmpty()) path_ = QDir(folder).filePath(storeId_ + QStringLiteral(".sqlite"));
    prepareSqliteTempDirectoryOnce();
    // A service built on the program's clock lends it to its work (SessionClock).
    worker_ = std::make_unique<DbWorker>(path_, lendableClock(std::move(clock)), [this](Session& s, bool running) {
        if (running) {
            // Read before the work, which holds the store for a while: a waiting screen speaks
            // the store's language, not the one the program happened to show before.
            std::optional<QString> lang;
            try {
                lang = s.setting(QStringLiteral("lang"));
            } catch (const std::exception& e) {
                qWarning().noquote() << "the store's language could not be read before its update:" << e.what();
            }
            std::lock_guard lock(updateMutex_);
            languageAtUpdate_ = lang;
        }
        updating_.store(running);
        if (running) emit updateStarted();
    }, [this] { emit contentsReplaced(); });
    worker_->start();
}

AppDatabase::~AppDatabase() {
    close();
    worker_->wait();
}

const std::vector<const TableSpec*>& AppDatabase::allSchemaEntities() { return allTableSpecs(); }
const std::vector<const TableSpec*>& AppDatabase::allTables() { return allTableSpecs(); }

DatabaseState AppDatabase::state() const { return worker_->state(); }

std::optional<QString> AppDatabase::languageAtUpdate() const {
    std::lock_guard lock(updateMutex_);
    return languageAtUpdate_;
}

void AppDatabase::submit(Task task) { worker_->submit(std::move(task)); }

void AppDatabase::followSignedIn(std::optional<QString> userId) {
    // Whether or not the file opens for it: a session's end is never lost to a failed opening.
    submit([this, userId = std::move(userId)](Session*, std::exception_ptr) { signedIn_.follow(userId); });
}

void AppDatabase::refuseOnWorker(const char* what) const {
    if (worker_->isCurrentThread())
        throw StateException(QStringLiteral("%1 called from inside a unit of work on the store's worker: use the "
                                            "Session the work was given, so it joins the same transaction")
                                 .arg(QLatin1String(what)));
}

bool AppDatabase::isWatchableTable(const QString& name) {
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const TableSpec* t : allTableSpecs()) out.insert(t->name);
        // Replication keeps its log and cursors beside the store's tables.
        out.insert(QStringLiteral("sync_log"));
        out.insert(QStringLiteral("sync_state"));
        return out;
    }();
    return names.contains(name);
}

void AppDatabase::checkWatchedTables(const QStringList& tables) {
    if (tables.isEmpty()) throw std::invalid_argument("a live query must name the tables it reads");
    for (const QString& t : tables)
        if (!isWatchableTable(t))
            throw std::invalid_argument("a live query names an unknown table: \"" + t.left(80).toStdString() + "\"");
}

QFuture<int> AppDatabase::execute(QString sql, std::vector<SqlValue> binds) {
    return run([sql = std::move(sql), binds = std::move(binds)](Session& s) { return s.execute(sql, binds); });
}

QFuture<std::vector<ResultRow>> AppDatabase::query(QString sql, std::vector<SqlValue> binds) {
    return run([sql = std::move(sql), binds = std::move(binds)](Session& s) { return s.query(sql, binds); });
}

QFuture<std::optional<ResultRow>> AppDatabase::queryOne(QString sql, std::vector<SqlValue> binds) {
    return run([sql = std::move(sql), binds = std::move(binds)](Session& s) { return s.queryOne(sql, binds); });
}

QFuture<std::optional<QString>> AppDatabase::setting(const QString& key) {
    return run([key](Session& s) { return s.setting(key); });
}

QFuture<void> AppDatabase::setSetting(const QString& key, const QString& value) {
    return run([key, value](Session& s) { s.setSetting(key, value); });
}

QFuture<QString> AppDatabase::nextNumber(const QString& prefix) {
    return run([prefix](Session& s) { return s.nextNumber(prefix); });
}

void AppDatabase::registerLive(LiveQueryBase* live) {
    // Made after close(): it ends at once (queued, so the caller can still connect to `ended`).
    if (!worker_->addLive(live->link_))
        QMetaObject::invokeMethod(live, &LiveQueryBase::end, Qt::QueuedConnection);
}

LiveQuery<std::vector<ResultRow>>* AppDatabase::watchQuery(QStringList tables, QString sql,
                                                           std::vector<SqlValue> binds, QObject* parent) {
    return watch<std::vector<ResultRow>>(
        std::move(tables),
        [sql = std::move(sql), binds = std::move(binds)](Session& s) { return s.query(sql, binds); }, parent);
}

LiveQuery<QHash<QString, QString>>* AppDatabase::watchSettings(QObject* parent) {
    return watch<QHash<QString, QString>>({QStringLiteral("settings")},
                                          [](Session& s) { return s.settingsMap(); }, parent);
}

LiveQuery<QHash<QString, qint64>>* AppDatabase::watchBalances(QObject* parent) {
    auto totals = std::make_shared<LiveTotals>(LiveTotals::Kind::Balances);
    return watchByUpdates<QHash<QString, qint64>>(
        balancesTables(), [totals](Session& s) { return totals->refresh(s); }, parent);
}

LiveQuery<QHash<QString, qint64>>* AppDatabase::watchStockLevels(QObject* parent) {
    auto totals = std::make_shared<LiveTotals>(LiveTotals::Kind::StockLevels);
    return watchByUpdates<QHash<QString, qint64>>(
        stockLevelsTables(), [totals](Session& s) { return totals->refresh(s); }, parent);
}

void AppDatabase::announce(const QStringList& tables) {
    // Behind the work already queued, so that live queries see the writes being announced.
    run([tables](Session& s) { s.announce(tables); });
}

QFuture<void> AppDatabase::close() {
    if (closed_) return *closed_;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    closed_ = promise->future();
    worker_->close([promise] { promise->finish(); });
    return *closed_;
}

}  // namespace vantrel::db
