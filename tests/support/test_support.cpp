/*
 * Builds raw store rows and steers the timing between a test's thread and the store's worker. Work
 * given to db.run happens on that worker, while its continuations need this thread's event loop,
 * so waitUntil keeps turning that loop as it polls. A held worker also stalls drain, whose empty
 * job queues behind the hold, so release it first.
 */
#include "test_support.h"

#include "core/db/app_database.h"
#include "core/db/session.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace vantrel::test {

db::Statement rowInsert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns, int64_t time) {
    const auto& tables = db::AppDatabase::allTables();
    const auto spec = std::find_if(tables.begin(), tables.end(), [&](const db::TableSpec* t) { return t->name == table; });
    if (spec == tables.end()) throw std::invalid_argument("not a store table: " + table.toStdString());
    for (const char* stamp : {"created_at", "updated_at"}) {
        const QString name = QString::fromUtf8(stamp);
        const bool given = std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.first == name; });
        // A stamp the caller gave stays as it is: passing only created_at still adds updated_at,
        // 100 by default, if the table has that column.
        if (!given && (*spec)->hasColumn(name)) columns.emplace_back(name, time);
    }
    QStringList names, marks;
    db::Statement out;
    for (auto& [name, value] : columns) {
        names << db::quoteIdent(name);
        marks << QStringLiteral("?");
        out.binds.push_back(std::move(value));
    }
    out.sql = QStringLiteral("INSERT INTO ") + db::quoteIdent(table) + QStringLiteral(" (") + names.join(u',') +
              QStringLiteral(") VALUES (") + marks.join(u',') + QLatin1Char(')');
    return out;
}

void dropStoredBoundGuard(db::Session& s) {
    // The underscores are escaped because a bare one in LIKE matches any character.
    for (const db::ResultRow& r :
         s.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'stored\\_bound\\_%' ESCAPE '\\'")))
        s.execute(QStringLiteral("DROP TRIGGER ") + db::quoteIdent(r.text(QStringLiteral("name"))));
}

void dropStoredBoundGuard(db::AppDatabase& db) {
    db.run([](db::Session& s) { dropStoredBoundGuard(s); }).waitForFinished();
}

WorkerHold::WorkerHold(db::AppDatabase& db) : gate_(std::make_shared<QSemaphore>(0)) {
    // The job keeps its own share of the gate, so the semaphore lives as long as the job may wait
    // on it.
    held_ = db.run([gate = gate_](db::Session&) { gate->acquire(); });
}

WorkerHold::~WorkerHold() {
    // Released before the wait, or the job would never end and this would hang.
    release();
    held_.waitForFinished();
}

void WorkerHold::release() {
    if (!std::exchange(released_, true)) gate_->release();
}

void drain(db::AppDatabase& db) {
    for (int round = 0; round < 3; ++round) {
        await(db.run([](db::Session&) {}));
        QCoreApplication::processEvents();
        // processEvents alone can leave deferred deletes pending, so they are sent explicitly; the
        // next pass handles what the destructors posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        // One last look, as the condition may have come true since the loop's check.
        if (deadline.hasExpired()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

quint16 freePort() {
    // Linux hands out 32768 and up to outgoing connections; the ports below them that a program
    // names on purpose are few, and a random one is rarely what another test program chose.
    constexpr quint16 first = 20000, last = 32000;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // The upper bound is exclusive, so the ports tried are 20000 to 31999.
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(first, last));
        QTcpServer probe;
        if (probe.listen(QHostAddress::AnyIPv4, port)) return port;
    }
    // 0 means that none of the 200 tries found a free port.
    return 0;
}

}  // namespace vantrel::test
