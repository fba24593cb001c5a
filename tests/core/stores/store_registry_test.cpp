/*
 * Exercises the JSON list of stores and the host that keeps one store's database open on top of
 * it. The registry tests load a file from a temporary folder and compare the entries, or save and
 * compare the bytes. The host tests start from a loaded registry and the same folder, call the
 * host, then look at its database address, its change signal, or the file read back from disk. The
 * open or failed state comes from the test itself, through storeOpened() and storeNotOpened().
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {

// Each instance has its own folder, removed when it goes out of scope. The cfg subfolder does not
// exist until write() makes it, so a test that saves without writing first also needs save() to
// create the path.
struct StoresDir {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("cfg/stores.json")); }
    void write(const QByteArray& text) const {
        QDir().mkpath(dir.filePath(QStringLiteral("cfg")));
        QFile f(file());
        // A failed ASSERT leaves write() alone, not the calling test, which would go on with no
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file and an empty one both read as an empty array, so use QFile::exists() where
    // the difference matters.
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST(StoreRegistry, FirstRunGivesTheDefaultStoreAndWritesNothing) {
    StoresDir d;
    const StoreRegistry r = StoreRegistry::load(d.file());
    ASSERT_EQ(r.stores.size(), 1u);
    EXPECT_EQ(r.stores[0], (StoreEntry{QStringLiteral("vantrel"), QString()}));
    EXPECT_EQ(r.current, QStringLiteral("vantrel"));
    EXPECT_FALSE(QFile::exists(d.file()));
}

TEST(StoreRegistry, ReadsEntriesAndFallsBackToTheFirstForAnUnknownCurrent) {
    StoresDir d;
    // The three entries give the name as a text, as null and not at all; the last two must both
    // load as an empty name.
    d.write(R"({"current":"nope","stores":[{"id":"a","name":"Shop A"},{"id":"b","name":null},{"id":"c"}]})");
    const StoreRegistry r = StoreRegistry::load(d.file());
    ASSERT_EQ(r.stores.size(), 3u);
    EXPECT_EQ(r.current, QStringLiteral("a"));
    EXPECT_EQ(r.stores[1].name, QString());
    EXPECT_EQ(r.stores[2].name, QString());
}

TEST(StoreRegistry, DamagedFilesGiveTheDefaultAndAreKeptAsBackupAtTheFirstSave) {
    // A "current" that is a number spoils the whole file, although its list holds a usable store.
    // An unknown text there merely falls back to the first entry, as in the test above.
    const QByteArray cases[] = {"", "{not json", R"({"stores":[]})", R"({"stores":[{"name":"x"}]})",
                                R"({"stores":"x"})", R"([1,2])", R"({"current":5,"stores":[{"id":"a"}]})"};
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.toStdString());
        StoresDir d;
        d.write(text);
        StoreRegistry r = StoreRegistry::load(d.file());
        ASSERT_EQ(r.stores.size(), 1u);
        EXPECT_EQ(r.current, QStringLiteral("vantrel"));
        EXPECT_EQ(d.read(d.file()), text);  // loading never rewrites it
        r.save();
        EXPECT_TRUE(d.read(d.file()).contains("\"vantrel\""));
        // No backup is checked for the empty file and the empty list; the other damaged texts must
        // survive byte for byte.
        if (!text.isEmpty() && text != R"({"stores":[]})") { EXPECT_EQ(d.read(d.file() + ".bak"), text); }
    }
}

TEST(StoreRegistry, IdsThatCannotNameAFileAreSkipped) {
    StoresDir d;
    // The id becomes part of a file name in the host's folder, so one with a path in it is
    // dropped. "current" named the dropped entry, hence the fallback to ok_1.
    d.write(R"({"current":"../evil","stores":[{"id":"../evil","name":"x"},{"id":"ok_1","name":"y"}]})");
    const StoreRegistry r = StoreRegistry::load(d.file());
    ASSERT_EQ(r.stores.size(), 1u);
    EXPECT_EQ(r.stores[0].id, QStringLiteral("ok_1"));
    EXPECT_EQ(r.current, QStringLiteral("ok_1"));
}

TEST(StoreRegistry, SavesTwoSpaceIndentedInMemberOrder) {
    StoresDir d;
    StoreRegistry r = StoreRegistry::load(d.file());
    r.stores.push_back(StoreEntry{QStringLiteral("b"), QStringLiteral("Dépôt \"2\"")});
    r.save();
    // The bytes are compared exactly: "current" before "stores", an empty name as "" and not null,
    // quotes escaped, accents left as UTF-8, and no newline at the end.
    EXPECT_EQ(d.read(d.file()), QByteArray("{\n  \"current\": \"vantrel\",\n  \"stores\": [\n    {\n      \"id\": "
                                           "\"vantrel\",\n      \"name\": \"\"\n    },\n    {\n      \"id\": \"b\",\n"
                                           "      \"name\": \"Dépôt \\\"2\\\"\"\n    }\n  ]\n}"));
}

TEST(StoreHost, AddAndSwitchTrimsTheNameAndListsTheNewStoreLast) {
    StoresDir d;
    StoreHost host(StoreRegistry::load(d.file()), d.dir.path());
    int notices = 0;
    QObject::connect(&host, &StoreHost::changed, [&] { ++notices; });
    // Kept for its address alone; the pointer is not followed after the switch.
    db::AppDatabase* first = &host.db();
    host.addAndSwitch(QStringLiteral(" Branch 2 "));
    const StoreEntry current = host.current();
    // The id is generated, not derived from the name, so the test has to read it back from the
    // host.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^store_[0-9a-f]{8}$")).match(current.id).hasMatch());
    EXPECT_EQ(current.name, QStringLiteral("Branch 2"));
    EXPECT_NE(&host.db(), first);
    EXPECT_EQ(host.db().storeId(), current.id);
    EXPECT_EQ(notices, 1);
    // Nothing here calls save(): addAndSwitch() must have written the list itself.
    const QJsonObject saved = QJsonDocument::fromJson(d.read(d.file())).object();
    EXPECT_EQ(saved.value("current").toString(), current.id);
    EXPECT_EQ(saved.value("stores").toArray().last().toObject().value("name").toString(), QStringLiteral("Branch 2"));

    host.switchTo(current.id);  // the same store: nothing at all
    EXPECT_EQ(notices, 1);
}

TEST(StoreHost, RemoveAndDeleteRefuseTheCurrentAndTheLastStore) {
    StoresDir d;
    StoreHost host(StoreRegistry::load(d.file()), d.dir.path());
    host.remove(QStringLiteral("vantrel"));
    host.deleteStore(QStringLiteral("vantrel"));
    EXPECT_EQ(host.registry().stores.size(), 1u);

    host.addAndSwitch(QStringLiteral("Other"));
    const QString other = host.current().id;
    // Going back to the first store makes the new one neither current nor last, so it may be
    // deleted.
    host.switchTo(QStringLiteral("vantrel"));
    for (const char* suffix : {".sqlite", ".sqlite-shm"}) {  // no -wal: the others still go
        QFile f(d.dir.filePath(other + suffix));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Two stores are left now, so this refusal comes from being the current one, not from being
    // the last.
    host.deleteStore(QStringLiteral("vantrel"));
    EXPECT_EQ(host.registry().stores.size(), 2u);
    host.deleteStore(other);
    EXPECT_EQ(host.registry().stores.size(), 1u);
    EXPECT_FALSE(QFile::exists(d.dir.filePath(other + ".sqlite")));
    EXPECT_FALSE(QFile::exists(d.dir.filePath(other + ".sqlite-shm")));
}

TEST(StoreHost, RenameKeepsTheStoreOpen) {
    StoresDir d;
    StoreHost host(StoreRegistry::load(d.file()), d.dir.path());
    db::AppDatabase* db = &host.db();
    host.rename(QStringLiteral("vantrel"), QStringLiteral("  Main  "));
    EXPECT_EQ(host.current().name, QStringLiteral("Main"));
    EXPECT_EQ(&host.db(), db);
}

// The list's "current" is the store the next start opens: a store the view could not open never
// becomes it, and one that opens (at once, or on "Try again") does.
TEST(StoreHost, TheNextStartOpensTheLastStoreThatOpened) {
    StoresDir d;
    // Loads the file afresh at each call, so it shows what was saved and not what the host holds
    // in memory.
    const auto startsWith = [&d] { return StoreRegistry::load(d.file()).current.toStdString(); };
    StoreHost host(StoreRegistry::load(d.file()), d.dir.path());
    // Marks vantrel as the last store that opened; this is what storeNotOpened() returns to
    // further down.
    host.storeOpened();
    host.addAndSwitch(QStringLiteral("Annexe"));
    const std::string annexe = host.current().id.toStdString();
    EXPECT_EQ(startsWith(), annexe);  // as soon as it is asked for
    host.storeNotOpened();
    EXPECT_EQ(startsWith(), "vantrel");
    EXPECT_EQ(host.current().id.toStdString(), annexe);  // its page is shown meanwhile

    int notices = 0;
    QObject::connect(&host, &StoreHost::changed, [&] { ++notices; });
    db::AppDatabase* failed = &host.db();
    host.reopen();  // Try again
    EXPECT_EQ(notices, 1);
    EXPECT_NE(&host.db(), failed);
    EXPECT_EQ(host.db().storeId().toStdString(), annexe);
    // Reopening alone is no success: the saved start changes when storeOpened() reports it.
    EXPECT_EQ(startsWith(), "vantrel");
    host.storeOpened();
    EXPECT_EQ(startsWith(), annexe);

    // Annexe has opened before, but vantrel opened after it, so a new failure of annexe must lead
    // back to vantrel.
    host.switchTo(QStringLiteral("vantrel"));
    host.storeOpened();
    host.switchTo(QString::fromStdString(annexe));
    host.storeNotOpened();
    EXPECT_EQ(startsWith(), "vantrel");

    // A start whose store cannot be opened knows no other that opened: the list stays as it is,
    // and the page offers the others.
    StoreHost restarted(StoreRegistry::load(d.file()), d.dir.path());
    restarted.switchTo(QString::fromStdString(annexe));
    restarted.storeNotOpened();
    EXPECT_EQ(startsWith(), "vantrel");
    StoreRegistry list = StoreRegistry::load(d.file());
    // Both members are set, so the saved list starts with annexe and has it as its current store.
    list.current = list.startsWith = QString::fromStdString(annexe);
    list.save();
    StoreHost onAnnexe(StoreRegistry::load(d.file()), d.dir.path());
    onAnnexe.storeNotOpened();
    EXPECT_EQ(startsWith(), annexe);
}
