// Plain backup files: their form as Python reads them, their content, and how they are saved.
#include "backup_fixture.h"

#include "core/services/backup_format.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel::test {
namespace {

using ExportTest = BackupFixture;

// A failed script is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller goes on with whatever the output parses to, an empty object if it is not
// JSON.
QJsonObject pythonPlain(const QString& path) {
    const ProcessRun r = python({QStringLiteral("plain"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

TEST_F(ExportTest, AnEmptyStoreGives29EmptyTablesInStoreOrderAndNoCompany) {
    const QString path = dir.filePath(QStringLiteral("empty.json"));
    await(backups->exportBackupTo(path));
    const QJsonObject seen = pythonPlain(path);  // key order, compact form, time pattern, no BOM
    EXPECT_TRUE(seen.value(QStringLiteral("company")).isNull());
    // The fixture's clock stands still, so the time can be compared to the millisecond; the Z
    // marks it as UTC.
    EXPECT_EQ(seen.value(QStringLiteral("exported_at")).toString(), QStringLiteral("2025-03-07T08:05:12.345Z"));
    const QJsonObject counts = seen.value(QStringLiteral("counts")).toObject();
    // Without this count the loop below would pass on an empty object.
    EXPECT_EQ(counts.size(), 29);
    for (auto it = counts.begin(); it != counts.end(); ++it) EXPECT_EQ(it.value().toInt(), 0) << it.key().toStdString();
}

TEST_F(ExportTest, RowsComeOutAsStoredWithTheirEscapesNullsAndSoftDeletes) {
    fillShop();
    const QByteArray bytes = exportNow();
    const QString path = dir.filePath(QStringLiteral("shop.json"));
    writeFile(path, bytes);
    const QJsonObject seen = pythonPlain(path);
    EXPECT_EQ(seen.value(QStringLiteral("company")).toString(), QStringLiteral("متجر \"النور\" ✓"));
    // Both products count, including p-2, whose deleted_at is set.
    EXPECT_EQ(seen.value(QStringLiteral("counts")).toObject().value(QStringLiteral("products")).toInt(), 2);

    // The exact text of two rows: every column in table order, values as SQLite holds them.
    EXPECT_TRUE(bytes.contains(
        R"({"id":"p-2","created_at":100,"updated_at":100,"deleted_at":1700000000,"device_id":"","version":1,)"
        R"("name":"Café\t\u0001",)"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"("price":1250,)"));
    // Quotes, backslashes and control characters are escaped, while accented letters and the emoji
    // stay as plain UTF-8.
    EXPECT_TRUE(bytes.contains(R"("name":"Thé vert\n\"menthe\" \\ 😀")"));
    // This is -(2^53 + 1), which a double would round to -9007199254740992, so it shows that
    // quantities are not passed through floating point.
    EXPECT_TRUE(bytes.contains(R"("qty":-9007199254740993,"kind":"sale")"));
    // An empty column is written as null rather than left out, so each row keeps all its columns.
    EXPECT_TRUE(bytes.contains(R"("phone":null)"));
    EXPECT_TRUE(bytes.startsWith(R"({"format":"vantrel-backup","schema":17,"exported_at":"2025-03-07T08:05:12.345Z",)"));
}

// The two exports run one after the other and can only match because the clock does not move
// between them; otherwise exported_at would differ.
TEST_F(ExportTest, TheStreamedFileHoldsTheSameBytesAsTheExportInMemory) {
    fillShop();
    const QString path = dir.filePath(QStringLiteral("streamed.json"));
    await(backups->exportBackupTo(path));
    EXPECT_EQ(readFile(path), exportNow());
}

TEST_F(ExportTest, ExportingRecordsNothingAndSavingRecordsTheLastBackup) {
    exportNow();
    await(backups->exportBackupTo(dir.filePath(QStringLiteral("x.json"))));
    EXPECT_FALSE(setting(QStringLiteral("last_backup")).has_value());

    const QString path = docs + QStringLiteral("/vantrel-backup-2025-03-07-0905.json");
    // The bytes are written as given, without a check that they are a backup.
    await(backups->saveBackupFile(path, QByteArrayLiteral("{\"a\":1}")));
    EXPECT_EQ(readFile(path), QByteArrayLiteral("{\"a\":1}"));
    // Local time without a zone, one hour ahead of the 08:05 UTC that an export writes at the same
    // moment; the file name above uses the local hour too.
    EXPECT_EQ(setting(QStringLiteral("last_backup")), QStringLiteral("2025-03-07T09:05:12.345"));
}

TEST_F(ExportTest, AFailedWriteKeepsThePreviousFileAndRecordsNothing) {
    fillShop();
    const QString path = docs + QStringLiteral("/backup.json");
    writeFile(path, QByteArrayLiteral("previous"));
    // A second service on the same store and folder, so the checks below would see a setting or a
    // file it left behind.
    BackupService failing(*db, docs, failingSaveFiles(100));

    EXPECT_THROW(await(failing.exportBackupTo(path)), BackupFileException);
    EXPECT_THROW(await(failing.saveBackupFile(path, exportNow())), BackupFileException);
    EXPECT_EQ(readFile(path), QByteArrayLiteral("previous"));
    EXPECT_EQ(docsFiles(), QStringList{QStringLiteral("backup.json")});  // no temporary left behind
    EXPECT_FALSE(setting(QStringLiteral("last_backup")).has_value());

    // The working service fails the same way when the folder does not exist: it does not create
    // the path.
    EXPECT_THROW(await(backups->exportBackupTo(dir.filePath(QStringLiteral("no/such/folder/b.json")))),
                 BackupFileException);
}

TEST_F(ExportTest, TablesTheProgramAddsBesideTheStoreAreLeftOut) {
    exec(QStringLiteral("CREATE TABLE sync_log (seq INTEGER PRIMARY KEY, tbl TEXT)"));
    // The row makes sure the table is left out for not belonging to the store, not for being
    // empty. The search covers the whole file, so even the name must not appear.
    exec(QStringLiteral("INSERT INTO sync_log (tbl) VALUES ('products')"));
    EXPECT_FALSE(exportNow().contains("sync_log"));
}

}  // namespace
}  // namespace vantrel::test
