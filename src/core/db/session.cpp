#include "core/db/session.h"

#include "core/db/db_errors.h"
#include "core/db/letter_wait.h"
#include "core/db/number_counters.h"
#include "core/db/schema.h"
#include "core/db/sequence_counter.h"
#include "core/db/stored_bound_guard.h"
#include "core/db/sum_sql.h"
#include "core/money/stored_bound.h"
#include "core/storage/storage_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <memory>

namespace vantrel::db {
namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A cached statement is reset and unbound after each use, whatever happened during it,
// so the next user finds it clean and it holds no read lock.
class ResetGuard {
public:
    explicit ResetGuard(sqlite3_stmt* st) : st_(st) {}
    ~ResetGuard() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* st_;
};

// Statements kept prepared; past this many distinct texts the cache starts over.
constexpr int kStatementCacheLimit = 128;

[[noreturn]] void throwSqlite(sqlite3* db, int rc) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString table, column;
    if ((code & 0xff) == SQLITE_CONSTRAINT && storedBoundRefusalPlace(message, table, column))
        throw StoredBoundException(table, column, code);
    // The system's own reason, where SQLite's code only says that a file could not be opened or
    // read or written (no permission and a missing folder both read "unable to open database
    // file"). Only then: the number is that of the last system call that failed, which for other
    // codes may be an old one (a journal looked for and not found).
    const int primary = (code != 0 ? code : rc) & 0xff;
    const int system = db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) ? sqlite3_system_errno(db) : 0;
    throw SqliteException(code != 0 ? code : rc, message, system);
}

SqlValue readColumn(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_NULL:
        return SqlValue{};
    default: {  // TEXT (and BLOB, read as UTF-8 text)
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(st, i));
    }
    }
}

// Past this many keys a follower re-reads everything instead (a restore, a big import).
constexpr int kMaxTouchedKeys = 20000;

// vantrel_touched(topic, key): called by the temporary triggers of live totals.
void touchedFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    if (argc == 2 && sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const auto text = [](sqlite3_value* v) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        };
        session->touch(text(argv[0]), text(argv[1]));
    }
    sqlite3_result_null(ctx);
}

// One trigger per write kind and table; each names the key of the rows it touches.
struct TouchTrigger {
    const char* name;
    const char* table;
    const char* event;
    const char* topic;
    const char* body;  // the keys, as trigger expressions
    const char* reads = nullptr;  // another table the keys are read from
};
const TouchTrigger kTouchTriggers[] = {
    {"vt_mov_i", "stock_movements", "INSERT", "stock", "NEW.product_id"},
    {"vt_mov_u", "stock_movements", "UPDATE", "stock", "OLD.product_id|NEW.product_id"},
    {"vt_mov_d", "stock_movements", "DELETE", "stock", "OLD.product_id"},
    {"vt_par_i", "parties", "INSERT", "party", "NEW.id"},
    {"vt_par_u", "parties", "UPDATE", "party", "OLD.id|NEW.id"},
    {"vt_par_d", "parties", "DELETE", "party", "OLD.id"},
    {"vt_doc_i", "documents", "INSERT", "party", "NEW.party_id"},
    {"vt_doc_u", "documents", "UPDATE", "party", "OLD.party_id|NEW.party_id"},
    {"vt_doc_d", "documents", "DELETE", "party", "OLD.party_id"},
    {"vt_pay_i", "payments", "INSERT", "party", "NEW.party_id"},
    {"vt_pay_u", "payments", "UPDATE", "party", "OLD.party_id|NEW.party_id"},
    {"vt_pay_d", "payments", "DELETE", "party", "OLD.party_id"},
    {"vt_ord_i", "orders", "INSERT", "order", "NEW.id"},
    {"vt_ord_u", "orders", "UPDATE", "order", "OLD.id|NEW.id"},
    {"vt_ord_d", "orders", "DELETE", "order", "OLD.id"},
    {"vt_oit_i", "order_items", "INSERT", "order", "NEW.order_id"},
    {"vt_oit_u", "order_items", "UPDATE", "order", "OLD.order_id|NEW.order_id"},
    {"vt_oit_d", "order_items", "DELETE", "order", "OLD.order_id"},
    {"vt_bit_i", "bill_items", "INSERT", "order", "NEW.order_id"},
    {"vt_bit_u", "bill_items", "UPDATE", "order", "OLD.order_id|NEW.order_id"},
    {"vt_bit_d", "bill_items", "DELETE", "order", "OLD.order_id"},
    {"vt_doc_o", "documents", "UPDATE", "order",
     "(SELECT order_id FROM bill_items WHERE document_id = NEW.id AND order_id IS NOT NULL LIMIT 1)", "bill_items"},
    // What the credit notes left to link are made of: "*" for a write that may change any of them
    // (a credit note, a line that names a sold line, a user's answer about a credit note, the list
    // itself), else the document written, which counts only when the list names it. A NULL key
    // (another audit row, another setting) touches nothing.
    {"vt_rcd_i", "documents", "INSERT", "returnCase", "CASE WHEN NEW.kind = 'credit_note' THEN '*' ELSE NEW.id END"},
    {"vt_rcd_u", "documents", "UPDATE", "returnCase",
     "CASE WHEN 'credit_note' IN (OLD.kind, NEW.kind) THEN '*' ELSE NEW.id END|OLD.id"},
    {"vt_rcd_d", "documents", "DELETE", "returnCase", "CASE WHEN OLD.kind = 'credit_note' THEN '*' ELSE OLD.id END"},
    {"vt_rcl_i", "document_lines", "INSERT", "returnCase",
     "CASE WHEN NEW.source_line_id IS NOT NULL THEN '*' ELSE NEW.document_id END"},
    {"vt_rcl_u", "document_lines", "UPDATE", "returnCase",
     "CASE WHEN OLD.source_line_id IS NOT NULL OR NEW.source_line_id IS NOT NULL THEN '*' ELSE NEW.document_id "
     "END|OLD.document_id"},
    {"vt_rcl_d", "document_lines", "DELETE", "returnCase",
     "CASE WHEN OLD.source_line_id IS NOT NULL THEN '*' ELSE OLD.document_id END"},
    {"vt_rca_i", "audit_log", "INSERT", "returnCase",
     "CASE WHEN NEW.action IN ('credit_note_linked', 'credit_note_not_for_sale') THEN '*' END"},
    {"vt_rca_u", "audit_log", "UPDATE", "returnCase",
     "CASE WHEN OLD.action IN ('credit_note_linked', 'credit_note_not_for_sale') OR NEW.action IN "
     "('credit_note_linked', 'credit_note_not_for_sale') THEN '*' END"},
    {"vt_rca_d", "audit_log", "DELETE", "returnCase",
     "CASE WHEN OLD.action IN ('credit_note_linked', 'credit_note_not_for_sale') THEN '*' END"},
    {"vt_rcs_i", "settings", "INSERT", "returnCase", "CASE WHEN NEW.key = 'credit_notes_to_link' THEN '*' END"},
    {"vt_rcs_u", "settings", "UPDATE", "returnCase",
     "CASE WHEN 'credit_notes_to_link' IN (OLD.key, NEW.key) THEN '*' END"},
    {"vt_rcs_d", "settings", "DELETE", "returnCase", "CASE WHEN OLD.key = 'credit_notes_to_link' THEN '*' END"},
};

// A prepared statement kept for reuse, with the column names of its results: a result's names
// change only when SQLite prepares the statement again (after a schema change), so they are
// read once per preparation instead of once per query.
struct CachedStatement {
    StatementPtr st;
    std::shared_ptr<const ColumnIndex> columns;
    int preparedAs = -1;  // SQLITE_STMTSTATUS_REPREPARE when `columns` was read

    std::shared_ptr<const ColumnIndex> columnIndex() {
        sqlite3_stmt* raw = st.get();
        const int reprepared = sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_REPREPARE, 0);
        const int n = sqlite3_column_count(raw);
        if (!columns || preparedAs != reprepared || columns->names().size() != n) {
            QStringList names;
            names.reserve(n);
            for (int i = 0; i < n; ++i) names << QString::fromUtf8(sqlite3_column_name(raw, i));
            columns = std::make_shared<const ColumnIndex>(std::move(names));
            preparedAs = reprepared;
        }
        return columns;
    }
};

// Opens the store file at `path` (made when missing), with extended result codes.
Connection openConnection(const QString& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) throwSqlite(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// Every page of `from`'s store over `to`'s, in one write transaction of `to`: on failure `to` is
// as it was.
void copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) throwSqlite(to, sqlite3_errcode(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    // A lock held elsewhere ends the step without being an error of the copy itself.
    const int rc = stepped != SQLITE_DONE ? (finished != SQLITE_OK ? finished : stepped) : finished;
    if (rc != SQLITE_OK) throw SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

// A store file opened for reading only: nothing of it is ever written (a hot journal is not rolled
// back, its reading fails instead).
Connection openForReading(const QString& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) throwSqlite(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// The text of the first column of `sql`'s first row, or none.
std::optional<QString> firstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr st(raw);
    if (rc != SQLITE_OK) throwSqlite(db, rc);
    const int stepped = sqlite3_step(st.get());
    if (stepped == SQLITE_ROW) {
        if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL) return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                                 sqlite3_column_bytes(st.get(), 0));
    }
    if (stepped != SQLITE_DONE) throwSqlite(db, stepped);
    return std::nullopt;
}

}  // namespace

std::optional<QString> copyStoreFile(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) throw FileFaultException(to, StorageFault::InUse, QStringLiteral("%1 is taken").arg(to));
    const Connection source = openForReading(from);
    // Every version of the store has its settings; another program's SQLite file has none.
    if (!firstText(source.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'settings'"))
        throw FileFaultException(from, StorageFault::Damaged, QStringLiteral("%1 is no store file").arg(from));
    const std::optional<QString> name =
        firstText(source.get(), "SELECT value FROM settings WHERE key = 'company_name'");
    const QString part = to + QStringLiteral(".part");
    const auto removePart = [&part] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(part + QLatin1String(suffix));
    };
    removePart();
    try {
        {
            const Connection copy = openConnection(part);
            copyPages(source.get(), copy.get());
        }
        if (!QFile::rename(part, to))
            throw FileFaultException(to, StorageFault::Unknown, QStringLiteral("%1 could not be put at %2").arg(part, to));
    } catch (...) {
        removePart();
        throw;
    }
    return name;
}

struct Session::Impl {
    Connection db;
    QHash<QString, std::shared_ptr<CachedStatement>> cache;
    StatementObserver observer;

    // The entry stays alive while its holder runs it, even when a statement prepared meanwhile
    // (by a row callback) makes the cache start over.
    std::shared_ptr<CachedStatement> prepare(const QString& sql) {
        if (auto it = cache.constFind(sql); it != cache.constEnd()) return *it;
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), text.constData(), static_cast<int>(text.size()) + 1,
                                          SQLITE_PREPARE_PERSISTENT, &raw, &tail);
        StatementPtr st(raw);
        if (rc != SQLITE_OK) throwSqlite(db.get(), rc);
        if (!st) throw std::invalid_argument("empty SQL statement");
        // One statement per call: trailing SQL would otherwise be silently ignored.
        if (tail && !QByteArray(tail).trimmed().isEmpty())
            throw std::invalid_argument("one SQL statement per call: " + sql.toStdString());
        if (cache.size() >= kStatementCacheLimit) cache.clear();
        auto entry = std::make_shared<CachedStatement>();
        entry->st = std::move(st);
        cache.insert(sql, entry);
        return entry;
    }

    // Texts are bound without a copy of SQLite's own: `texts` holds them (as UTF-8) until the
    // statement is reset, which its caller makes sure of by outliving the statement's ResetGuard.
    void bind(sqlite3_stmt* st, const std::vector<SqlValue>& binds, std::vector<QByteArray>& texts) {
        const int expected = sqlite3_bind_parameter_count(st);
        if (expected != static_cast<int>(binds.size()))
            throw std::invalid_argument(QStringLiteral("the statement takes %1 values, %2 given")
                                            .arg(expected)
                                            .arg(binds.size())
                                            .toStdString());
        for (int i = 0; i < expected; ++i) {
            const SqlValue& v = binds[static_cast<size_t>(i)];
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<int64_t>(&v)) {
                rc = sqlite3_bind_int64(st, i + 1, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                rc = sqlite3_bind_double(st, i + 1, *d);
            } else if (const auto* s = std::get_if<QString>(&v)) {
                const QByteArray& utf8 = texts.emplace_back(s->toUtf8());
                rc = sqlite3_bind_text64(st, i + 1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                         SQLITE_STATIC, SQLITE_UTF8);
            } else {
                rc = sqlite3_bind_null(st, i + 1);
            }
            if (rc != SQLITE_OK) throwSqlite(db.get(), rc);
        }
    }

    // Runs one statement to its end, handing each row to `onRow` when given (false stops).
    void run(const QString& sql, const std::vector<SqlValue>& binds,
             const std::function<bool(ResultRow&&)>* onRow) {
        if (observer) observer(sql, binds);
        const std::shared_ptr<CachedStatement> entry = prepare(sql);
        sqlite3_stmt* st = entry->st.get();
        std::vector<QByteArray> texts;  // declared before the guard: they outlive the reset
        texts.reserve(binds.size());
        ResetGuard guard(st);
        bind(st, binds, texts);
        std::shared_ptr<const ColumnIndex> columns;
        int n = 0;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throwSqlite(db.get(), rc);
            if (!onRow) continue;
            if (!columns) {
                // After the first step: a statement prepared again on the way has its new columns.
                columns = entry->columnIndex();
                n = static_cast<int>(columns->names().size());
            }
            std::vector<SqlValue> values;
            values.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) values.push_back(readColumn(st, i));
            if (!(*onRow)(ResultRow(columns, std::move(values)))) break;
        }
    }

    // For transaction control: reports the result code instead of throwing.
    int runQuiet(const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr); }
};

Session::Session(QString filePath, Clock clock, std::function<void(const QStringList&)> announce)
    : path_(std::move(filePath)), clock_(std::move(clock)), deliver_(std::move(announce)),
      d_(std::make_unique<Impl>()) {}

Session::~Session() { close(); }

void Session::requireOpen() const {
    if (!d_->db) throw StateException(QStringLiteral("the store database is not open"));
    if (broken_) std::rethrow_exception(broken_);
}

void Session::noteFailure(std::exception_ptr error) {
    if (depth_ > 0 && !broken_ && d_->db && sqlite3_get_autocommit(d_->db.get()) != 0) broken_ = error;
}

void Session::ensureReady() {
    switch (state_) {
    case DatabaseState::Open:
        return;
    case DatabaseState::SetupFailed:
        std::rethrow_exception(setupError_);
    case DatabaseState::Closed:
        throw StateException(
            QStringLiteral("a closed database cannot be opened again; create a new database object"));
    case DatabaseState::Created:
        break;
    }
    if (path_.isEmpty())
        throw StateException(QStringLiteral("the Documents folder cannot be determined"));
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw StateException(QStringLiteral("the folder %1 cannot be created").arg(folder));

    Connection db = openConnection(path_);  // on failure, the next statement tries to open again
    // Another object on the same file (a store switched away from and back within its closing
    // delay) may hold the write lock briefly: wait for it rather than fail at once.
    sqlite3_busy_timeout(db.get(), 5000);
    d_->db = std::move(db);

    const auto longWork = [this](bool running) {
        if (longSetUp_) longSetUp_(running);
    };
    try {
        setUpSchema(*this, [&] { longWork(true); });
        const int rc = sqlite3_create_function_v2(d_->db.get(), "vantrel_touched", 2, SQLITE_UTF8, this,
                                                  touchedFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throwSqlite(d_->db.get(), rc);
        ensureTouchTriggers();
    } catch (...) {
        // Sticky: this and every later statement fail with the same error. The connection is
        // let go so the file is not held open by an object that can no longer use it.
        setupError_ = std::current_exception();
        state_ = DatabaseState::SetupFailed;
        depth_ = 0;
        pending_.clear();
        d_->cache.clear();
        d_->db.reset();
        longWork(false);
        throw;
    }
    state_ = DatabaseState::Open;
    longWork(false);
}

void Session::onLongSetUp(std::function<void(bool running)> notify) { longSetUp_ = std::move(notify); }

void Session::close() {
    if (state_ == DatabaseState::Closed) return;
    d_->cache.clear();  // finalize every statement before the connection goes
    d_->db.reset();
    pending_.clear();
    depth_ = 0;
    broken_ = nullptr;
    state_ = DatabaseState::Closed;
}

int Session::execute(const QString& sql, const std::vector<SqlValue>& binds) {
    requireOpen();
    sqlite3* db = d_->db.get();
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    try {
        d_->run(sql, binds, nullptr);
    } catch (...) {
        noteFailure(std::current_exception());
        throw;
    }
    // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE; a statement that changed
    // nothing (DDL, a pragma, an UPDATE matching no row) leaves the total unchanged: report 0.
    if (sqlite3_total_changes64(db) == before) return 0;
    return static_cast<int>(sqlite3_changes64(db));
}

std::vector<ResultRow> Session::query(const QString& sql, const std::vector<SqlValue>& binds) {
    requireOpen();
    std::vector<ResultRow> rows;
    const std::function<bool(ResultRow&&)> collect = [&rows](ResultRow&& row) {
        rows.push_back(std::move(row));
        return true;
    };
    try {
        d_->run(sql, binds, &collect);
    } catch (...) {
        noteFailure(std::current_exception());
        throw;
    }
    return rows;
}

void Session::forEach(const QString& sql, const std::vector<SqlValue>& binds,
                      const std::function<bool(const ResultRow&)>& onRow) {
    requireOpen();
    const std::function<bool(ResultRow&&)> pass = [&onRow](ResultRow&& row) { return onRow(row); };
    try {
        d_->run(sql, binds, &pass);
    } catch (...) {
        noteFailure(std::current_exception());
        throw;
    }
}

std::optional<ResultRow> Session::queryOne(const QString& sql, const std::vector<SqlValue>& binds) {
    auto rows = query(sql, binds);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void Session::observeStatements(StatementObserver observer) { d_->observer = std::move(observer); }

void Session::announce(const QStringList& tables) {
    if (tables.isEmpty()) return;
    if (depth_ > 0) {
        for (const auto& t : tables) pending_.back().insert(t);
        return;
    }
    if (deliver_) deliver_(tables);
}

void Session::announceContentsReplaced() { announce({contentsReplacedTopic()}); }

const QString& Session::contentsReplacedTopic() {
    static const QString topic = QStringLiteral("(the store's contents replaced)");
    return topic;
}

void Session::beginTransaction() {
    requireOpen();
    if (depth_ == 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        execute(QStringLiteral("SAVEPOINT s%1").arg(depth_));
    }
    ++depth_;
    pending_.emplace_back();
}

void Session::commitTransaction() {
    const int level = depth_ - 1;  // 0 = the outermost transaction
    if (broken_) {
        // Nothing is left to commit: SQLite already rolled it all back. Report the first error.
        const std::exception_ptr error = broken_;
        rollbackTransaction();
        std::rethrow_exception(error);
    }
    if (level == 0) {
        const int rc = d_->runQuiet("COMMIT TRANSACTION");
        if (rc != SQLITE_OK) {
            const SqliteException failure(sqlite3_extended_errcode(d_->db.get()),
                                          QString::fromUtf8(sqlite3_errmsg(d_->db.get())));
            // A failed COMMIT (a deferred constraint, a busy or full disk) may leave the
            // transaction open; end it so the connection is usable, and report the COMMIT error.
            if (sqlite3_get_autocommit(d_->db.get()) == 0) d_->runQuiet("ROLLBACK TRANSACTION");
            depth_ = 0;
            pending_.clear();
            throw failure;
        }
        depth_ = 0;
        QSet<QString> changed = std::move(pending_.back());
        pending_.clear();
        if (!changed.isEmpty() && deliver_) deliver_(QStringList(changed.begin(), changed.end()));
        return;
    }
    const QByteArray release = QStringLiteral("RELEASE s%1").arg(level).toUtf8();
    const int rc = d_->runQuiet(release.constData());
    if (rc != SQLITE_OK) {
        const SqliteException failure(sqlite3_extended_errcode(d_->db.get()),
                                      QString::fromUtf8(sqlite3_errmsg(d_->db.get())));
        rollbackTransaction();
        throw failure;
    }
    --depth_;
    QSet<QString> changed = std::move(pending_.back());
    pending_.pop_back();
    pending_.back().unite(changed);
}

void Session::rollbackTransaction() noexcept {
    // Errors here are dropped on purpose: the failure that caused the rollback is what the
    // caller must see, never the rollback's own error.
    const int level = depth_ - 1;
    if (level < 0 || !d_->db) return;
    if (level == 0) {
        if (sqlite3_get_autocommit(d_->db.get()) == 0) d_->runQuiet("ROLLBACK TRANSACTION");
        depth_ = 0;
        pending_.clear();
        broken_ = nullptr;  // the transaction is over; the connection is usable again
        return;
    }
    if (broken_) {
        // The savepoints went with the transaction; only the outermost level ends it.
        --depth_;
        pending_.pop_back();
        return;
    }
    const QByteArray rollbackTo = QStringLiteral("ROLLBACK TO s%1").arg(level).toUtf8();
    const QByteArray release = QStringLiteral("RELEASE s%1").arg(level).toUtf8();
    // ROLLBACK TO keeps the savepoint on the stack; RELEASE removes it so the next inner
    // transaction at this depth starts a fresh one.
    d_->runQuiet(rollbackTo.constData());
    d_->runQuiet(release.constData());
    --depth_;
    pending_.pop_back();
}

QDateTime Session::now() const { return clock_().toUTC(); }

std::shared_ptr<TouchedKeys> Session::followTouches(const QString& topic) {
    auto keys = std::make_shared<TouchedKeys>();
    auto& list = touchFollowers_[topic];
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    list.push_back(keys);
    return keys;
}

void Session::touch(const QString& topic, const QString& key) {
    const auto it = touchFollowers_.find(topic);
    if (it == touchFollowers_.end()) return;
    for (const auto& weak : *it) {
        const auto keys = weak.lock();
        if (!keys || keys->all) continue;
        keys->keys.insert(key);
        if (keys->keys.size() > kMaxTouchedKeys) {
            keys->all = true;
            keys->keys.clear();
        }
    }
}

void Session::saveCopy(const QString& path) {
    requireOpen();
    if (depth_ > 0) throw StateException(QStringLiteral("a copy of the store is made outside any transaction"));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
    const Connection copy = openConnection(path);
    copyPages(d_->db.get(), copy.get());
}

void Session::replaceContents(const QString& path) {
    requireOpen();
    if (depth_ > 0) throw StateException(QStringLiteral("the store's contents are replaced outside any transaction"));
    if (!QFileInfo::exists(path)) throw StateException(QStringLiteral("no store file at %1").arg(path));
    const auto tableNames = [this] {
        QStringList names;
        for (const ResultRow& r : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            names << r.text(QStringLiteral("name"));
        return names;
    };
    QStringList changed = tableNames();
    const Connection source = openConnection(path);
    d_->cache.clear();  // no statement of this connection holds the store while its pages go
    copyPages(source.get(), d_->db.get());
    // The pages came without a trigger: whoever follows touched keys reads everything again.
    for (auto& followers : touchFollowers_)
        for (const auto& weak : followers)
            if (const auto keys = weak.lock()) {
                keys->all = true;
                keys->keys.clear();
            }
    ensureTouchTriggers();
    changed << tableNames();
    changed.removeDuplicates();
    announce(changed);
    announceContentsReplaced();
}

bool Session::ensureTouchTriggers() {
    const auto present = queryOne(QStringLiteral(
        "SELECT count(*) AS n FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE 'vt\\_%' ESCAPE '\\'"));
    const int64_t count = present ? present->integer(QStringLiteral("n")) : 0;
    constexpr int64_t all = sizeof(kTouchTriggers) / sizeof(kTouchTriggers[0]);
    // Every refresh of a live list asks: the usual answer costs this one count.
    if (count == all) return false;
    // A file of a newer program may lack a table: its triggers are left out.
    QSet<QString> tables;
    for (const ResultRow& r : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        tables.insert(r.text(QStringLiteral("name")));
    const auto hasTable = [&tables](const char* name) {
        return name == nullptr || tables.contains(QString::fromLatin1(name));
    };
    std::vector<const TouchTrigger*> wanted;
    for (const TouchTrigger& t : kTouchTriggers)
        if (hasTable(t.table) && hasTable(t.reads)) wanted.push_back(&t);
    if (count == static_cast<int64_t>(wanted.size())) return false;
    for (const TouchTrigger* wantedTrigger : wanted) {
        const TouchTrigger& t = *wantedTrigger;
        QString body;
        for (const QString& key : QString::fromLatin1(t.body).split(QLatin1Char('|')))
            body += QStringLiteral("SELECT vantrel_touched('%1', %2); ").arg(QLatin1String(t.topic), key);
        execute(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER %2 ON main.%3 BEGIN %4END")
                    .arg(QLatin1String(t.name), QLatin1String(t.event), QLatin1String(t.table), body));
    }
    // Changes made while the triggers were missing went unseen: every follower starts over.
    for (auto& list : touchFollowers_)
        for (const auto& weak : list)
            if (const auto keys = weak.lock()) {
                keys->all = true;
                keys->keys.clear();
            }
    return true;
}

std::optional<QString> Session::setting(const QString& key) {
    const auto row = queryOne(QStringLiteral("SELECT \"value\" FROM \"settings\" WHERE \"key\" = ?"), {key});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("value"));
}

void Session::setSetting(const QString& key, const QString& value) {
    SettingsCompanion stamp;
    stamp.updatedAt = now();
    settings().insertOrUpdate(SettingsCompanion::insert(key, value, std::move(stamp)));
}

QHash<QString, QString> Session::settingsMap() {
    QHash<QString, QString> out;
    for (const auto& r : query(QStringLiteral("SELECT \"key\", \"value\" FROM \"settings\"")))
        out.insert(r.text(QStringLiteral("key")), r.text(QStringLiteral("value")));
    return out;
}

QString Session::nextNumber(const QString& prefix) {
    // A savepoint of the caller's transaction when there is one, so a failed save gives the number back.
    return transaction([&](Session& s) {
        // A PC that waits for its letter from the shop would issue the shop's numbers again.
        refuseWhileLetterWaitIn(s);
        const int64_t year = s.now().toLocalTime().date().year();
        const QString series = prefix + s.setting(QStringLiteral("number_suffix")).value_or(QString());
        const auto row =
            s.sequences().selectOne(QStringLiteral("\"series\" = ? AND \"year\" = ?"), {series, year});
        // A series and year this PC has not numbered in yet may hold numbers that came from
        // another PC under the same letter (a letter typed by hand, PCs that sold in turns, a new
        // year): its first number follows the highest one the store holds, never repeats one.
        const int64_t n = row ? row->next : firstCounterIn(s, series, year);
        // The counter is taken and stored one higher: a value that leaves no room (or is below 1)
        // would wrap into a negative number, so the document is refused instead.
        if (!isSequenceNext(n) || n == kSequenceNextMax)
            throw StateException(QStringLiteral("the counter of series %1 in %2 is out of range: %3")
                                     .arg(series, QString::number(year), QString::number(n)));
        SequencesCompanion counter;
        counter.next = n + 1;
        s.sequences().insertOrUpdate(SequencesCompanion::insert(series, year, std::move(counter)));
        // Concatenated, not arg()-chained: a suffix holding "%2" must stay as typed.
        return series + QLatin1Char('-') + QString::number(year) + QLatin1Char('-') +
               QString::number(n).rightJustified(4, QLatin1Char('0'));
    });
}

QString balancesSql() {
    // Each document and payment counts within the stored bound, each sum and the balance within
    // the figures' bound (sum_sql.h): the same figures as plain sums for every value the program
    // writes, and never a failure for a value from outside.
    static const QString sql = [] {
        const QString total = sumSql(boundedSql(QStringLiteral("d.total")));
        const QString amount = boundedSql(QStringLiteral("y.amount"));
        const QString balance = QStringList{
            boundedSql(QStringLiteral("p.opening_balance")),
            QStringLiteral("+ COALESCE((SELECT ") + total + QStringLiteral(" FROM documents d"),
            QStringLiteral("WHERE d.party_id = p.id AND d.deleted_at IS NULL AND d.status = 'final'"),
            QStringLiteral("AND d.kind IN ('invoice','receipt','purchase')), 0)"),
            QStringLiteral("- COALESCE((SELECT ") + total + QStringLiteral(" FROM documents d"),
            QStringLiteral("WHERE d.party_id = p.id AND d.deleted_at IS NULL AND d.status = 'final'"),
            QStringLiteral("AND d.kind IN ('credit_note', 'purchase_return')), 0)"),
            QStringLiteral("-- payments settle the balance; money going the other way (a refund) re-opens it"),
            QStringLiteral("- COALESCE((SELECT ") +
                sumSql(QStringLiteral("CASE WHEN y.direction = (CASE WHEN p.kind = 'supplier' THEN 'out' ELSE 'in' END) "
                                      "THEN ") +
                       amount + QStringLiteral(" ELSE -") + amount + QStringLiteral(" END")) +
                QStringLiteral(" FROM payments y"),
            QStringLiteral("WHERE y.party_id = p.id AND y.deleted_at IS NULL), 0)\n"),
        }.join(QLatin1Char('\n'));
        return QStringLiteral("SELECT p.id AS id,\n") + heldSql(balance) +
               QStringLiteral(" AS balance\nFROM parties p WHERE p.deleted_at IS NULL");
    }();
    return sql;
}

QStringList balancesTables() {
    return {QStringLiteral("parties"), QStringLiteral("documents"), QStringLiteral("payments")};
}

QString stockLevelsSql() {
    return QStringLiteral("SELECT product_id, ") + sumSql(boundedSql(QStringLiteral("qty"))) +
           QStringLiteral(" AS qty FROM stock_movements WHERE deleted_at IS NULL GROUP BY product_id");
}

QStringList stockLevelsTables() { return {QStringLiteral("stock_movements")}; }

QHash<QString, qint64> Session::balances() {
    QHash<QString, qint64> out;
    for (const auto& r : query(balancesSql())) out.insert(r.text(QStringLiteral("id")), r.integer(QStringLiteral("balance")));
    return out;
}

QHash<QString, qint64> Session::stockLevels() {
    QHash<QString, qint64> out;
    for (const auto& r : query(stockLevelsSql()))
        out.insert(r.text(QStringLiteral("product_id")), r.integer(QStringLiteral("qty")));  // null sum reads 0
    return out;
}

}  // namespace vantrel::db
