// The sqlite3 tool as the tests read a store with it from outside the program: it waits for a write
// lock that another connection holds, and a failing tool fails the test that asked, with its words.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/sqlite_tool.h"

namespace vantrel::test {
namespace {

void exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db); }

TEST(SqliteTool, ReadsWhatAWriterHoldingTheLockCommits) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.sqlite"));
    std::promise<void> locked;
    // Another connection, as the program's worker, writes and holds the lock while the tool starts.
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        exec(db, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('before')");
        exec(db, "BEGIN EXCLUSIVE; UPDATE t SET v = 'after'");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        exec(db, "COMMIT");
        sqlite3_close_v2(db);
    });
    locked.get_future().wait();
    EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT v FROM t")).toStdString(), "after");
    writer.join();
}

TEST(SqliteTool, AFailingToolFailsTheTestWithItsMessage) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("store.sqlite"));
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        exec(db, "CREATE TABLE t (v TEXT)");
        sqlite3_close_v2(db);
    }
    struct Case {
        const char* what;
        QString file;
        const char* script;
        const char* said;  // part of the failure
    };
    const Case cases[] = {
        {"a statement the store cannot run", store, "SELECT nope FROM t", "no such column: nope"},
        {"a statement after a failed one is not run", store, "SELECT nope FROM t; SELECT 'ran'", "no such column: nope"},
        {"no file where the store should be", dir.filePath(QStringLiteral("gone.sqlite")), "SELECT 1", "no store file at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::TestPartResultArray failures;
        QString out;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            out = sqliteTool(c.file, QString::fromUtf8(c.script));
        }
        EXPECT_EQ(out.toStdString(), "");
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.said), std::string::npos)
            << failures.GetTestPartResult(0).message();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.sqlite"))));
}

}  // namespace
}  // namespace vantrel::test
