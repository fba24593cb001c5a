#pragma once
// A store in a temporary folder with a BackupService on it and a clock the test moves; rows
// written straight in SQL so that ids and times are the test's own; the file as the sqlite3 tool
// sees it; and Python (with its cryptography package) to read what the program wrote.

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_service.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include "test_paths.h"

namespace vantrel::test {

// A save file that refuses every write after its first `allowed` bytes, as a full disk does.
class FailingSaveFile : public QSaveFile {
public:
    FailingSaveFile(const QString& path, qint64 allowed) : QSaveFile(path), allowed_(allowed) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (written_ + len > allowed_) {
            setErrorString(QStringLiteral("no space left on device"));
            return -1;
        }
        written_ += len;
        return QSaveFile::writeData(data, len);
    }

private:
    qint64 allowed_;
    qint64 written_ = 0;
};

inline backup::SaveFileFactory failingSaveFiles(qint64 allowed = 0) {
    return [allowed](const QString& path) { return std::make_unique<FailingSaveFile>(path, allowed); };
}

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessRun runProcess(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs)) << program.toStdString();
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// tests/core/backup/backup_check.py <command> …
inline ProcessRun python(const QStringList& args, const QByteArray& input = {}) {
    return runProcess(QStringLiteral(VANTREL_PYTHON), QStringList{QStringLiteral(VANTREL_BACKUP_TEST_DIR "/backup_check.py")} + args,
                      input);
}

class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        docs = dir.filePath(QStringLiteral("docs"));
        ASSERT_TRUE(QDir().mkpath(docs));
        open(QStringLiteral("store_a"));
    }
    void TearDown() override { closeStore(); }

    void open(const QString& storeId) {
        closeStore();
        db = std::make_unique<db::AppDatabase>(storeId, dir.path(), [now = now] { return *now; });
        backups = std::make_unique<BackupService>(*db, docs);
    }
    void closeStore() {
        backups.reset();
        if (db) await(db->close());
        db.reset();
    }

    // The store's clock, local time.
    void setNow(const QDateTime& t) { *now = t; }

    template <class F>
    auto run(F f) {
        return await(db->run(std::move(f)), 60000);
    }
    void exec(const QString& sql, const std::vector<db::SqlValue>& binds = {}) {
        run([&](db::Session& s) { s.execute(sql, binds); });
    }
    std::optional<QString> setting(const QString& key) {
        return run([&](db::Session& s) { return s.setting(key); });
    }
    void setSetting(const QString& key, const QString& value) {
        run([&](db::Session& s) { s.setSetting(key, value); });
    }
    int64_t count(const QString& table) {
        return run([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + db::quoteIdent(table))->integer(QStringLiteral("n"));
        });
    }

    // A row of `table` from column/value pairs; created_at and updated_at not given are 100.
    void insert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns) {
        const db::Statement insert = rowInsert(table, std::move(columns));
        exec(insert.sql, insert.binds);
    }

    // A small shop: texts that need escaping, a soft-deleted product, integers beyond a double's
    // exact range, nulls, and rows in a dozen tables.
    void fillShop() {
        setSetting(QStringLiteral("company_name"), QStringLiteral("متجر \"النور\" ✓"));
        setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
        insert(QStringLiteral("users"), {{"id", QStringLiteral("u-1")}, {"name", QStringLiteral("Amina")},
                                         {"pin_hash", QStringLiteral("hash")}});
        insert(QStringLiteral("categories"), {{"id", QStringLiteral("c-1")}, {"name", QStringLiteral("Boissons")}});
        insert(QStringLiteral("products"), {{"id", QStringLiteral("p-1")}, {"name", QStringLiteral("Thé vert\n\"menthe\" \\ 😀")},
                                            {"category_id", QStringLiteral("c-1")}, {"price", int64_t{45000}}});
        insert(QStringLiteral("products"), {{"id", QStringLiteral("p-2")}, {"name", QStringLiteral("Café\t\x01")},
                                            {"price", int64_t{1250}}, {"deleted_at", int64_t{1700000000}}});
        insert(QStringLiteral("stock_movements"), {{"id", QStringLiteral("m-1")}, {"product_id", QStringLiteral("p-1")},
                                                   {"qty", int64_t{-9007199254740993}}, {"kind", QStringLiteral("sale")}});
        insert(QStringLiteral("parties"), {{"id", QStringLiteral("pa-1")}, {"kind", QStringLiteral("customer")},
                                           {"name", QStringLiteral("Client")}, {"phone", db::SqlValue{}}});
        insert(QStringLiteral("documents"), {{"id", QStringLiteral("d-1")}, {"kind", QStringLiteral("receipt")},
                                             {"number", QStringLiteral("TK-2025-0001")}, {"date", int64_t{1741334700}},
                                             {"party_id", QStringLiteral("pa-1")}, {"total", int64_t{45000}}});
        insert(QStringLiteral("document_lines"), {{"id", QStringLiteral("l-1")}, {"document_id", QStringLiteral("d-1")},
                                                  {"label", QStringLiteral("Thé")}, {"qty", int64_t{1000}},
                                                  {"unit_price", int64_t{45000}}, {"line_total", int64_t{45000}}});
        insert(QStringLiteral("sequences"), {{"series", QStringLiteral("TK")}, {"year", int64_t{2025}}, {"next", int64_t{2}}});
    }

    // The "tables" member of a plain backup, as bytes: the part that must survive a round trip.
    static QByteArray tablesPart(const QByteArray& backup) {
        const qsizetype at = backup.indexOf("\"tables\":");
        return at < 0 ? QByteArray() : backup.mid(at);
    }
    QByteArray exportNow() { return await(backups->exportBackup(), 60000); }

    // Every row of every store table, as the sqlite3 tool prints them.
    QString cliDump() {
        QStringList statements;
        for (const db::TableSpec* t : db::AppDatabase::allTables())
            statements << QStringLiteral("SELECT '--';SELECT * FROM ") + db::quoteIdent(t->name) + QStringLiteral(" ORDER BY rowid;");
        return cli(statements.join(QString()));
    }
    // One statement run by the sqlite3 tool on the store file; its output, trimmed.
    QString cli(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList docsFiles() const { return QDir(docs).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QString docs;
    std::shared_ptr<QDateTime> now =
        std::make_shared<QDateTime>(QDate(2025, 3, 7), QTime(9, 5, 12, 345), Qt::LocalTime);
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<BackupService> backups;
};

// The failure a future carries, as its exception type and message.
template <class E, class T>
E failureOf(QFuture<T> f) {
    try {
        await(std::move(f), 60000);
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another failure: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no failure";
    throw std::logic_error("no failure");
}

}  // namespace vantrel::test
