// Two copies of the real program, each in a home of its own, replicate one store over the local
// network: a main PC and a client set up with the settings their screens write, a sale made on
// each, and both store files read with the sqlite3 tool until they hold the same rows. A client
// killed in the middle of a pull loses nothing and doubles nothing once it is started again.
//
// The program offers no way to ring up a sale without a click, and a window on the offscreen
// platform takes no input from outside; so each sale is made in the store file by the program's
// own checkout (the library the program is built from), while that PC's program is stopped, the
// way a second till on the same file would. Everything else is the two running programs.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_service.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel::test {
namespace {

// The store every new installation opens, named by StoreRegistry::defaultStoreId.
const QString kStoreId = QStringLiteral("vantrel");

int64_t sqliteNumber(const QString& file, const QString& sql) {
    bool ok = false;
    const int64_t n = sqliteTool(file, sql).toLongLong(&ok);
    return ok ? n : -1;
}

// The tables that replicate: those with both an id and an updated_at column, as the file has them.
QStringList replicatedTables(const QString& file) {
    return sqliteTool(file, QStringLiteral(
                                "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' "
                                "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'id') "
                                "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'updated_at') "
                                "ORDER BY m.name;"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every row of every replicated table as SQL literals, read in one transaction.
QString rowsOf(const QString& file, const QStringList& tables) {
    QString script = QStringLiteral(".mode quote\nBEGIN;\n");
    for (const QString& t : tables)
        script += QStringLiteral(".print '== %1'\nSELECT * FROM \"%1\" ORDER BY id;\n").arg(t);
    script += QStringLiteral("COMMIT;\n");
    return sqliteTool(file, script);
}

// One PC: a home folder of its own and the program started in it.
class Pc {
public:
    Pc(QString name, quint16 port) : name_(std::move(name)), port_(port) {
        EXPECT_TRUE(home_.isValid());
        QDir(home_.path()).mkpath(QStringLiteral("Documents"));
    }
    ~Pc() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(kOutcomeMs);
        }
    }

    // Where the program keeps its store: the default store in the home's documents folder.
    QString storeFolder() const { return home_.filePath(QStringLiteral("Documents")); }
    QString storeFile() const { return QDir(storeFolder()).filePath(kStoreId + QStringLiteral(".sqlite")); }
    QString log() const {
        QFile f(home_.filePath(QStringLiteral("program.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void start() {
        process_ = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VANTREL_SYNC_PORT"), QString::number(port_));
        env.insert(QStringLiteral("VANTREL_NO_SOUND"), QStringLiteral("1"));
        process_->setProcessEnvironment(env);
        process_->setProcessChannelMode(QProcess::MergedChannels);
        process_->setStandardOutputFile(home_.filePath(QStringLiteral("program.log")), QIODevice::Append);
        process_->start(QStringLiteral(VANTREL_PROGRAM), {});
        ASSERT_TRUE(process_->waitForStarted(kOutcomeMs)) << name_.toStdString();
    }
    bool running() const { return process_ && process_->state() == QProcess::Running; }
    // SIGTERM: the program ends as the system ends it at shut-down.
    void stop() {
        process_->terminate();
        EXPECT_TRUE(process_->waitForFinished(kOutcomeMs));
    }
    // SIGKILL: no chance to finish anything.
    void killHard() {
        process_->kill();
        EXPECT_TRUE(process_->waitForFinished(kOutcomeMs));
    }

private:
    QString name_;
    quint16 port_;
    QTemporaryDir home_;
    std::unique_ptr<QProcess> process_;
};

// The store file opened by the program's own library, for what the test does as a user would.
class StoreFile {
public:
    explicit StoreFile(const QString& folder) : db_(kStoreId, folder) {}
    ~StoreFile() { await(db_.close()); }
    db::AppDatabase& db() { return db_; }
    template <class F>
    auto run(F f) {
        return await(db_.run(std::move(f)));
    }
    QString setting(const QString& key) { return await(db_.setting(key)).value_or(QString()); }

private:
    db::AppDatabase db_;
};

db::Document sellOne(StoreFile& store, const QString& productId) {
    ShopService shop(store.db(), store.setting(QStringLiteral("device_id")));
    const db::Product p = *store.run([&](db::Session& s) { return s.products().byId(productId); });
    Sale sale;
    sale.cart = {CartLine{p, 1000, p.price, 0}};
    return await(shop.checkout(sale));
}

bool listens(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool up = socket.waitForConnected(500);
    socket.abort();
    return up;
}

TEST(TwoProcessReplication, SalesOnBothPcsMeetAndAClientKilledMidPullResumesWithoutLossOrDoubles) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    Pc main(QStringLiteral("main PC"), port);
    Pc client(QStringLiteral("client"), port);

    // The main PC: the first-run setup, a product, a sale, then "Main PC" chosen in the settings,
    // which writes a new pairing code before the role.
    QString code;
    QString milk;
    {
        StoreFile store(main.storeFolder());
        await(ShopService(store.db(), QString())
                  .setup(QStringLiteral("Épicerie"), QStringLiteral("ar"), QStringLiteral("Amina"),
                         QStringLiteral("1234"), QStringLiteral("grocery")));
        ShopService shop(store.db(), store.setting(QStringLiteral("device_id")));
        db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Lait"));
        c.price = 12000;
        milk = await(shop.saveProduct(c, 10000));
        sellOne(store, milk);
        code = sync::SyncService::newPairingCode();
        await(store.db().setSetting(QStringLiteral("sync_code"), code));
        await(store.db().setSetting(QStringLiteral("sync_role"), QStringLiteral("hub")));
    }
    // The client joins the business as the join dialog does: the main PC's address as typed (the
    // port the test chose comes with the program's environment), the pairing code, its number
    // letter and the role last, in one write.
    {
        StoreFile store(client.storeFolder());
        store.run([&](db::Session& s) {
            s.transaction([&](db::Session& t) {
                t.setSetting(QStringLiteral("sync_host"), QStringLiteral("127.0.0.1"));
                t.setSetting(QStringLiteral("sync_code"), code);
                t.setSetting(QStringLiteral("number_suffix"), QStringLiteral("B"));
                t.setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
            });
        });
    }

    QElapsedTimer clock;
    clock.start();
    main.start();
    ASSERT_TRUE(waitUntil([&] { return listens(port) || !main.running(); }, kOutcomeMs)) << main.log().toStdString();
    ASSERT_TRUE(main.running()) << main.log().toStdString();
    client.start();

    const QStringList tables = replicatedTables(main.storeFile());
    ASSERT_TRUE(tables.contains(QStringLiteral("documents")) && tables.contains(QStringLiteral("products")))
        << tables.join(QLatin1Char(' ')).toStdString();
    const auto converged = [&] {
        return QFileInfo::exists(client.storeFile()) && rowsOf(main.storeFile(), tables) == rowsOf(client.storeFile(), tables);
    };
    ASSERT_TRUE(waitUntil(converged, kOutcomeMs)) << client.log().toStdString();
    EXPECT_EQ(sqliteNumber(client.storeFile(), QStringLiteral("SELECT COUNT(*) FROM documents WHERE kind = 'receipt';")), 1);
    std::printf("first convergence after %lld ms\n", static_cast<long long>(clock.elapsed()));

    // The client is closed; a sale is made on it, and meanwhile the main PC's catalogue grows by
    // thousands of products (an import), so that the client's next pull takes many exchanges.
    client.stop();
    {
        StoreFile store(client.storeFolder());
        const db::Document sale = sellOne(store, milk);
        // The client's letter keeps its numbers apart from the main PC's.
        EXPECT_TRUE(sale.number.startsWith(QStringLiteral("TKB-"))) << sale.number.toStdString();
    }
    constexpr int kImported = 20000;
    {
        StoreFile store(main.storeFolder());
        store.run([&](db::Session& s) {
            s.transaction([&](db::Session& t) {
                for (int i = 0; i < kImported; ++i) {
                    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i));
                    c.price = 100 + i;
                    t.products().insert(c);
                }
            });
        });
    }
    const int64_t pulledBefore = sqliteNumber(client.storeFile(), QStringLiteral("SELECT value FROM settings WHERE key = 'sync_pulled';"));
    const int64_t logEnd = sqliteNumber(main.storeFile(), QStringLiteral("SELECT MAX(seq) FROM sync_log;"));
    ASSERT_GT(logEnd, pulledBefore + kImported - 1);

    // Started again, the client replicates at once; it is killed once part of the pull is in.
    client.start();
    int64_t pulledAtKill = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            pulledAtKill = sqliteNumber(client.storeFile(), QStringLiteral("SELECT value FROM settings WHERE key = 'sync_pulled';"));
            return pulledAtKill > pulledBefore;
        },
        kOutcomeMs))
        << client.log().toStdString();
    client.killHard();
    std::printf("killed with the pull at %lld of %lld (from %lld) after %lld ms\n", static_cast<long long>(pulledAtKill),
                static_cast<long long>(logEnd), static_cast<long long>(pulledBefore), static_cast<long long>(clock.elapsed()));
    EXPECT_LT(pulledAtKill, logEnd) << "the pull was over before the client was killed";

    client.start();
    ASSERT_TRUE(waitUntil(converged, kOutcomeMs)) << client.log().toStdString();
    std::printf("second convergence after %lld ms\n", static_cast<long long>(clock.elapsed()));

    // Nothing lost, nothing twice, on either PC: both sales once each, every imported product,
    // and the stock of the product sold on both counted down once per sale.
    for (const QString& file : {main.storeFile(), client.storeFile()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(sqliteTool(file, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT number), SUM(total) FROM documents "
                                                  "WHERE kind = 'receipt';")),
                  QStringLiteral("2|2|24000"));
        EXPECT_EQ(sqliteNumber(file, QStringLiteral("SELECT COUNT(*) FROM documents WHERE number LIKE 'TKB-%';")), 1);
        EXPECT_EQ(sqliteNumber(file, QStringLiteral("SELECT COUNT(*) FROM products WHERE name LIKE 'Article %';")), kImported);
        EXPECT_EQ(sqliteNumber(file, QStringLiteral("SELECT COUNT(DISTINCT name) FROM products WHERE name LIKE 'Article %';")),
                  kImported);
        EXPECT_EQ(sqliteNumber(file, QStringLiteral("SELECT SUM(qty) FROM stock_movements WHERE product_id = '%1';").arg(milk)),
                  8000);
        EXPECT_EQ(sqliteNumber(file, QStringLiteral("SELECT SUM(amount) FROM payments;")), 24000);
    }
    EXPECT_EQ(sqliteNumber(client.storeFile(), QStringLiteral("SELECT value FROM settings WHERE key = 'sync_pulled';")) >= logEnd,
              true);
    EXPECT_LT(clock.elapsed(), 60000);
}

}  // namespace
}  // namespace vantrel::test
