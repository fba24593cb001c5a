// The automatic backup: when a copy is due, its name, pruning, and failures that change nothing.
#include "backup_fixture.h"

#include "core/services/auto_backup.h"
#include "core/services/service_errors.h"

namespace vantrel::test {
namespace {

// Runs the automatic backup on a real store in a temporary folder and checks the files it leaves,
// the path it returns and the times it records. The helpers build an AutoBackup on the fixture's
// database, and a run hands back the path of the new copy, or nothing when no copy was made.
// Folder and last run travel through settings rows, so tests steer a run by changing those rows or
// by moving `runAt`. The base set-up has to come first, because choosing the folder already writes
// to the open store.
class AutoBackupTest : public BackupFixture {
protected:
    void SetUp() override {
        BackupFixture::SetUp();
        folder = dir.filePath(QStringLiteral("copies"));
        ASSERT_TRUE(QDir().mkpath(folder));
        setSetting(QStringLiteral("auto_backup_dir"), folder);
    }

    // The clock lambda reads `runAt` at each call, so a test can move the time after the object is
    // built.
    AutoBackup autoBackup(std::optional<QString> storeId = std::nullopt, backup::SaveFileFactory files = {}) {
        return AutoBackup(*db, std::move(storeId), [this] { return runAt; }, std::move(files));
    }
    // `force` skips the wait of 24 hours but not the need for a folder. A failed run reaches the
    // test as an exception.
    std::optional<QString> runIfDue(AutoBackup& a, bool force = false) { return await(a.runIfDue(force), 60000); }
    // Lists plain files only, so a directory named like a copy is not counted.
    QStringList copies() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString folder;
    // Differs from the store clock `now` (09:05:12.345), so an expected 09:05:30 can only come
    // from this one.
    QDateTime runAt{QDate(2025, 3, 7), QTime(9, 5, 30), Qt::LocalTime};
};

TEST_F(AutoBackupTest, CopiesAreNamedAfterTheStoreAndTheLocalMinute) {
    AutoBackup plain = autoBackup();
    EXPECT_EQ(runIfDue(plain), folder + QStringLiteral("/vantrel-auto-2025-03-07-0905.json"));
    AutoBackup named = autoBackup(QStringLiteral("vantrel"));
    EXPECT_EQ(named._prefix(), QStringLiteral("vantrel-auto-"));
    AutoBackup other = autoBackup(QStringLiteral("store_1a2b3c4d"));
    // Forced, because the run above has just recorded 09:05:30 in the same store and no time has
    // passed since.
    EXPECT_EQ(runIfDue(other, true), folder + QStringLiteral("/vantrel-auto-store_1a2b3c4d-2025-03-07-0905.json"));

    const ProcessRun r = python({QStringLiteral("plain"), folder + QStringLiteral("/vantrel-auto-2025-03-07-0905.json")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The settings keep seconds and milliseconds, while the file name stops at the minute.
    EXPECT_EQ(setting(QStringLiteral("auto_backup_last")), QStringLiteral("2025-03-07T09:05:30.000"));
    EXPECT_EQ(setting(QStringLiteral("last_backup")), QStringLiteral("2025-03-07T09:05:30.000"));
    EXPECT_EQ(await(other.lastRun()), runAt);
}

TEST_F(AutoBackupTest, OnlyStoreIdsThatAreFileNamesAreTaken) {
    // The id becomes part of a file name, so path separators are refused. An empty id is not the
    // same as no id, and "x\n" would slip past a pattern that ends in a plain `$`.
    for (const QString& bad : {QStringLiteral("../up"), QStringLiteral("a/b"), QString(), QStringLiteral("x\n")}) {
        try {
            autoBackup(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::InvalidStoreId);
        }
    }
}

TEST_F(AutoBackupTest, ACopyIsDueAfter24HoursOrWhenForced) {
    AutoBackup a = autoBackup();
    struct Case {
        const char* last;
        bool force;
        bool due;
    };
    // Measured against 2025-03-07 09:05:30; the limit of 24 hours is inclusive.
    const Case cases[] = {
        {"2025-03-06T09:05:30.000", false, true},   // exactly 24 hours
        {"2025-03-06T09:06:30.000", false, false},  // 23 h 59 min
        {"2025-03-06T09:06:30.000", true, true},
        {"2025-03-06T09:06:30", false, false},      // without milliseconds
        {"not a time", false, true},                // counts as never
        {"2025-03-08T09:05:30.000", false, false},  // in the future
    };
    for (const Case& c : cases) {
        // Set anew for each case, since a run that makes a copy overwrites it.
        setSetting(QStringLiteral("auto_backup_last"), QString::fromLatin1(c.last));
        EXPECT_EQ(runIfDue(a, c.force).has_value(), c.due) << c.last << " force " << c.force;
    }
    exec(QStringLiteral("DELETE FROM settings WHERE key = 'auto_backup_last'"));
    EXPECT_FALSE(await(a.lastRun()).has_value());
    EXPECT_TRUE(runIfDue(a).has_value());
}

TEST_F(AutoBackupTest, WithoutAUsableFolderNothingIsWrittenEvenForced) {
    AutoBackup a = autoBackup();
    // No folder chosen, then one that does not exist. The run must not create the missing one.
    for (const QString& chosen : {QString(), dir.filePath(QStringLiteral("removed-usb-stick"))}) {
        setSetting(QStringLiteral("auto_backup_dir"), chosen);
        EXPECT_FALSE(runIfDue(a, true).has_value());
    }
    exec(QStringLiteral("DELETE FROM settings WHERE key = 'auto_backup_dir'"));
    EXPECT_FALSE(runIfDue(a, true).has_value());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("removed-usb-stick"))));
    EXPECT_FALSE(setting(QStringLiteral("auto_backup_last")).has_value());
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(AutoBackupTest, ThirtyOwnCopiesStayAndOtherFilesAreNeverTouched) {
    // All dated 2020, so they would be the first to go if pruning took them for its own. The first
    // even starts with this store's prefix, so the rest of the name has to be matched too.
    const QStringList others = {
        QStringLiteral("vantrel-auto-store_9-2020-01-01-0000.json"),  // another store
        QStringLiteral("vantrel-backup-2020-01-01-0000.json"),        // a manual backup
        QStringLiteral("vantrel-before-restore-2020-01-01-000000.json"),
        QStringLiteral("vantrel-auto-2020-01-01-0000.txt"),
        QStringLiteral("vantrel-auto-20x0-01-01-0000.json"),
    };
    for (const QString& name : others) writeFile(folder + QLatin1Char('/') + name, "x");
    QStringList own;
    for (int day = 1; day <= 30; ++day)
        own << QStringLiteral("vantrel-auto-2025-01-%1-0800.json").arg(day, 2, 10, QLatin1Char('0'));
    for (const QString& name : own) writeFile(folder + QLatin1Char('/') + name, "x");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/vantrel-auto-1999-01-01-0000.json")));  // a folder, not a copy

    AutoBackup a = autoBackup();
    ASSERT_TRUE(runIfDue(a).has_value());  // the 31st copy
    const QStringList left = copies();
    EXPECT_FALSE(left.contains(own.first()));  // the oldest went
    EXPECT_TRUE(left.contains(QStringLiteral("vantrel-auto-2025-03-07-0905.json")));
    for (const QString& name : others) EXPECT_TRUE(left.contains(name)) << name.toStdString();
    // 30 own copies and 5 others make 35; the directory is not in this list.
    EXPECT_EQ(left.size(), 30 + others.size());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/vantrel-auto-1999-01-01-0000.json")).isDir());
}

TEST_F(AutoBackupTest, TwoForcedRunsInOneMinuteReplaceTheSameFile) {
    AutoBackup a = autoBackup();
    const auto first = runIfDue(a, true);
    setSetting(QStringLiteral("company_name"), QStringLiteral("Renamed"));
    // 09:05:50 is still minute 0905, hence the same name.
    runAt = runAt.addSecs(20);
    EXPECT_EQ(runIfDue(a, true), first);
    EXPECT_EQ(copies().size(), 1);
    EXPECT_TRUE(readFile(*first).contains("\"company\":\"Renamed\""));
}

TEST_F(AutoBackupTest, AFailedWriteLeavesTheSettingsAndThePreviousFile) {
    setSetting(QStringLiteral("auto_backup_last"), QStringLiteral("2025-01-01T00:00:00.000"));
    const QString path = folder + QStringLiteral("/vantrel-auto-2025-03-07-0905.json");
    writeFile(path, "previous");
    // Writing fails once the total would pass 10 bytes, so the copy breaks off before it is
    // complete.
    AutoBackup a = autoBackup(std::nullopt, failingSaveFiles(10));
    EXPECT_THROW(runIfDue(a), BackupFileException);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so the old
    // bytes survive and no partial file stays behind.
    EXPECT_EQ(readFile(path), QByteArrayLiteral("previous"));
    EXPECT_EQ(copies(), QStringList{QFileInfo(path).fileName()});
    // With the old time kept, the next run is still due.
    EXPECT_EQ(setting(QStringLiteral("auto_backup_last")), QStringLiteral("2025-01-01T00:00:00.000"));
    EXPECT_FALSE(setting(QStringLiteral("last_backup")).has_value());
}

}  // namespace
}  // namespace vantrel::test
