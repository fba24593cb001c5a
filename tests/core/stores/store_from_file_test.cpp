// A store added from a store file holds the shop's data as this PC's own store: nothing of the
// identity of the PC that wrote the file comes along (its device id, number letter, part in the
// shop's exchange), and its numbers go on without repeating one the data holds.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/shop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel::test {
namespace {

QString year() { return QString::number(QDate::currentDate().year()); }
QString receipt(const char* series, int n) {
    return QString::fromLatin1(series) + QLatin1Char('-') + year() + QLatin1Char('-') +
           QString::number(n).rightJustified(4, QLatin1Char('0'));
}

// One PC's store file, as that PC left it.
struct PcStore {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;  // besides the shop's name and its owner
    int othersReceipts = 0;                                    // TK-… receipts of the main PC "pc-a"
    int ownReceipts = 0;                                       // numbered here, under the PC's letter
    int nextReceipt;                                           // the counter of the copy's next TK-…
    int plainCounter = 0;  // when set, a TK counter left behind the receipts (numbered before it joined)
};

// Every key of the settings that makes a PC one of a shop.
const char* const kIdentityKeys[] = {
    "number_suffix", "letter_changed_from", "sync_role", "sync_host", "sync_code", "sync_shop", "sync_pushed",
    "sync_pulled", "sync_cpushed", "sync_cpulled", "sync_cown", "sync_restored", "sync_hub_restored",
};

void write(const PcStore& pc, const QString& folder) {
    db::AppDatabase store(QStringLiteral("pc"), folder);
    await(ShopService(store, QString()).setup(QStringLiteral("Superette Lina"), QStringLiteral("fr"),
                                              QStringLiteral("Amina"), QStringLiteral("4826"), QStringLiteral("shop")));
    await(store.transaction([&pc](db::Session& s) {
        for (const auto& [key, value] : pc.settings) s.setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
        for (int n = 1; n <= pc.othersReceipts; ++n) {
            db::DocumentsCompanion doc = db::DocumentsCompanion::insert(QStringLiteral("receipt"), receipt("TK", n));
            doc.deviceId = QStringLiteral("pc-a");
            s.documents().insert(doc);
        }
        if (pc.plainCounter > 0)
            s.execute(QStringLiteral("INSERT INTO sequences (series, year, next) VALUES ('TK', ?, ?)"),
                      {int64_t(year().toInt()), int64_t(pc.plainCounter)});
        const QString self = s.setting(QStringLiteral("device_id")).value_or(QString());
        for (int n = 1; n <= pc.ownReceipts; ++n) {
            const QString number = s.nextNumber(QStringLiteral("TK"));
            db::DocumentsCompanion doc = db::DocumentsCompanion::insert(QStringLiteral("receipt"), number);
            doc.deviceId = self;
            s.documents().insert(doc);
        }
    }));
    await(store.close());
}

struct Seen {
    QHash<QString, QString> settings;
    db::LetterWait waits = db::LetterWait::None;
    bool numberedWhileWaiting = false;
    QStringList counters;  // the series counted once the next receipt is numbered
    QString next;          // the next receipt's number
    bool nextHeld = false; // a document of the data already carries it
    int documents = 0;
    bool pinSignsIn = false;
};

Seen look(db::AppDatabase& db) {
    return await(db.transaction([](db::Session& s) {
        Seen seen;
        seen.settings = s.settingsMap();
        seen.documents = int(s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM documents"))->integer(QStringLiteral("n")));
        const auto owner = s.queryOne(QStringLiteral("SELECT pin_hash FROM users WHERE name = 'Amina'"));
        seen.pinSignsIn = owner && checkPin(QStringLiteral("4826"), owner->text(QStringLiteral("pin_hash")));
        // A copy of a shop's PC issues none of the shop's numbers before the main PC gave it its
        // letter; made the shop's main PC (to replace one), it numbers after what the data holds.
        seen.waits = db::letterWaitIn(s);
        if (seen.waits != db::LetterWait::None) {
            try {
                s.nextNumber(QStringLiteral("TK"));
                seen.numberedWhileWaiting = true;
            } catch (const db::LetterWaitException&) {
            }
            s.setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
        }
        seen.next = s.nextNumber(QStringLiteral("TK"));
        seen.nextHeld = s.queryOne(QStringLiteral("SELECT 1 AS held FROM documents WHERE number = ?"), {seen.next}).has_value();
        for (const auto& r : s.query(QStringLiteral("SELECT DISTINCT series FROM sequences ORDER BY series")))
            seen.counters << r.text(QStringLiteral("series"));
        return seen;
    }));
}

TEST(StoreFromFile, AStoreFileOpenedHereIsThisPcsOwnStoreWithTheShopsDataAndNoneOfTheOtherPcsIdentity) {
    const std::vector<PcStore> cases = {
        {"a PC that works alone", {}, 0, 2, 3},
        {"a client of the shop on the local network, letter B",
         {{"device_id", "pc-b"},
          {"number_suffix", "B"},
          {"sync_role", "device"},
          {"sync_host", "192.168.1.10"},
          {"sync_code", "482913"},
          {"sync_pushed", "41"},
          {"sync_pulled", "57"},
          {"sync_hub_restored", "r-1"},
          {"letter_changed_from", "C"},
          {"number_letter_B", "pc-b"}},
         4,
         3,
         5},
        {"the main PC, with two clients",
         {{"device_id", "pc-a"},
          {"sync_role", "hub"},
          {"sync_code", "731405"},
          {"sync_restored", "r-2"},
          {"sync_pushed", "12"},
          {"number_letter_B", "pc-b"},
          {"number_letter_C", "pc-c"}},
         0,
         4,
         5},
        {"a client that numbered without a letter before it joined as B",
         {{"device_id", "pc-b"}, {"number_suffix", "B"}, {"sync_role", "device"}, {"sync_host", "192.168.1.10"}},
         4,
         1,
         5,
         2},
        {"a client through the relay, letter C",
         {{"device_id", "pc-c"},
          {"number_suffix", "C"},
          {"sync_role", "cloud"},
          {"sync_shop", "SHOP-7Q2K"},
          {"sync_cpushed", "9"},
          {"sync_cpulled", "relay-88"},
          {"sync_cown", "1"},
          {"number_letter_C", "pc-c"}},
         6,
         2,
         7},
    };
    for (const PcStore& pc : cases) {
        SCOPED_TRACE(pc.name);
        QTemporaryDir stick, documents;
        write(pc, stick.path());
        const QString file = stick.filePath(QStringLiteral("pc.sqlite"));
        const QString wroteIt = sqliteTool(file, QStringLiteral("SELECT value FROM settings WHERE key = 'device_id'"));
        ASSERT_FALSE(wroteIt.isEmpty());

        StoreHost host(StoreRegistry::load(documents.filePath(QStringLiteral("stores.json"))), documents.path());
        await(host.addFromFile(file));
        ASSERT_NE(host.current().id, QStringLiteral("vantrel"));
        EXPECT_EQ(host.current().name.toStdString(), "Superette Lina");
        const Seen seen = look(host.db());

        for (const char* key : kIdentityKeys)
            EXPECT_FALSE(seen.settings.contains(QString::fromLatin1(key))) << key << " came along";
        for (const QString& key : seen.settings.keys())
            EXPECT_FALSE(key.startsWith(QLatin1String("number_letter_"))) << key.toStdString() << " came along";
        // The file of a PC of a shop is that shop's data: the copy waits for its letter.
        const bool shopsData = !pc.settings.empty();
        EXPECT_EQ(seen.waits, shopsData ? db::LetterWait::ShopCopy : db::LetterWait::None);
        EXPECT_FALSE(seen.numberedWhileWaiting);
        const QString device = seen.settings.value(QStringLiteral("device_id"));
        EXPECT_FALSE(device.isEmpty());
        EXPECT_NE(device, wroteIt);
        EXPECT_EQ(seen.counters, QStringList{QStringLiteral("TK")});  // no letter's counter
        // The shop's data, its sign-in and its numbers come along.
        EXPECT_EQ(seen.settings.value(QStringLiteral("company_name")).toStdString(), "Superette Lina");
        EXPECT_EQ(seen.documents, pc.othersReceipts + pc.ownReceipts);
        EXPECT_TRUE(seen.pinSignsIn);
        EXPECT_EQ(seen.next.toStdString(), receipt("TK", pc.nextReceipt).toStdString());
        EXPECT_FALSE(seen.nextHeld);
        // The file brought is as it was.
        EXPECT_EQ(sqliteTool(file, QStringLiteral("SELECT value FROM settings WHERE key = 'device_id'")), wroteIt);
    }
}


// A client's file of an earlier version (schema 13, a shop that sold TK-2026-0001 to 0005 and
// made AV-2026-0001 to 0005 before it joined as B): upgraded by its opening, then made this PC's
// own. The counters without a letter stay as they were; B's goes.
TEST(StoreFromFile, AnOlderClientsFileIsUpgradedAndMadeThisPcsOwn) {
    QTemporaryDir stick, documents;
    const QString file = stick.filePath(QStringLiteral("caisse-2.sqlite"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_TEST_DATA "/upgraded_store/shop-13.sqlite"), file));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    sqliteTool(file, QStringLiteral("UPDATE settings SET value = 'pc-b' WHERE key = 'device_id';\n"
                                    "INSERT INTO settings (key, value, updated_at) SELECT column1, column2, 1772442000 "
                                    "FROM (VALUES ('number_suffix', 'B'), ('sync_role', 'device'), ('sync_host', '192.168.1.10'), "
                                    "('sync_code', '482913'), ('sync_pulled', '57'), ('number_letter_B', 'pc-b'));\n"
                                    "INSERT INTO sequences (series, year, next) VALUES ('TKB', 2026, 4);"));
    ASSERT_EQ(sqliteTool(file, QStringLiteral("SELECT COUNT(*) FROM settings WHERE key = 'sync_role'")), QStringLiteral("1"));

    StoreHost host(StoreRegistry::load(documents.filePath(QStringLiteral("stores.json"))), documents.path());
    await(host.addFromFile(file));
    ASSERT_NE(host.current().id, QStringLiteral("vantrel"));
    const QString store = host.db().filePath();
    await(host.db().close());
    EXPECT_EQ(sqliteTool(store, QStringLiteral("PRAGMA user_version")).toInt(), db::AppDatabase::schemaVersion);
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT key FROM settings WHERE key IN ('number_suffix', 'sync_role', "
                                               "'sync_host', 'sync_code', 'sync_pulled', 'number_letter_B') "
                                               "OR (key = 'device_id' AND value IN ('pc-b', ''))")),
              QString());
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM settings WHERE key = 'device_id'")), QStringLiteral("1"));
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT value FROM settings WHERE key = 'shop_copy'")), QStringLiteral("pc-b"));
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT series || ' ' || year || ' ' || next FROM sequences ORDER BY series")),
              QStringLiteral("AV 2026 6\nTK 2026 6"));
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT name FROM users")), QStringLiteral("Amina"));
    EXPECT_EQ(sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM documents")), QStringLiteral("10"));
}

// A copy that cannot be made this PC's own (a file of another program whose settings table has a
// shape of its own) is never listed, and nothing of it stays in the stores' folder.
TEST(StoreFromFile, ACopyThatCannotBeMadeThisPcsOwnLeavesNothingListedNorOnDisk) {
    QTemporaryDir stick, documents;
    const QString file = stick.filePath(QStringLiteral("notes.sqlite"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));  // an empty file, which the tool takes as a new one
    sqliteTool(file, QStringLiteral("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);\n"
                                    "INSERT INTO settings VALUES ('company_name', 'Notes');"));
    StoreHost host(StoreRegistry::load(documents.filePath(QStringLiteral("stores.json"))), documents.path());
    EXPECT_ANY_THROW(await(host.addFromFile(file)));
    EXPECT_EQ(host.registry().stores.size(), 1u);
    EXPECT_EQ(host.current().id, QStringLiteral("vantrel"));
    EXPECT_EQ(StoreRegistry::load(documents.filePath(QStringLiteral("stores.json"))).stores.size(), 1u);
    EXPECT_EQ(QDir(documents.path()).entryList({QStringLiteral("store_*")}, QDir::Files), QStringList());
}

}  // namespace
}  // namespace vantrel::test
