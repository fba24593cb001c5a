#pragma once
// Stores in a temporary folder with a SyncService on each, rows written straight in SQL (so
// that times and ids are the test's own), and the file as the sqlite3 tool sees it.

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel::test {

struct SyncStore {
    SyncStore(const QString& name, const QString& folder, Clock clock = systemClock())
        : db(std::make_unique<db::AppDatabase>(name, folder, std::move(clock))),
          service(std::make_unique<sync::SyncService>(*db)) {}
    ~SyncStore() { await(db->close()); }

    template <class F>
    auto run(F f) {
        return await(db->run(std::move(f)));
    }
    // The first column of the first row as an integer; -1 when there is no row or it is no integer.
    int64_t scalar(const QString& sql, const std::vector<db::SqlValue>& binds = {}) {
        return run([&](db::Session& s) {
            const auto row = s.queryOne(sql, binds);
            const auto* n = row ? std::get_if<int64_t>(&row->values().front()) : nullptr;
            return n ? *n : int64_t{-1};
        });
    }
    QString text(const QString& sql, const std::vector<db::SqlValue>& binds = {}) {
        return run([&](db::Session& s) {
            const auto row = s.queryOne(sql, binds);
            return row ? db::sqlValueText(row->values().front()) : QStringLiteral("<none>");
        });
    }
    void exec(const QString& sql, const std::vector<db::SqlValue>& binds = {}) {
        run([&](db::Session& s) { s.execute(sql, binds); });
    }
    // Inserts a row of `table` from column/value pairs; times not given are 100.
    void insert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns) {
        const db::Statement insert = rowInsert(table, std::move(columns));
        exec(insert.sql, insert.binds);
    }
    // One row in every replicated table, id "<table>-1", each required reference pointing at the
    // row of the referenced table, every other required column a plain value.
    void fillEveryTable(int64_t createdAt) {
        for (const db::TableSpec* t : service->lookup().replicated) {
            std::vector<std::pair<QString, db::SqlValue>> cols = {
                {QStringLiteral("id"), t->name + QStringLiteral("-1")},
                {QStringLiteral("created_at"), createdAt},
                {QStringLiteral("updated_at"), createdAt},
            };
            for (const db::ColumnSpec& c : t->columns) {
                // NOT NULL without a default in the file (a default the program fills in counts as none).
                if (c.nullable || c.opts.schemaDefault || c.opts.key || c.sqlName == QLatin1String("created_at") ||
                    c.sqlName == QLatin1String("updated_at"))
                    continue;
                if (c.opts.references)
                    cols.emplace_back(c.sqlName, QString::fromUtf8(c.opts.references) + QStringLiteral("-1"));
                else if (c.kind == db::ColumnKind::Text)
                    cols.emplace_back(c.sqlName, QStringLiteral("x"));
                else
                    cols.emplace_back(c.sqlName, int64_t{1});
            }
            insert(t->name, cols);
        }
    }
    sync::SyncBatch changes(int64_t after, int limit = 500) { return await(service->changesSince(after, limit)); }
    int apply(const QJsonArray& rows, bool relog) { return await(service->apply(rows, relog)); }
    void setup() { await(service->ensureSetup()); }
    int64_t logSize() { return scalar(QStringLiteral("SELECT COUNT(*) FROM sync_log")); }

    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<sync::SyncService> service;
};

// The main PC's server for `store` on a free port of this machine, started; `address` is what a
// client is given to join it.
struct LoopbackServer {
    LoopbackServer(SyncStore& store, const QString& code) : server(*store.service, code, loopback()) {
        await(server.start());
        address = QStringLiteral("127.0.0.1:") + QString::number(server.port());
    }
    static sync::SyncServer::Options loopback() {
        sync::SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.port = 0;
        return options;
    }
    sync::SyncServer server;
    QString address;
};

// The settings `values` stored on `s` in one transaction, as a PC's own panels store them.
inline void setSettings(SyncStore& s, const std::vector<std::pair<QString, QString>>& values) {
    await(s.db->transaction([values](db::Session& t) {
        for (const auto& [key, value] : values) t.setSetting(key, value);
    }));
}

inline QJsonObject record(const QString& table, const QJsonObject& row) {
    return QJsonObject{{QStringLiteral("t"), table}, {QStringLiteral("r"), row}};
}

// A product row as a peer would send it.
inline QJsonObject productRow(const QString& id, int64_t updatedAt, const QString& name) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("created_at"), 100},
                       {QStringLiteral("updated_at"), qint64{updatedAt}},
                       {QStringLiteral("name"), name}};
}

class SyncFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    SyncStore a{QStringLiteral("a"), dir.path()};
    SyncStore b{QStringLiteral("b"), dir.path()};
};

}  // namespace vantrel::test
