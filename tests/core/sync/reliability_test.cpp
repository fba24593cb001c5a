// Two PCs edit offline at random (one shared moving clock, a fixed seed) and then replicate,
// over the local network and through the relay; afterwards both stores hold the same rows in
// every replicated table and the same shared settings. Edits of one row in the same second on
// both sides settle alike.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/sync/sync_server.h"
#include "core/sync/sync_tables.h"

#include <QTimeZone>

#include <random>

using namespace vantrel;
using sync::SyncServer;
using test::await;
using test::SyncStore;

namespace {

using vantrel::test::kSyncCode;

// Both stores and both editors read this one counter, so time stands still until an edit moves it.
// The function clock() returns keeps a pointer to this object, which must therefore outlive the
// stores and stay where it is.
struct SharedClock {
    int64_t seconds = 1'700'000'000;
    Clock clock() {
        return [this] { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()); };
    }
};

// Random offline edits of one PC: inserts, updates and soft deletes of categories, products,
// parties, documents with lines and payments, and settings (shared and not).
class Editor {
public:
    // The side name prefixes the ids and fills device_id, so rows made on the two PCs never share
    // an id. The generator is shared as well: adding one draw in either editor changes all later
    // edits of both.
    Editor(SyncStore& store, QString side, std::mt19937& random, SharedClock& clock)
        : s_(store), side_(std::move(side)), random_(random), clock_(clock) {}

    void edits(int count) {
        for (int i = 0; i < count; ++i) {
            clock_.seconds += pick(2);  // often several edits in one second
            edit();
        }
    }

    // The same row changed on this PC in the same second as on the other.
    void rename(const QString& productId, const QString& name) {
        s_.exec(QStringLiteral("UPDATE products SET name = ?, price = ?, updated_at = ? WHERE id = ?"),
                {name, int64_t{pick(100000)}, now(), productId});
    }

private:
    // Gives 0 to n - 1, and n must be above 0. The standard fixes the output of mt19937, so a
    // plain remainder repeats the same edits for a seed with any standard library, which
    // uniform_int_distribution does not promise.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    int64_t now() const { return clock_.seconds; }
    QString newId(const char* table) { return side_ + QLatin1Char('-') + QString::fromUtf8(table) + QLatin1Char('-') + QString::number(++serial_); }
    QString text() { return QStringLiteral("t%1").arg(pick(1000)); }
    // A random id of `table` (deleted rows included), or none.
    std::optional<QString> any(const char* table) {
        // Sorting by id ties the drawn row to the seed and not to the order in which the database
        // happens to return rows. An empty table returns before pick, which would otherwise divide
        // by zero.
        const auto ids = s_.run([table](db::Session& x) {
            QStringList out;
            for (const auto& r : x.query(QStringLiteral("SELECT id FROM ") + QString::fromUtf8(table) + QStringLiteral(" ORDER BY id")))
                out << r.text(QStringLiteral("id"));
            return out;
        });
        if (ids.isEmpty()) return std::nullopt;
        return ids[pick(static_cast<int>(ids.size()))];
    }
    // Keeps an existing id three times out of four and otherwise leaves the reference empty, so
    // both linked and unlinked rows get replicated.
    db::SqlValue orNull(const std::optional<QString>& id) { return id && pick(4) ? db::SqlValue{*id} : db::SqlValue{}; }
    using Cols = std::vector<std::pair<QString, db::SqlValue>>;
    // Adds the stamps and the device itself, so callers must leave out these three columns.
    void insert(const char* table, Cols cols) {
        cols.emplace_back(QStringLiteral("created_at"), now());
        cols.emplace_back(QStringLiteral("updated_at"), now());
        cols.emplace_back(QStringLiteral("device_id"), side_);
        s_.insert(QString::fromUtf8(table), std::move(cols));
    }
    // The row stays and only its stamps change, so the deletion reaches the other PC as an
    // ordinary changed row. A row already deleted can be drawn again and gets a newer stamp.
    void softDelete(const char* table) {
        if (auto id = any(table))
            s_.exec(QStringLiteral("UPDATE ") + QString::fromUtf8(table) + QStringLiteral(" SET deleted_at = ?, updated_at = ? WHERE id = ?"),
                    {now(), now(), *id});
    }

    // Eleven equal draws: new products take two of them (1 and 2) and settings two (9 and 10,
    // through default). Early edits that need an existing row may find none and change nothing.
    void edit() {
        switch (pick(11)) {
        case 0:
            insert("categories", {{QStringLiteral("id"), newId("categories")}, {QStringLiteral("name"), text()}});
            break;
        case 1:
        case 2:
            insert("products", {{QStringLiteral("id"), newId("products")},
                                {QStringLiteral("name"), text()},
                                {QStringLiteral("category_id"), orNull(any("categories"))},
                                {QStringLiteral("price"), int64_t{pick(100000)}}});
            break;
        case 3:
            if (auto id = any("products")) rename(*id, text());
            break;
        case 4:
            softDelete(pick(2) ? "products" : "categories");
            break;
        case 5:
            insert("parties", {{QStringLiteral("id"), newId("parties")},
                               {QStringLiteral("kind"), pick(2) ? QStringLiteral("customer") : QStringLiteral("supplier")},
                               {QStringLiteral("name"), text()}});
            break;
        case 6:
            if (auto id = any("parties"))
                s_.exec(QStringLiteral("UPDATE parties SET phone = ?, updated_at = ? WHERE id = ?"), {text(), now(), *id});
            else softDelete("parties");
            break;
        case 7: {
            const QString doc = newId("documents");
            // The document is written before its one to three lines, which refer to its id. Its
            // total and the line amounts are drawn separately and need not add up, since the test
            // only compares the two stores.
            insert("documents", {{QStringLiteral("id"), doc},
                                 {QStringLiteral("kind"), QStringLiteral("invoice")},
                                 {QStringLiteral("number"), text()},
                                 {QStringLiteral("party_id"), orNull(any("parties"))},
                                 {QStringLiteral("date"), now()},
                                 {QStringLiteral("total"), int64_t{pick(50000)}}});
            for (int i = 0, n = 1 + pick(3); i < n; ++i)
                insert("document_lines", {{QStringLiteral("id"), newId("document_lines")},
                                          {QStringLiteral("document_id"), doc},
                                          {QStringLiteral("product_id"), orNull(any("products"))},
                                          {QStringLiteral("label"), text()},
                                          {QStringLiteral("qty"), int64_t{1000 * (1 + pick(5))}},
                                          {QStringLiteral("unit_price"), int64_t{pick(5000)}},
                                          {QStringLiteral("line_total"), int64_t{pick(25000)}},
                                          {QStringLiteral("position"), int64_t{i}}});
            break;
        }
        case 8:
            // After the first round the drawn party or document may have come from the other PC,
            // so references across devices are replicated too.
            insert("payments", {{QStringLiteral("id"), newId("payments")},
                                {QStringLiteral("party_id"), orNull(any("parties"))},
                                {QStringLiteral("document_id"), orNull(any("documents"))},
                                {QStringLiteral("amount"), int64_t{1 + pick(10000)}},
                                {QStringLiteral("date"), now()}});
            break;
        case 9:
            softDelete(pick(2) ? "documents" : "payments");
            break;
        default: {
            static const char* keys[] = {"company_name", "currency", "invoice_notes", "company_phone", "receipt_printer"};
            await(s_.db->setSetting(QString::fromUtf8(keys[pick(5)]), text()));
        }
        }
    }

    SyncStore& s_;
    QString side_;
    std::mt19937& random_;
    SharedClock& clock_;
    int serial_ = 0;
};

// Every replicated table and the shared settings, row by row.
QStringList snapshot(SyncStore& s) {
    return s.run([l = &s.service->lookup()](db::Session& x) {
        QStringList out;
        auto rows = [&](const QString& table, const QString& sql) {
            for (const auto& r : x.query(sql)) {
                // Settings that belong to one PC are skipped, as they may rightly differ between
                // the stores after a sync.
                if (table == QLatin1String("settings") && !sync::isSharedSetting(r.text(QStringLiteral("key")))) continue;
                QStringList values;
                for (const auto& v : r.values()) values << db::sqlValueText(v);
                out << table + QLatin1Char(':') + values.join(u'|');
            }
        };
        // Takes every column and does not filter on deleted_at, so deleted rows and their stamps
        // must match as well. The sort by id makes the two lists comparable line by line.
        for (const db::TableSpec* t : l->replicated)
            rows(t->name, QStringLiteral("SELECT * FROM ") + db::quoteIdent(t->name) + QStringLiteral(" ORDER BY id"));
        rows(QStringLiteral("settings"), QStringLiteral("SELECT key, value, updated_at FROM settings ORDER BY key"));
        return out;
    });
}

class ReliabilityTest : public ::testing::Test {
protected:
    // The stores are members and are built before this runs; a failure here keeps the test body
    // from starting.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Products both sides hold, changed on both in one second with different contents.
    void sameSecondEdits(Editor& one, Editor& other, SyncStore& store, std::mt19937& random) {
        // Read after the round's own edits, so the list can include a product only this store has
        // yet. For such an id the other editor's update matches no row.
        const QStringList shared = store.run([](db::Session& x) {
            QStringList ids;
            for (const auto& r : x.query(QStringLiteral("SELECT id FROM products ORDER BY id"))) ids << r.text(QStringLiteral("id"));
            return ids;
        });
        // Moves past every earlier edit once and then stands still, so all the renames below carry
        // the same newest second and the stamp alone cannot decide between them. The prefixes
        // "one-" and "other-" make the names differ even when the random numbers agree.
        clock.seconds += 1;
        for (int i = 0; i < 3 && !shared.isEmpty(); ++i) {
            const QString id = shared[static_cast<qsizetype>(random() % shared.size())];
            one.rename(id, QStringLiteral("one-%1").arg(random() % 100));
            other.rename(id, QStringLiteral("other-%1").arg(random() % 100));
        }
    }

    QTemporaryDir dir;
    SharedClock clock;
    // The stores take the directory and the clock in their initialisers, so both must be declared
    // above them; they are then also destroyed after them.
    SyncStore a{QStringLiteral("a"), dir.path(), clock.clock()};
    SyncStore b{QStringLiteral("b"), dir.path(), clock.clock()};
};

}  // namespace

TEST_F(ReliabilityTest, RandomOfflineEditsConvergeOverTheLocalNetwork) {
    std::mt19937 random(1234);
    Editor hub(a, QStringLiteral("hub"), random, clock);
    Editor pc(b, QStringLiteral("pc"), random, clock);
    test::LoopbackServer hubServer(a, kSyncCode);
    const QString address = hubServer.address;

    for (int round = 0; round < 5; ++round) {
        hub.edits(25);
        pc.edits(25);
        if (round > 0) sameSecondEdits(hub, pc, a, random);
        // Only b starts an exchange, and the snapshots are compared right after it, so this one
        // call has to carry the changes in both directions.
        await(b.service->syncWith(address, kSyncCode), 30000);
        const QStringList left = snapshot(a);
        ASSERT_EQ(left, snapshot(b)) << "round " << round;
        // Two empty stores would be equal too; this makes sure there was something to compare.
        ASSERT_GT(left.size(), 10);
    }
}

TEST_F(ReliabilityTest, RandomOfflineEditsConvergeThroughTheRelay) {
    std::mt19937 random(4321);
    Editor one(a, QStringLiteral("one"), random, clock);
    Editor two(b, QStringLiteral("two"), random, clock);
    test::FakeRelay relay;
    sync::RelaySyncOptions options;
    options.relayUrl = relay.url();
    const QString shop = QStringLiteral("VRL-AB2C-DE3F");
    auto syncA = [&] { await(a.service->syncOnline(shop, QStringLiteral("dev-one"), options), 30000); };
    auto syncB = [&] { await(b.service->syncOnline(QStringLiteral("vrl-ab2c-de3f"), QStringLiteral("dev-two"), options), 30000); };

    for (int round = 0; round < 5; ++round) {
        one.edits(25);
        two.edits(25);
        if (round > 0) sameSecondEdits(one, two, a, random);
        syncA();
        syncB();
        // The first sync of a ran before b had pushed this round's edits, so a needs a second one
        // to fetch them. Without it the snapshots would differ.
        syncA();
        const QStringList left = snapshot(a);
        ASSERT_EQ(left, snapshot(b)) << "round " << round;
        ASSERT_GT(left.size(), 10);
    }
}
